/*
 * Writes a whole sample buffer as a WAV file in one call: a 44-byte header whose sizes come from
 * the sample count, then the samples, with each multi-byte number built from put16 so that it
 * lands low byte first.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace engine {

namespace {

void put16(std::ofstream& out, std::uint16_t v) {
    // Splitting by hand keeps the order independent of the host: 0x1234 is written as 34 12.
    const char bytes[] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.write(bytes, 2);
}

void put32(std::ofstream& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

bool writeWav(const std::filesystem::path& file, const std::vector<float>& samples, int channels, int sampleRate,
              std::string& problem) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        problem = "cannot write " + file.string();
        return false;
    }
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // This size leaves out the 8 bytes of "RIFF" and itself: 36 more header bytes plus the data.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, static_cast<std::uint16_t>(channels));
    put32(out, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second: 44100 Hz stereo gives 44100 * 2 * 2 = 176400.
    put32(out, static_cast<std::uint32_t>(sampleRate * channels * 2));
    put16(out, static_cast<std::uint16_t>(channels * 2));
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    for (float s : samples) {
        // Clamping comes before scaling so that the result fits 16 bits: 0.5 becomes 16384, and
        // 3.0 becomes 32767 instead of wrapping.
        const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        put16(out, static_cast<std::uint16_t>(v));
    }
    // Pushes buffered bytes out first, so that a late write error shows in the test below.
    out.flush();
    if (!out) {
        problem = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace engine
