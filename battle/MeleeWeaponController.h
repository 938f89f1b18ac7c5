#pragma once
// On the melee weapon holder of a fighter: the first unit of another side its trigger touches
// takes the owner's melee damage, and the holder switches itself off at once (one strike, one
// unit). The damage is copied from the owner the first time the holder is active.

#include "engine/core/Component.h"

namespace com::FarrowTK {

class UnitController;

class MeleeWeaponController : public engine::Component {
public:
    UnitController* _unitController = nullptr;  // the owner (the holder's parent unit)
    int damageMelee = 0;

    void Start() override;
    void OnTriggerEnter(engine::GameObject& other) override;

private:
    // The holder's first frame; a touch reported before it (the physics step comes first in a
    // frame) copies the damage just the same.
    void copyOwnerDamage();
    bool copied_ = false;
};

}  // namespace com::FarrowTK
