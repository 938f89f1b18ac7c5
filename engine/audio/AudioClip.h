#pragma once
// A sound clip: a name and, once synthesised, its mono samples (-1 to 1) at a sample rate. A clip
// without samples is still played and logged; it just makes no sound.

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    std::shared_ptr<const std::vector<float>> samples;
    int sampleRate = 0;

    // Seconds of sound; 0 without samples.
    float length() const {
        if (!samples || sampleRate <= 0) return 0.0f;
        return static_cast<float>(static_cast<double>(samples->size()) / sampleRate);
    }
};

}  // namespace engine
