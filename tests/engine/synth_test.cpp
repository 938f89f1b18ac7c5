/*
 * Checks the sound synthesis by measuring the samples it produces rather than comparing them with
 * stored ones. Oscillator waves are judged by the energy found between their harmonics, with a
 * naive saw as the counterexample. The envelope is stepped sample by sample through its hold and
 * release while the largest jump is tracked. Finally, whole clips are rendered from two
 * overlapping layers and checked for repeatability, length, peak level and quiet ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/synth/ClipSynth.h"
#include "engine/synth/Envelope.h"
#include "engine/synth/Oscillator.h"
#include "support/PowerDensity.h"

namespace {

constexpr float kRate = 44100.0f;

// The oscillator is taken by value, so playing it advances a copy and the caller's keeps its
// phase.
std::vector<float> play(engine::Oscillator oscillator, float hz, std::size_t count) {
    std::vector<float> out(count);
    for (float& s : out) s = oscillator.next(hz, kRate);
    return out;
}

// At 4 kHz, a tenth of the sample rate, a naive saw folds its harmonics back all over the band;
// each band-limited wave keeps what lies between its harmonics 40 dB below its fundamental.
TEST(Oscillator, BandLimitedWavesPlayingFourKilohertzKeepAliasesFortyDecibelsDown) {
    struct Case {
        const char* name;
        engine::Wave wave;
        float width;
    };
    const Case cases[] = {{"sine", engine::Wave::Sine, 0.5f},
                          {"triangle", engine::Wave::Triangle, 0.5f},
                          {"saw", engine::Wave::Saw, 0.5f},
                          {"square", engine::Wave::Square, 0.5f},
                          {"pulse", engine::Wave::Pulse, 0.25f}};
    for (const Case& c : cases) {
        const double db =
            testing_support::offHarmonicDb(play(engine::Oscillator(c.wave, c.width), 4000.0f, 16384), 4000.0f, kRate);
        EXPECT_LT(db, -40.0) << c.name;
        RecordProperty(c.name, std::to_string(db));
    }
    std::vector<float> naive(16384);
    for (std::size_t i = 0; i < naive.size(); ++i) {
        // The phase is the fraction of a cycle reached at sample i. Sample 1 is at 4000 / 44100 =
        // 0.0907, which gives 2 * 0.0907 - 1 = -0.819.
        const double phase = std::fmod(4000.0 * static_cast<double>(i) / kRate, 1.0);
        naive[i] = static_cast<float>(2.0 * phase - 1.0);
    }
    EXPECT_GT(testing_support::offHarmonicDb(naive, 4000.0f, kRate), -30.0);  // the measure sees aliasing
}

TEST(Envelope, RisesFallsAndEndsWithoutJumps) {
    engine::Envelope envelope({0.01f, 0.05f, 0.5f, 0.08f}, kRate);
    float previous = 0.0f, largestStep = 0.0f;
    // 4410 samples are 0.1 s, longer than the 0.01 s and 0.05 s stages together, so the level has
    // settled at 0.5 by the end.
    for (int i = 0; i < 4410; ++i) {
        const float level = envelope.next();
        largestStep = std::max(largestStep, std::abs(level - previous));
        previous = level;
    }
    EXPECT_NEAR(previous, 0.5f, 1e-3f);
    envelope.release();
    int samples = 0;
    // The cap of one second ends the loop even if the envelope never finishes, and the checks
    // below then fail instead of the test hanging.
    while (!envelope.finished() && samples < 44100) {
        const float level = envelope.next();
        largestStep = std::max(largestStep, std::abs(level - previous));
        previous = level;
        ++samples;
    }
    EXPECT_TRUE(envelope.finished());
    EXPECT_LT(samples, static_cast<int>(0.2f * kRate));
    // The attack climbs from 0 to 1 in 441 samples, about 0.00227 a step. The same limit covers
    // the start of the release, since previous carries over.
    EXPECT_LT(largestStep, 1.0f / (0.01f * kRate) + 1e-4f);  // no step steeper than the attack's
}

TEST(ClipSynth, SameLayersSameSamplesStartingAndEndingInSilence) {
    engine::Layer hiss;
    hiss.patch.wave = engine::Wave::Noise;
    hiss.patch.filtered = true;
    hiss.patch.cutoff = 2000.0f;
    hiss.note = {0.0f, 0.2f, 0.0f, 3.0f};
    engine::Layer tone;
    tone.patch.wave = engine::Wave::Saw;
    tone.note = {0.1f, 0.2f, 220.0f, 1.0f};
    const auto a = engine::renderClip("x", {hiss, tone}, 8000);
    const auto b = engine::renderClip("x", {hiss, tone}, 8000);
    // One layer is noise, so equal samples mean that the noise also repeats from one render to the
    // next.
    EXPECT_EQ(*a->samples, *b->samples);
    // The tone starts at 0.1 s and lasts 0.2 s, so the notes end at 0.3 s and the clip runs on a
    // little for the release.
    EXPECT_GT(a->length(), 0.3f);
    EXPECT_LT(a->length(), 0.5f);
    float peak = 0.0f;
    for (float s : *a->samples) peak = std::max(peak, std::abs(s));
    EXPECT_NEAR(peak, 0.9f, 1e-4f);  // loud layers are scaled down, not clipped
    EXPECT_LT(std::abs(a->samples->front()), 0.05f);
    EXPECT_LT(std::abs(a->samples->back()), 0.01f);
}

}  // namespace
