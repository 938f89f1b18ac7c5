/*
 * Filters one sample per call, carrying `low_` and `band_` over to the next. Changing the cutoff
 * replaces the coefficients but keeps that state, so sweeps run on smoothly.
 */
#include "engine/synth/Filter.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Filter::process(float input, float cutoffHz, float q, float sampleRate) {
    if (cutoffHz != cutoff_ || q != q_ || sampleRate != rate_) {
        cutoff_ = cutoffHz;
        q_ = q;
        rate_ = sampleRate;
        // tan() shoots up towards half the sample rate, so the cutoff stops at 45% of it: 19845 Hz
        // at 44100.
        const float g = std::tan(3.14159265f * std::clamp(cutoffHz, 10.0f, sampleRate * 0.45f) / sampleRate);
        k_ = 1.0f / std::max(q, 0.1f);
        a1_ = 1.0f / (1.0f + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    const float k = k_, a1 = a1_, a2 = a2_, a3 = a3_;
    const float v3 = input - low_;
    const float v1 = a1 * band_ + a2 * v3;
    const float v2 = low_ + a2 * band_ + a3 * v3;
    band_ = 2.0f * v1 - band_;
    low_ = 2.0f * v2 - low_;
    switch (mode_) {
        case FilterMode::LowPass: return v2;
        case FilterMode::BandPass: return v1;
        case FilterMode::HighPass: return input - k * v1 - v2;
    }
    return v2;
}

}  // namespace engine
