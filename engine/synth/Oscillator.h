#pragma once
// Band-limited oscillators: sine, triangle, saw, square and pulse. Each wave but the sine is read
// from a table that sums only the harmonics that fit below half the sample rate for the note's
// pitch (one table for each of a ladder of harmonic counts, made once), so high notes do not
// fold harmonics back into the audible band as the naive shapes do. A pulse of any width is the
// difference of two saws. Noise is white, from a fixed seed.

#include <cstdint>
#include <vector>

namespace engine {

enum class Wave { Sine, Triangle, Saw, Square, Pulse, Noise };

class Oscillator {
public:
    explicit Oscillator(Wave wave = Wave::Sine, float pulseWidth = 0.5f, std::uint32_t seed = 0x2545F491u);

    // The next sample (about -1 to 1) of a note at `hz`, at `sampleRate` samples a second.
    float next(float hz, float sampleRate);
    void setPulseWidth(float width);
    // Starts the wave again at a phase (0 to 1).
    void reset(double phase = 0.0) { phase_ = phase; }

private:
    Wave wave_;
    float pulseWidth_;
    double phase_ = 0.0;
    std::uint32_t noise_;
    // The table of the last pitch and rate (looked up again only when they change).
    const std::vector<float>* table_ = nullptr;
    float tableHz_ = -1.0f, tableRate_ = -1.0f;
};

}  // namespace engine
