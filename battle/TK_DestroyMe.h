#pragma once
// Gives a pooled effect, bullet or sound back to its pool (or destroys it, when it names no pool)
// once it has lived `deathtimer` seconds of game time. Each hand-out from the pool ("OnSpawned")
// starts a fresh lifetime. Lives in the root namespace like the other generic effect helpers.

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Time;
}

class TK_DestroyMe : public engine::Component {
public:
    explicit TK_DestroyMe(float lifetime = 10.0f, std::string pool = {});

    // Game time alive as of the last Update call: the frames that cannot end the lifetime are left
    // out of the frame loop and added at the next call.
    float timer = 0.0f;
    float deathtimer = 10.0f;  // read at each Update call: set it before the lifetime starts
    std::string poolName;
    bool objectDestroyed = false;

    void Awake() override;
    void Update() override;
    void despawnOrDestroyObject();
    void OnSpawned();

private:
    const engine::Time* time_ = nullptr;
};
