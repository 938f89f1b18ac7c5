#pragma once
// Sound written to disk as a 16-bit PCM WAV file (samples -1 to 1, clamped), mono or interleaved
// stereo, for listening to the synthesiser's output in other tools.

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// False, with the reason in `problem`, when the file cannot be written.
bool writeWav(const std::filesystem::path& file, const std::vector<float>& samples, int channels, int sampleRate,
              std::string& problem);

}  // namespace engine
