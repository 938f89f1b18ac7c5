#pragma once
// The animation clips of every unit kind: lengths, loops and the named events that drive combat,
// and the two animator controllers a unit uses (the pre-start one it is created with and the main
// one it swaps in when the battle starts). Every state is named like the clip it plays.

#include <memory>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "state/GameTypes.h"

namespace content {

using ClipPtr = std::shared_ptr<const engine::AnimationClip>;
using ControllerPtr = std::shared_ptr<const engine::AnimatorController>;

struct UnitClips {
    ClipPtr initial;
    ClipPtr walk;
    ClipPtr run;  // empty for kinds that only walk
    ClipPtr stop;
    ClipPtr meleeAttack;
    ClipPtr rangeAttack;  // empty for kinds without a gun
    ClipPtr rangeReload;  // empty for kinds without a gun
    std::vector<ClipPtr> idles;
    ClipPtr getHit;
    std::vector<ClipPtr> deaths;
    ClipPtr deathBlownAway;
    ClipPtr happy;
    ClipPtr spotAndScream;
    ClipPtr jumpAtEnemy;  // empty for kinds that do not leap

    ControllerPtr preStartController;  // holds the pre-start state, its default
    ControllerPtr mainController;      // every clip above, parameters "idle type" and "move"
};

// The clips of that unit kind (built once; shared by every unit of the kind).
const UnitClips& unitClips(com::FarrowTK::UnitList kind);
// The hoodie zombie's clips.
const UnitClips& hoodieZombieClips();

}  // namespace content
