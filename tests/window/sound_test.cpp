#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/WindowSounds.h"
#include "content/SoundTemplates.h"
#include "engine/window/SoundSynth.h"

namespace {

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
    for (const char* name : {"ready", "start", "victory", "stars", "buy", "warp", "upgradeStat", "melee1", "melee2",
                             "melee3", "meleeWeapon1", "fireBullet1", "zombieNormal1", "zombieNormal2", "zombieNormal3",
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
