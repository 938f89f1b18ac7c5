// Sound sources and the log of plays that tests and the headless driver read.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

using engine::Audio;
using engine::AudioClip;
using engine::AudioSource;
using engine::Engine;
using engine::GameObject;
using engine::Vec3;

namespace {

// The clip is kept by name, so an entry stays readable after the clip itself is released.
struct HeardSound {
    std::string clip;
    float volume;
    Vec3 position;
};

class RecordingBackend : public engine::AudioBackend {
public:
    // Appends in call order, so heard lines up index by index with the audio log when the backend
    // is set before the first play.
    void play(const AudioClip& clip, float volume, Vec3 position) override {
        heard.push_back({clip.name, volume, position});
    }
    std::vector<HeardSound> heard;
};

std::shared_ptr<const AudioClip> silentClip(const std::string& name) {
    return std::make_shared<AudioClip>(AudioClip{name, nullptr, 0});
}

// One sample per millisecond: 0.5 seconds gives 500 samples at rate 1000. The cast drops any
// fraction of a sample.
std::shared_ptr<const AudioClip> toneClip(const std::string& name, float seconds) {
    const int rate = 1000;
    auto samples = std::make_shared<std::vector<float>>(static_cast<std::size_t>(seconds * rate), 0.25f);
    return std::make_shared<AudioClip>(AudioClip{name, samples, rate});
}

}  // namespace

TEST(Audio, EveryPlayIsLoggedWithFrameClipSourceAndPosition) {
    Engine engine;
    Audio& audio = engine.system<Audio>();
    auto backend = std::make_shared<RecordingBackend>();
    audio.setBackend(backend);

    GameObject* scene = engine.createObject("sceneSoundSource");
    scene->transform().setPosition(Vec3(0, 5, -3));
    auto* source = scene->addComponent<AudioSource>(silentClip("Victory"), 0.8f);
    // Two frames pass first, so the plays below are logged with frame 2 rather than the starting
    // value.
    engine.runFrames(2);
    source->play();
    source->playOneShot(silentClip("Stars"), 0.5f);
    // A null clip must leave no entry in the log.
    source->playOneShot(nullptr);

    GameObject* muted = engine.createObject("inactive");
    auto* off = muted->addComponent<AudioSource>(silentClip("Growl"));
    muted->setActive(false);
    // A source on an inactive object must not be logged or reach the backend.
    off->play();
    // Moves the frame count from 2 to 3, which tells the next play apart from the first two.
    engine.step();

    GameObject* pooled = engine.createObject("SoundEffectMelee1");
    // The object is inactive while its flag and position are set, so the play that setActive(true)
    // triggers already carries (2, 0, 1).
    pooled->setActive(false);
    auto* onAwake = pooled->addComponent<AudioSource>(silentClip("Melee1"));
    onAwake->playOnAwake = true;
    pooled->transform().setPosition(Vec3(2, 0, 1));
    pooled->setActive(true);

    const auto& plays = audio.recentPlays();
    // Five attempts, three entries: Victory, Stars and Melee1. ASSERT stops the test here, before
    // a short log is indexed out of range.
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].frame, 2);
    EXPECT_EQ(plays[0].clipName, "Victory");
    EXPECT_EQ(plays[0].sourceName, "sceneSoundSource");
    EXPECT_EQ(plays[0].position, Vec3(0, 5, -3));
    EXPECT_FLOAT_EQ(plays[0].volume, 0.8f);
    EXPECT_EQ(plays[1].clipName, "Stars");
    // A one-shot's volume is scaled by its source's: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(plays[1].volume, 0.4f);
    EXPECT_EQ(plays[2].frame, 3);
    EXPECT_EQ(plays[2].clipName, "Melee1");
    EXPECT_EQ(plays[2].position, Vec3(2, 0, 1));
    ASSERT_EQ(backend->heard.size(), 3u);
    EXPECT_EQ(backend->heard[1].clip, "Stars");

    audio.clearLog();
    EXPECT_TRUE(audio.recentPlays().empty());
    // Clearing drops the entries but not the running total.
    EXPECT_EQ(audio.totalPlays(), 3u);
}

TEST(Audio, TheLogKeepsTheMostRecentPlays) {
    Engine engine;
    Audio& audio = engine.system<Audio>();
    audio.setLogCapacity(2);
    auto* source = engine.createObject("gun")->addComponent<AudioSource>();
    for (const char* name : {"Shot1", "Shot2", "Shot3"}) source->playOneShot(silentClip(name));
    ASSERT_EQ(audio.recentPlays().size(), 2u);
    // With room for two, the third play pushes out Shot1; the front is the oldest entry left.
    EXPECT_EQ(audio.recentPlays().front().clipName, "Shot2");
    EXPECT_EQ(audio.recentPlays().back().clipName, "Shot3");
    EXPECT_EQ(audio.totalPlays(), 3u);
}

TEST(Audio, ASourcePlaysForTheLengthOfItsClipInRealTime) {
    Engine engine;
    auto* source = engine.createObject("voice")->addComponent<AudioSource>(toneClip("Scream", 0.5f));
    EXPECT_FALSE(source->isPlaying());
    // Scaled time stands still from here to the end of the test, so a clip can only finish by real
    // time.
    engine.time().setTimeScale(0.0f);
    source->play();
    EXPECT_TRUE(source->isPlaying());
    // The checks after 29 and 31 frames bracket the end of the half-second clip, leaving the
    // rounding at frame 30 open.
    engine.runFrames(29);
    EXPECT_TRUE(source->isPlaying());
    engine.runFrames(2);
    EXPECT_FALSE(source->isPlaying());

    source->playOneShot(silentClip("Click"));
    EXPECT_TRUE(source->isPlaying()) << "a clip without samples counts for its frame";
    engine.step();
    EXPECT_FALSE(source->isPlaying());
    source->play();
    // Deactivating the object must end a play that began in this same frame.
    source->gameObject().setActive(false);
    EXPECT_FALSE(source->isPlaying());

    // Where nothing is heard, clips are kept without their samples and last just as long.
    const auto silentScream = std::make_shared<AudioClip>(AudioClip{"Scream", nullptr, 1000, 500});
    // Both come to 0.5 seconds: the stated count of 500 at rate 1000 here, 500 real samples there.
    EXPECT_EQ(silentScream->length(), toneClip("Scream", 0.5f)->length());
    source->gameObject().setActive(true);
    source->playOneShot(silentScream);
    engine.runFrames(29);
    EXPECT_TRUE(source->isPlaying());
    engine.runFrames(2);
    EXPECT_FALSE(source->isPlaying());
}
