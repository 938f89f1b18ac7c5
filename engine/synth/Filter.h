#pragma once
// A state-variable filter (the trapezoidal, zero-delay-feedback form): low-pass, band-pass or
// high-pass with a resonance, stable however fast its cutoff is swept, which is what shapes noise
// into wind, breath and hiss and takes the edge off bright waves.

namespace engine {

enum class FilterMode { LowPass, BandPass, HighPass };

class Filter {
public:
    explicit Filter(FilterMode mode = FilterMode::LowPass) : mode_(mode) {}

    // q: 0.5 gentle, 0.707 flat, higher rings at the cutoff.
    float process(float input, float cutoffHz, float q, float sampleRate);
    void reset() { low_ = band_ = 0.0f; }

private:
    FilterMode mode_;
    float low_ = 0.0f, band_ = 0.0f;
    // The coefficients of the last cutoff and q (worked out again only when they change).
    float cutoff_ = -1.0f, q_ = -1.0f, rate_ = -1.0f;
    float k_ = 1.0f, a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f;
};

}  // namespace engine
