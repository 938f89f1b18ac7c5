/*
 * Produces one sample per call from a phase that runs from 0 to 1 over each cycle. Triangle, saw
 * and square are read from tables shared by every oscillator, a pulse is made from two reads of
 * the saw table, and sine and noise are computed directly. The constructor has the tables built
 * for the waves that need them, so next() only picks one and interpolates.
 */
#include "engine/synth/Oscillator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr std::size_t kTableSize = 4096;
// Harmonic counts of the tables, about half an octave apart: a note uses the largest count whose
// top harmonic stays below half the sample rate.
constexpr std::array<int, 21> kHarmonics = {1,  2,  3,  4,   5,   6,   8,   11,  16,  22,  32,
                                            45, 64, 90, 128, 181, 256, 362, 512, 724, 1024};

// The values index Tables::of, so their order and number must match its first dimension.
enum class Shape { Triangle, Saw, Square };

struct Tables {
    // [shape][ladder step], each kTableSize + 1 samples (the first repeated at the end).
    std::array<std::array<std::vector<float>, kHarmonics.size()>, 3> of;

    Tables() {
        std::vector<double> sine(kTableSize);
        for (std::size_t i = 0; i < kTableSize; ++i) sine[i] = std::sin(kTwoPi * static_cast<double>(i) / kTableSize);
        // Harmonic h at sample i is the base sine at h * i, wrapped: h = 3, i = 2000 reads entry
        // 6000 - 4096 = 1904. The cosine is the same sine a quarter table (1024 entries) ahead.
        const auto sinAt = [&](std::size_t h, std::size_t i) { return sine[(h * i) % kTableSize]; };
        const auto cosAt = [&](std::size_t h, std::size_t i) { return sine[(h * i + kTableSize / 4) % kTableSize]; };
        for (std::size_t step = 0; step < kHarmonics.size(); ++step) {
            const auto top = static_cast<std::size_t>(kHarmonics[step]);
            for (auto& table : of) table[step].assign(kTableSize + 1, 0.0f);
            std::vector<double> triangle(kTableSize, 0.0), saw(kTableSize, 0.0), square(kTableSize, 0.0);
            for (std::size_t h = 1; h <= top; ++h) {
                const double hd = static_cast<double>(h);
                for (std::size_t i = 0; i < kTableSize; ++i) {
                    // The series of the naive shapes: saw 2t-1, square +1 then -1, triangle -1 at 0.
                    saw[i] -= 2.0 / (3.141592653589793 * hd) * sinAt(h, i);
                    if (h % 2 == 1) {
                        square[i] += 4.0 / (3.141592653589793 * hd) * sinAt(h, i);
                        triangle[i] -= 8.0 / (9.869604401089358 * hd * hd) * cosAt(h, i);
                    }
                }
            }
            // The extra last sample repeats the first, so read() can interpolate past entry 4095
            // without wrapping.
            for (std::size_t i = 0; i <= kTableSize; ++i) {
                const std::size_t k = i % kTableSize;
                of[static_cast<std::size_t>(Shape::Triangle)][step][i] = static_cast<float>(triangle[k]);
                of[static_cast<std::size_t>(Shape::Saw)][step][i] = static_cast<float>(saw[k]);
                of[static_cast<std::size_t>(Shape::Square)][step][i] = static_cast<float>(square[k]);
            }
        }
    }
};

const Tables& tables() {
    // Built on the first call and then kept; C++ makes this initialisation happen once even when
    // threads race to it.
    static const Tables made;
    return made;
}

const std::vector<float>& tableFor(Shape shape, double hz, double sampleRate) {
    // The number of harmonics that fit. 440 Hz at 44100 gives 50.1, so the 45-harmonic table is
    // chosen, its top at 19800 Hz; 64 would not fit.
    const double fit = 0.5 * sampleRate / std::max(hz, 1.0);
    std::size_t step = 0;
    while (step + 1 < kHarmonics.size() && kHarmonics[step + 1] <= fit) ++step;
    return tables().of[static_cast<std::size_t>(shape)][step];
}

// Linear interpolation. The phase must be at least 0 and below 1, which keeps i + 1 within the
// table.
float read(const std::vector<float>& table, double phase) {
    const double at = phase * static_cast<double>(kTableSize);
    const auto i = static_cast<std::size_t>(at);
    const auto frac = static_cast<float>(at - static_cast<double>(i));
    return table[i] + (table[i + 1] - table[i]) * frac;
}

// Works for negative phases too: -0.25 becomes 0.75.
double wrap(double t) { return t - std::floor(t); }

}  // namespace

// A zero seed is replaced because the xorshift in next() would stay at zero for good.
Oscillator::Oscillator(Wave wave, float pulseWidth, std::uint32_t seed)
    : wave_(wave), pulseWidth_(std::clamp(pulseWidth, 0.05f, 0.95f)), noise_(seed ? seed : 1u) {
    if (wave_ != Wave::Sine && wave_ != Wave::Noise) tables();
}

void Oscillator::setPulseWidth(float width) { pulseWidth_ = std::clamp(width, 0.05f, 0.95f); }

float Oscillator::next(float hz, float sampleRate) {
    const double dt = std::clamp(static_cast<double>(hz) / static_cast<double>(sampleRate), 0.0, 0.49);
    const double t = phase_;
    float value = 0.0f;
    // A partial above half the sample rate cannot be played: it is left out, not folded back.
    const bool audible = wave_ == Wave::Noise || static_cast<double>(hz) < 0.5 * static_cast<double>(sampleRate);
    const bool tabled = wave_ == Wave::Triangle || wave_ == Wave::Saw || wave_ == Wave::Square || wave_ == Wave::Pulse;
    // A held pitch skips the search; a gliding one repeats it for each new value.
    if (tabled && (hz != tableHz_ || sampleRate != tableRate_)) {
        tableHz_ = hz;
        tableRate_ = sampleRate;
        const Shape shape = wave_ == Wave::Triangle ? Shape::Triangle
                            : wave_ == Wave::Square ? Shape::Square
                                                    : Shape::Saw;
        table_ = &tableFor(shape, hz, sampleRate);
    }
    // An inaudible note is sent to the Noise case, which leaves at once with 0; the phase below
    // still advances.
    switch (audible ? wave_ : Wave::Noise) {
        case Wave::Sine: value = static_cast<float>(std::sin(kTwoPi * t)); break;
        case Wave::Triangle:
        case Wave::Saw:
        case Wave::Square: value = read(*table_, t); break;
        case Wave::Pulse: {
            // A pulse high for `width` of the cycle, centred on zero.
            const std::vector<float>& saw = *table_;
            // With width 0.25, at t = 0.1 the saws read 0.7 and -0.8, giving 1.5; at t = 0.5 they
            // read -0.5 and 0, giving -0.5. A quarter at 1.5 and three quarters at -0.5 average
            // zero.
            value = read(saw, wrap(t - static_cast<double>(pulseWidth_))) - read(saw, t);
            break;
        }
        case Wave::Noise:
            if (!audible) break;
            noise_ ^= noise_ << 13;
            noise_ ^= noise_ >> 17;
            noise_ ^= noise_ << 5;
            // Maps the 32-bit state onto -1 to 1.
            value = static_cast<float>(static_cast<double>(noise_) / 2147483648.0 - 1.0);
            break;
    }
    phase_ = wrap(phase_ + dt);
    return value;
}

}  // namespace engine
