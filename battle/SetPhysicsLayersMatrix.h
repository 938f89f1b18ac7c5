#pragma once
// Scene-start physics rule: objects that are both on layer 2 never touch each other (melee weapon
// holders and goal spheres sit there). Root namespace, like the other generic scene helpers.

#include "engine/core/Component.h"

class SetPhysicsLayersMatrix : public engine::Component {
public:
    static constexpr int kSelfIgnoringLayer = 2;

    void Awake() override;
};
