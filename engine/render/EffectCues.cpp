/*
 * Stamps each cue with the game time of its post(); take() swaps in an empty queue so a cue is
 * handed over once, and a scene load drops those still waiting.
 */
#include "engine/render/EffectCues.h"

#include <utility>

#include "engine/core/Engine.h"

namespace engine {

EffectCues::EffectCues(Engine& engine) : engine_(engine) {
    engine.onSceneLoaded([this](const std::string&) {
        pending_.clear();
        ++sceneLoads_;
    });
}

void EffectCues::post(std::string name, const Vec3& at) {
    pending_.push_back(Cue{std::move(name), at, engine_.time().time()});
}

std::vector<EffectCues::Cue> EffectCues::take() { return std::exchange(pending_, {}); }

}  // namespace engine
