/*
 * Pulls sound out of a private mixer, block by block, into an interleaved stereo buffer. Both
 * renderers fix the buffer's length in frames first and then hand the mixer one slice of it after
 * another. The intensity curve stands apart from them and is fed to a stream through the
 * per-second callback.
 */
#include "app/sound/SoundRender.h"

#include <algorithm>

#include "engine/audio/Limiter.h"

namespace app {

namespace {

constexpr std::size_t kBlock = 1024;

}  // namespace

std::vector<float> renderClipThroughMixer(const engine::AudioClip& clip, int sampleRate) {
    engine::AudioMixer mixer(sampleRate);
    mixer.setMasterVolume(1.0f);
    mixer.start(clip.samples, clip.sampleRate, 1.0f, 0.0f);
    const double seconds = clip.length() + 0.01;
    // The limiter delays what it puts out, so its latency is added or the clip's tail would be cut
    // off.
    const auto frames = static_cast<std::size_t>(seconds * sampleRate) + engine::Limiter(sampleRate).latency();
    std::vector<float> out(2 * frames);
    for (std::size_t at = 0; at < frames; at += kBlock) mixer.mix(out.data() + 2 * at, std::min(kBlock, frames - at));
    return out;
}

std::vector<float> renderStreamThroughMixer(const std::shared_ptr<engine::AudioStream>& stream, engine::Bus bus,
                                            double seconds, int sampleRate,
                                            const std::function<void(double)>& eachSecond) {
    engine::AudioMixer mixer(sampleRate);
    mixer.setMasterVolume(1.0f);
    mixer.setStream(bus, stream, 0.0f);
    const auto frames = static_cast<std::size_t>(seconds * sampleRate);
    auto* piece = dynamic_cast<engine::PieceStream*>(stream.get());
    std::vector<float> out(2 * frames);
    std::size_t at = 0;
    std::size_t nextSecond = 0;
    for (; at < frames; at += kBlock) {
        // Called before its block is mixed, and only on block boundaries: at 44100 Hz the second
        // call comes at frame 45056, about 1.02 s.
        if (eachSecond && at >= nextSecond) {
            eachSecond(static_cast<double>(at) / sampleRate);
            nextSecond += static_cast<std::size_t>(sampleRate);
        }
        mixer.mix(out.data() + 2 * at, std::min(kBlock, frames - at));
        if (piece && piece->finished()) break;
    }
    // After a break `at` still marks the last block mixed, so that block is kept; after a full run
    // the minimum is `frames`.
    out.resize(2 * std::min(frames, at + kBlock));
    return out;
}

float battleIntensityAt(double seconds, double total) {
    const double third = total / 3.0;
    // With a total of 60 the climb starts at 20, stands at 20 / 40 * 1.2 = 0.6 at 40, and is full
    // from about 53.
    return static_cast<float>(std::clamp((seconds - third) / (total - third) * 1.2, 0.0, 1.0));
}

}  // namespace app
