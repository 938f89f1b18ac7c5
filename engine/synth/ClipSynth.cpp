/*
 * Renders layers into one mono clip, offline. Each layer's voice runs until it has finished and is
 * added into a shared buffer that grows as needed; then the silent tail is cut and the whole mix
 * scaled by one factor.
 */
#include "engine/synth/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/synth/SynthVoice.h"

namespace engine {

namespace {

constexpr float kLoudest = 0.9f;

}  // namespace

std::shared_ptr<const AudioClip> renderClip(const std::string& name, const std::vector<Layer>& layers, int sampleRate,
                                            float wantedPeak) {
    const auto rate = static_cast<float>(sampleRate);
    std::vector<float> samples;
    std::uint32_t seed = 0x9E3779B9u;
    for (const Layer& layer : layers) {
        // The seed depends only on the layer's position, so a repeated render gets the same noise.
        seed = seed * 1664525u + 1013904223u;
        SynthVoice voice(layer.patch, layer.note.hz, layer.note.volume, layer.note.length, rate, seed);
        auto at = static_cast<std::size_t>(std::max(0.0f, layer.note.start) * rate);
        while (!voice.finished()) {
            if (at >= samples.size()) samples.resize(at + 1024, 0.0f);
            samples[at++] += voice.next();
        }
    }
    // Trim the unused tail of the last block.
    while (!samples.empty() && samples.back() == 0.0f) samples.pop_back();
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    // Both cases stop at 0.9. A mix peaking at 1.5 with no wanted peak is multiplied by 0.6; one
    // at 0.5 stays as it is.
    const float target = wantedPeak > 0.0f ? std::min(wantedPeak, kLoudest) : std::min(peak, kLoudest);
    if (peak > 0.0f && target != peak) {
        for (float& s : samples) s *= target / peak;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->samples = std::make_shared<const std::vector<float>>(std::move(samples));
    clip->sampleRate = sampleRate;
    return clip;
}

}  // namespace engine
