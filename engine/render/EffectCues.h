#pragma once
// Moments worth showing that no scene object stands for, such as the spot where a shot ended.
// Game code posts a cue by name at a point; the window takes the cues every frame it draws and
// shows each by the look it has for that name (or not at all). Cues are visual only: nothing of
// the game reads them back.
//
// The window creates this system; headless runs never do, so game code asks
// Engine::findSystem<EffectCues>() and posts nothing when there is none. Cues not taken before
// a scene is replaced are dropped with it.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Engine;

class EffectCues {
public:
    struct Cue {
        std::string name;
        Vec3 at{0.0f};
        double time = 0.0;  // on the game clock
    };

    explicit EffectCues(Engine& engine);
    EffectCues(const EffectCues&) = delete;
    EffectCues& operator=(const EffectCues&) = delete;

    void post(std::string name, const Vec3& at);
    // The cues posted since the last take, oldest first.
    std::vector<Cue> take();
    // Goes up whenever a scene has been loaded (what a taker still shows belongs to the old one).
    std::uint64_t sceneLoads() const { return sceneLoads_; }

private:
    Engine& engine_;
    std::vector<Cue> pending_;
    std::uint64_t sceneLoads_ = 0;
};

}  // namespace engine
