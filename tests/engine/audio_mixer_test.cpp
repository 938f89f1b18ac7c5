#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/Limiter.h"

namespace {

std::shared_ptr<std::vector<float>> constant(std::size_t count, float value) {
    return std::make_shared<std::vector<float>>(count, value);
}

// A stream of one constant value on both channels.
class Level : public engine::AudioStream {
public:
    explicit Level(float value) : value_(value) {}
    void render(float* stereo, std::size_t frames, int) override { std::fill(stereo, stereo + 2 * frames, value_); }

private:
    float value_;
};

std::vector<float> mixFrames(engine::AudioMixer& mixer, std::size_t frames) {
    std::vector<float> out(2 * frames, 9.0f);
    mixer.mix(out.data(), frames);
    return out;
}

TEST(AudioMixer, MixesVoicesPannedAndEndsThem) {
    engine::AudioMixer mixer(1000);
    mixer.setMasterVolume(1.0f);
    mixFrames(mixer, 200);                                // the master volume ramps to its new value
    mixer.start(constant(100, 0.2f), 1000, 1.0f, -1.0f);  // hard left
    mixer.start(constant(50, 0.2f), 1000, 1.0f, 1.0f);    // hard right
    const std::size_t delay = engine::Limiter(1000).latency();
    const auto out = mixFrames(mixer, 200);
    const float full = 0.2f * 1.4142f;
    EXPECT_NEAR(out[2 * (delay + 20)], full, 1e-3f);  // left: the first voice
    EXPECT_NEAR(out[2 * (delay + 20) + 1], full, 1e-3f);
    EXPECT_NEAR(out[2 * (delay + 70)], full, 1e-3f);
    EXPECT_NEAR(out[2 * (delay + 70) + 1], 0.0f, 1e-4f);  // the short voice has ended
    EXPECT_NEAR(out[2 * (delay + 150)], 0.0f, 1e-4f);
    EXPECT_EQ(mixer.playing(), 0u);
}

TEST(AudioMixer, ResamplesToTheOutputRateAndFadesTheOldestVoiceToMakeRoom) {
    engine::AudioMixer mixer(2000);
    mixer.start(constant(100, 0.1f), 1000, 1.0f, 0.0f);  // a hundred samples at half the rate: 200 frames
    const std::size_t delay = engine::Limiter(2000).latency();
    auto out = mixFrames(mixer, 300);
    EXPECT_GT(std::abs(out[2 * (delay + 190)]), 0.01f);
    EXPECT_NEAR(out[2 * (delay + 205)], 0.0f, 1e-4f);
    for (std::size_t i = 0; i < engine::AudioMixer::kMaxVoices + 5; ++i) {
        mixer.start(constant(10000, 0.001f), 2000, 1.0f, 0.0f);
    }
    EXPECT_EQ(mixer.playing(), engine::AudioMixer::kMaxVoices);
    mixer.start(nullptr, 2000, 1.0f, 0.0f);  // a clip without samples makes no voice
    EXPECT_EQ(mixer.playing(), engine::AudioMixer::kMaxVoices);
    // The voices that gave way fade over a few frames: no step in the output.
    out = mixFrames(mixer, 400);
    float largestStep = 0.0f;
    for (std::size_t i = 2 * (delay + 1); i + 2 < out.size(); i += 2) {
        largestStep = std::max(largestStep, std::abs(out[i + 2] - out[i]));
    }
    EXPECT_LT(largestStep, 0.01f);
}

// Each bus has its volume, the master mute silences all three, and every change is a ramp.
TEST(AudioMixer, BusVolumesAndMuteScaleTheirOwnBusOnly) {
    engine::AudioMixer mixer(1000);
    mixer.setMasterVolume(1.0f);
    mixer.setStream(engine::Bus::Music, std::make_shared<Level>(0.1f), 0.001f);
    mixer.setStream(engine::Bus::Ambience, std::make_shared<Level>(0.05f), 0.001f);
    mixFrames(mixer, 500);
    EXPECT_NEAR(mixFrames(mixer, 10)[18], 0.15f, 1e-3f);
    mixer.setBusVolume(engine::Bus::Music, 0.5f);
    EXPECT_FLOAT_EQ(mixer.busVolume(engine::Bus::Music), 0.5f);
    auto out = mixFrames(mixer, 500);
    EXPECT_NEAR(out.back(), 0.1f, 1e-3f);
    for (std::size_t i = 2; i < out.size(); i += 2) ASSERT_LT(std::abs(out[i] - out[i - 2]), 0.005f);
    mixer.setBusVolume(engine::Bus::Ambience, 7.0f);  // clamped to full
    EXPECT_FLOAT_EQ(mixer.busVolume(engine::Bus::Ambience), 1.0f);
    mixer.setMuted(true);
    EXPECT_TRUE(mixer.muted());
    EXPECT_NEAR(mixFrames(mixer, 500).back(), 0.0f, 1e-4f);
    mixer.setMuted(false);
    EXPECT_NEAR(mixFrames(mixer, 500).back(), 0.1f, 1e-3f);
}

TEST(AudioMixer, CrossfadesStreamsAndDucksTheMusic) {
    engine::AudioMixer mixer(1000);
    mixer.setMasterVolume(1.0f);
    auto menu = std::make_shared<Level>(0.2f);
    auto battle = std::make_shared<Level>(0.4f);
    mixer.setStream(engine::Bus::Music, menu, 0.1f);
    mixFrames(mixer, 200);
    mixer.setStream(engine::Bus::Music, battle, 0.2f);
    EXPECT_EQ(mixer.stream(engine::Bus::Music), battle);
    auto out = mixFrames(mixer, 400);
    // Half way the equal-power fade holds both near 0.707 of their level.
    const std::size_t delay = engine::Limiter(1000).latency();
    EXPECT_NEAR(out[2 * (100 + delay)], 0.707f * 0.6f, 0.02f);
    EXPECT_NEAR(out.back(), 0.4f, 1e-3f);
    for (std::size_t i = 2; i < out.size(); i += 2) ASSERT_LT(std::abs(out[i] - out[i - 2]), 0.01f);
    mixer.duck(0.25f, 1.0f);
    out = mixFrames(mixer, 800);
    EXPECT_NEAR(out.back(), 0.1f, 2e-3f);  // held down while the duck lasts
    out = mixFrames(mixer, 3000);
    EXPECT_NEAR(out.back(), 0.4f, 2e-3f);  // and back up after it
    mixer.setStream(engine::Bus::Music, nullptr, 0.1f);
    EXPECT_EQ(mixer.stream(engine::Bus::Music), nullptr);
    EXPECT_NEAR(mixFrames(mixer, 300).back(), 0.0f, 1e-5f);
}

// Fifty loud voices at once stay below the ceiling, the gain changes smoothly, and a quiet
// signal passes untouched after the limiter's delay.
TEST(Limiter, HoldsPeaksBelowTheCeilingWithoutSteps) {
    const int rate = 44100;
    engine::AudioMixer mixer(rate);
    mixer.setMasterVolume(1.0f);
    std::vector<float> burst(4410);
    for (std::size_t i = 0; i < burst.size(); ++i) burst[i] = std::sin(0.05f * static_cast<float>(i)) * 0.9f;
    auto clip = std::make_shared<std::vector<float>>(burst);
    for (int i = 0; i < 50; ++i) mixer.start(clip, rate, 1.0f, (i % 3 - 1) * 0.5f);
    const auto out = mixFrames(mixer, 6000);
    float peak = 0.0f;
    for (float s : out) peak = std::max(peak, std::abs(s));
    EXPECT_LE(peak, std::pow(10.0f, -1.0f / 20.0f));
    EXPECT_GT(peak, 0.8f);

    engine::Limiter limiter(rate);
    std::vector<float> quiet(2 * 1000);
    for (std::size_t i = 0; i < 1000; ++i) quiet[2 * i] = quiet[2 * i + 1] = 0.5f * std::sin(0.01f * i);
    std::vector<float> through = quiet;
    limiter.process(through.data(), 1000);
    const std::size_t delay = limiter.latency();
    for (std::size_t i = delay; i < 1000; ++i) ASSERT_FLOAT_EQ(through[2 * i], quiet[2 * (i - delay)]);
    EXPECT_FLOAT_EQ(limiter.gain(), 1.0f);
}

}  // namespace
