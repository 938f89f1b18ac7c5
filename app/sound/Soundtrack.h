#pragma once
// What the window plays around the game, read from the game each frame (the game itself knows
// nothing of it): the menu theme over the title and the preparation screens, the battle's loop
// rising with the share of units fighting, the stings of a won or lost battle, the battlefield's
// ambience for the stage, the Tonberry's sting when it is announced, and sounds the game names
// no clip for (each gun's reload, bullets striking, bodies falling, footsteps). The music ducks
// under the countdown and the victory fanfare, and the whole game falls silent while a video
// advert plays. Shots and blows are heard as the kind that made them.

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "engine/audio/SoundDirector.h"
#include "engine/synth/Sequencer.h"

namespace engine {
class GameObject;
}

namespace app {

enum class MusicCue { Keep, Silence, Menu, Battle, Victory, Defeat };

// The music for a scene: the battle's loop until it is over, then its result's sting.
MusicCue musicCueFor(std::string_view scene, bool battleOver, bool won);
// How far the battle's music has risen (0 to 1) for the units alive and those fighting.
float battleIntensityFor(int alive, int fighting);

class GameSoundtrack : public engine::SoundDirector {
public:
    explicit GameSoundtrack(engine::Engine& engine);

    void update(engine::Engine& engine, engine::SoundOutput& output, float realSeconds) override;
    std::string voiceFor(engine::SoundOutput& output, const std::string& clipName,
                         const engine::Vec3& position) override;

    MusicCue cue() const { return cue_; }
    float intensity() const { return intensity_; }

private:
    struct Marks {
        bool reloading = false, dead = false, hit = false;
    };
    void playCue(engine::SoundOutput& output, MusicCue cue);
    void followBattle(engine::Engine& engine, engine::SoundOutput& output, float realSeconds);

    engine::Engine& engine_;
    std::uint64_t sceneLoads_ = 0, sceneSeen_ = ~std::uint64_t{0};
    MusicCue cue_ = MusicCue::Silence;
    std::shared_ptr<engine::PieceStream> battle_;
    float intensity_ = 0.0f;
    float stepWait_ = 0.0f;
    bool tonberryAnnounced_ = false;
    std::map<const engine::GameObject*, Marks> marks_;
    std::mt19937 random_{20240917u};
};

}  // namespace app
