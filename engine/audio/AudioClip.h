#pragma once
// A sound clip: a name and, once synthesised, its mono samples (-1 to 1) at a sample rate. A clip
// without samples is still played and logged; it just makes no sound.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    std::shared_ptr<const std::vector<float>> samples;
    int sampleRate = 0;
    // The length in samples of a clip kept without them: where nothing is heard, a clip still
    // lasts as long as its sound would.
    std::size_t silentSampleCount = 0;

    // Seconds of sound (of silence for a silent clip).
    float length() const {
        const std::size_t count = samples ? samples->size() : silentSampleCount;
        if (count == 0 || sampleRate <= 0) return 0.0f;
        return static_cast<float>(static_cast<double>(count) / sampleRate);
    }
};

}  // namespace engine
