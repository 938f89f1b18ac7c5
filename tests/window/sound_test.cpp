#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/WindowSounds.h"
#include "content/SoundTemplates.h"
#include "engine/window/AudioMixer.h"
#include "engine/window/SoundSynth.h"

namespace {

std::shared_ptr<std::vector<float>> constant(std::size_t count, float value) {
    return std::make_shared<std::vector<float>>(count, value);
}

TEST(AudioMixer, MixesVoicesPannedAndEndsThem) {
    engine::AudioMixer mixer(100);
    mixer.setMasterVolume(1.0f);
    mixer.start(constant(10, 0.2f), 100, 1.0f, -1.0f);  // hard left
    mixer.start(constant(5, 0.2f), 100, 1.0f, 1.0f);    // hard right
    std::vector<float> out(2 * 20, 9.0f);
    mixer.mix(out.data(), 20);
    EXPECT_NEAR(out[0], std::tanh(0.2f * 1.4142f), 1e-3f);  // left channel: the first voice
    EXPECT_NEAR(out[1], std::tanh(0.2f * 1.4142f), 1e-3f);  // right: the second
    EXPECT_NEAR(out[2 * 7], std::tanh(0.2f * 1.4142f), 1e-3f);
    EXPECT_NEAR(out[2 * 7 + 1], 0.0f, 1e-4f);                // the short voice has ended
    EXPECT_NEAR(out[2 * 15], 0.0f, 1e-4f);
    EXPECT_EQ(mixer.playing(), 0u);
}

TEST(AudioMixer, ResamplesToTheOutputRateAndKeepsAtMostItsVoices) {
    engine::AudioMixer mixer(200);
    mixer.start(constant(10, 0.1f), 100, 1.0f, 0.0f);  // ten samples at half the rate: twenty frames
    std::vector<float> out(2 * 30);
    mixer.mix(out.data(), 30);
    EXPECT_GT(std::abs(out[2 * 17]), 0.01f);
    EXPECT_NEAR(out[2 * 20], 0.0f, 1e-4f);
    for (std::size_t i = 0; i < engine::AudioMixer::kMaxVoices + 5; ++i) mixer.start(constant(1000, 0.01f), 200, 1.0f, 0.0f);
    EXPECT_EQ(mixer.playing(), engine::AudioMixer::kMaxVoices);
    mixer.start(nullptr, 200, 1.0f, 0.0f);  // a clip without samples makes no voice
    EXPECT_EQ(mixer.playing(), engine::AudioMixer::kMaxVoices);
}

TEST(SoundSynth, MakesTheSameSamplesEveryTimeWithinRange) {
    engine::Tone growl;
    growl.wave = engine::Tone::Wave::Noise;
    growl.length = 0.3f;
    growl.lowpass = 0.1f;
    growl.tremoloHz = 8.0f;
    engine::Tone note;
    note.start = 0.2f;
    note.length = 0.3f;
    const auto a = engine::synthesise("x", {growl, note}, 8000);
    const auto b = engine::synthesise("x", {growl, note}, 8000);
    ASSERT_EQ(a->samples->size(), 4000u);  // to the end of the last tone
    EXPECT_EQ(*a->samples, *b->samples);
    EXPECT_FLOAT_EQ(a->length(), 0.5f);
    for (float s : *a->samples) ASSERT_LE(std::abs(s), 1.0f);
}

// Every clip the battle and the screens name has a voice in the window's bank, and every voice
// makes sound.
TEST(SoundBank, HasAnAudibleVoiceForEveryClipTheGameNames) {
    const engine::SoundBank bank = app::gameSoundBank();
    for (const char* name : {"ready", "start", "victory", "stars", "buy", "warp", "upgradeStat", "melee1", "melee2", "melee3",
                             "meleeWeapon1", "fireBullet1", "zombieNormal1", "zombieNormal2", "zombieNormal3",
                             "zombieFemale1", "zombieBossSnapperGrowl"}) {
        auto it = bank.find(name);
        ASSERT_NE(it, bank.end()) << name;
        const auto& samples = *it->second->samples;
        float peak = 0.0f;
        for (float s : samples) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.05f) << name;
        EXPECT_LT(it->second->length(), 2.0f) << name;
        // The battle's own clip of the same name exists too (the bank stands in for it).
        EXPECT_EQ(content::battleClip(name)->name, name);
    }
    EXPECT_EQ(app::gameSoundNames().size(), bank.size());
}

}  // namespace
