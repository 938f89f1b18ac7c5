#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/BattleCommand.h"
#include "app/CommandLine.h"
#include "app/sound/Ambience.h"
#include "app/sound/GameMusic.h"
#include "app/sound/GameSounds.h"
#include "app/sound/SoundRender.h"
#include "app/sound/SoundsCommand.h"
#include "app/sound/Soundtrack.h"
#include "content/SoundTemplates.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/storage/KeyValueStore.h"

namespace {

const float kMinusOneDbfs = std::pow(10.0f, -1.0f / 20.0f);

float peakOf(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

// The largest step between two neighbouring samples of one channel, over frames [from, to).
float largestJump(const std::vector<float>& stereo, std::size_t from, std::size_t to) {
    float jump = 0.0f;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < std::min(to, stereo.size() / 2); ++i) {
        for (std::size_t c = 0; c < 2; ++c) jump = std::max(jump, std::abs(stereo[2 * i + c] - stereo[2 * i + c - 2]));
    }
    return jump;
}

// The step between neighbouring samples that only one in a thousand exceeds.
float usualJump(const std::vector<float>& stereo) {
    std::vector<float> jumps;
    for (std::size_t i = 2; i < stereo.size(); i += 2) jumps.push_back(std::abs(stereo[i] - stereo[i - 2]));
    std::nth_element(jumps.begin(), jumps.begin() + static_cast<long>(jumps.size() * 999 / 1000), jumps.end());
    return jumps[jumps.size() * 999 / 1000];
}

// A click: within 2 ms of a frame, a step between samples more than twice as steep as the
// music's own steepest (bar one in a thousand).
bool clicksAt(const std::vector<float>& stereo, std::size_t frame, float usual) {
    const std::size_t around = app::kRenderRate / 500;
    return largestJump(stereo, frame > around ? frame - around : 0, frame + around) > 2.0f * usual;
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
        // The battle's own clip of the same name exists too (the bank stands in for it).
        EXPECT_EQ(content::battleClip(name)->name, name);
    }
    for (const auto& [name, clip] : bank) {
        EXPECT_GT(peakOf(*clip->samples), 0.05f) << name;
        EXPECT_LT(clip->length(), 3.0f) << name;
    }
    EXPECT_EQ(app::gameSoundNames().size(), bank.size());
}

// Each voice heard through the mixer peaks below -1 dBFS, and starts and ends in silence.
TEST(SoundBank, EveryVoiceThroughTheMixerStaysBelowTheCeilingAndStartsAndEndsQuietly) {
    const engine::SoundBank bank = app::gameSoundBank();
    for (const auto& [name, clip] : bank) {
        const std::vector<float> heard = app::renderClipThroughMixer(*clip);
        EXPECT_LE(peakOf(heard), kMinusOneDbfs) << name;
        const auto& own = *clip->samples;
        EXPECT_LT(std::abs(own.front()), 0.05f) << name;
        EXPECT_LT(std::abs(own.back()), 2e-3f) << name;
    }
    // Fifty-two shots and fifty growls at once still stay below the ceiling.
    engine::AudioMixer mixer(app::kRenderRate);
    mixer.setMasterVolume(1.0f);
    for (int i = 0; i < 52; ++i) {
        const auto& shot = bank.at(i % 2 ? app::voices::kShotMachineGun : app::voices::kShotBazooka);
        mixer.start(shot->samples, shot->sampleRate, 1.0f, static_cast<float>(i % 5 - 2) * 0.4f);
        const auto& growl = bank.at("zombieNormal2");
        if (i < 50) mixer.start(growl->samples, growl->sampleRate, 1.0f, 0.0f);
    }
    std::vector<float> out(2 * app::kRenderRate);
    mixer.mix(out.data(), app::kRenderRate);
    EXPECT_LE(peakOf(out), kMinusOneDbfs);
    EXPECT_GT(peakOf(out), 0.5f);
}

// A minute of each loop (the battle's rising from calm to full), each sting to its end and a
// minute of ambience: below -1 dBFS, no click where a loop starts its next pass, the stings
// starting and ending in silence.
TEST(GameMusic, AMinuteOfEachPieceStaysBelowTheCeilingWithoutClicksAtItsSeams) {
    constexpr double kMinute = 60.0;
    for (const auto& piece : app::music::allPieces()) {
        auto stream = std::make_shared<engine::PieceStream>(piece);
        const std::vector<float> heard = app::renderStreamThroughMixer(
            stream, engine::Bus::Music, kMinute, app::kRenderRate,
            [&](double at) { stream->setIntensity(app::battleIntensityAt(at, kMinute)); });
        EXPECT_LE(peakOf(heard), kMinusOneDbfs) << piece->name;
        EXPECT_GT(peakOf(heard), 0.1f) << piece->name;
        const float usual = usualJump(heard);
        if (piece->loops) {
            EXPECT_EQ(heard.size(), static_cast<std::size_t>(2 * kMinute * app::kRenderRate)) << piece->name;
            const double pass = piece->beats * piece->secondsPerBeat();
            int seams = 0;
            for (double at = pass; at < kMinute - 0.01; at += pass, ++seams) {
                EXPECT_FALSE(clicksAt(heard, static_cast<std::size_t>(at * app::kRenderRate), usual))
                    << piece->name << " at " << at << " s";
            }
            EXPECT_GE(seams, 2) << piece->name;
            // The measure does hear a click: a step cut into the music.
            std::vector<float> cut = heard;
            const auto at = static_cast<std::size_t>(pass * app::kRenderRate);
            for (std::size_t i = 2 * at; i < 2 * at + 200; ++i) cut[i] += 0.25f;
            EXPECT_TRUE(clicksAt(cut, at, usual)) << piece->name;
        } else {
            EXPECT_TRUE(stream->finished()) << piece->name;
            EXPECT_LT(heard.size(), static_cast<std::size_t>(2 * 20 * app::kRenderRate)) << piece->name;
            EXPECT_LT(largestJump(heard, 0, 64), 0.01f) << piece->name;
            EXPECT_LT(std::abs(heard[heard.size() - 2]), 1e-3f) << piece->name;
        }
    }
    const engine::SoundBank bank = app::gameSoundBank();
    for (const char* stage : {"1_1", "5_BOSS"}) {
        auto bed = std::make_shared<app::BattlefieldAmbience>(
            app::moodOfStage(stage), std::vector{bank.at(app::voices::kCrow1), bank.at(app::voices::kCrow2)});
        const std::vector<float> heard = app::renderStreamThroughMixer(bed, engine::Bus::Ambience, kMinute);
        EXPECT_LE(peakOf(heard), kMinusOneDbfs) << stage;
        EXPECT_GT(peakOf(heard), 0.05f) << stage;
    }
}

// The sounds command writes a WAV file for every voice, piece and stage's ambience, and refuses a
// command line without a folder.
TEST(SoundsCommand, WritesEveryVoiceAndPieceAsWavFiles) {
    // A folder of this process's own: other suites may run the same test at the same time.
    const auto folder =
        std::filesystem::temp_directory_path() / ("stick-legion-sounds-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    EXPECT_EQ(app::runSoundsCommand({"--out", folder.string(), "--seconds", "1"}), app::kExitOk);
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".wav") continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        char head[44] = {};
        in.read(head, sizeof head);
        EXPECT_EQ(std::string(head, 4), "RIFF") << entry.path();
        EXPECT_GT(std::filesystem::file_size(entry.path()), 44u + 1000u) << entry.path();
    }
    EXPECT_EQ(files, app::gameSoundNames().size() + app::music::allPieces().size() + 3);
    std::filesystem::remove_all(folder);
    EXPECT_THROW(app::runSoundsCommand({"--seconds", "5"}), app::UsageError);
    EXPECT_THROW(app::runSoundsCommand({"--out", "x", "--seconds", "0"}), app::UsageError);
}

TEST(Soundtrack, PicksTheMusicForEachSceneAndRisesWithTheFighting) {
    struct Case {
        const char* scene;
        bool over, won;
        app::MusicCue cue;
    };
    const Case cases[] = {{"1_SCENE_Logo", false, false, app::MusicCue::Silence},
                          {"1_SCENE_Loading", false, false, app::MusicCue::Keep},
                          {"2_SCENE_Title", false, false, app::MusicCue::Menu},
                          {"3_SCENE_SelectStage", false, false, app::MusicCue::Menu},
                          {"4_SCENE_Training", false, false, app::MusicCue::Menu},
                          {"6_SCENE_Sandbox", false, false, app::MusicCue::Menu},
                          {"5_SCENE_Game", false, false, app::MusicCue::Battle},
                          {"5_SCENE_Game", true, true, app::MusicCue::Victory},
                          {"5_SCENE_Game", true, false, app::MusicCue::Defeat}};
    for (const Case& c : cases) EXPECT_EQ(app::musicCueFor(c.scene, c.over, c.won), c.cue) << c.scene;
    EXPECT_EQ(app::battleIntensityFor(40, 0), 0.0f);
    EXPECT_GT(app::battleIntensityFor(40, 1), 0.34f);  // the first blows bring in the second layer
    EXPECT_LT(app::battleIntensityFor(40, 1), 0.67f);
    EXPECT_EQ(app::battleIntensityFor(40, 14), 1.0f);
    EXPECT_EQ(app::battleIntensityFor(0, 0), 0.0f);
}

// The mixer and bank of the window without a device: what the soundtrack asks for is recorded
// and mixed offline.
class OfflineOutput : public engine::SoundOutput, public engine::AudioBackend {
public:
    OfflineOutput() : mixer_(11025), bank_(app::gameSoundBank(11025)) { mixer_.setMasterVolume(1.0f); }
    engine::AudioMixer& mixer() override { return mixer_; }
    const engine::SoundBank& bank() const override { return bank_; }
    bool playVoice(const std::string& name, float volume, const engine::Vec3&, bool, engine::Bus bus) override {
        auto it = bank_.find(name);
        if (it == bank_.end()) return false;
        voices.insert(name);
        mixer_.start(it->second->samples, it->second->sampleRate, volume, 0.0f, bus);
        return true;
    }
    void play(const engine::AudioClip& clip, float volume, engine::Vec3 position) override {
        playVoice(director->voiceFor(*this, clip.name, position), volume, position, true, engine::Bus::Effects);
    }
    void mixFrame() {
        std::vector<float> out(2 * 184);
        mixer_.mix(out.data(), 184);
        peak = std::max(peak, peakOf(out));
    }

    app::GameSoundtrack* director = nullptr;
    std::set<std::string> voices;
    float peak = 0.0f;

private:
    engine::AudioMixer mixer_;
    engine::SoundBank bank_;
};

// A battle of gunners heard through the soundtrack: the battle's loop with the field's ambience,
// the guns heard as themselves with their reloads, the music risen as the armies met, then the
// result's sting; all of it below the ceiling.
TEST(Soundtrack, FollowsABattleFromItsCountdownToItsResult) {
    engine::Engine engine(7);
    auto output = std::make_shared<OfflineOutput>();
    app::GameSoundtrack soundtrack(engine);
    output->director = &soundtrack;
    app::BattleSetup setup;
    setup.stage = "1_3";
    setup.seed = 7;
    setup.army = {0, 8, 8, 2, 2};
    const app::PreparedBattle battle(engine, setup, engine::KeyValueStore::openInMemory());
    engine.system<engine::Audio>().setBackend(output);
    float highest = 0.0f;
    for (int frame = 0; frame < 60 * 240 && !battle.settled(); ++frame) {
        engine.step();
        soundtrack.update(engine, *output, engine::Engine::kFixedFrame);
        output->mixFrame();
        if (frame == 60) {
            EXPECT_EQ(soundtrack.cue(), app::MusicCue::Battle);
            EXPECT_NE(output->mixer().stream(engine::Bus::Ambience), nullptr);
        }
        highest = std::max(highest, soundtrack.intensity());
    }
    ASSERT_TRUE(battle.settled());
    for (int frame = 0; frame < 30; ++frame) {
        engine.step();
        soundtrack.update(engine, *output, engine::Engine::kFixedFrame);
    }
    EXPECT_TRUE(soundtrack.cue() == app::MusicCue::Victory || soundtrack.cue() == app::MusicCue::Defeat);
    EXPECT_GT(highest, 0.6f);
    for (const char* voice :
         {app::voices::kShotHandGun, app::voices::kShotMachineGun, app::voices::kShotRailGun, app::voices::kShotBazooka,
          app::voices::kReloadBazooka, app::voices::kImpact, app::voices::kStep1, "ready", "start"}) {
        EXPECT_EQ(output->voices.count(voice), 1u) << voice;
    }
    EXPECT_GE(output->voices.count(app::voices::kFallZombie) + output->voices.count(app::voices::kFallBoss), 1u);
    EXPECT_LE(output->peak, kMinusOneDbfs);
    engine.quit();
}

}  // namespace
