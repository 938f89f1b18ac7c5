#pragma once
// How the battlefields look around the fight: the sky, the ground's tones and worn paths, and the
// outskirts where the dead rise (graves, broken fences, trees, rocks, ruined walls, a wrecked car,
// lamp posts, hills to the horizon), dressed differently for every stage. Drawing only: nothing
// here stands in the battle's way, and the field's own obstacles are drawn inside their boxes.

#include <memory>
#include <string>

#include "engine/window/Looks.h"

namespace app {

// The surroundings of a stage ("1_1" ... "1_BOSS", "SANDBOX"); the same id gives the same dressing.
std::shared_ptr<const engine::Scenery> stageScenery(const std::string& stageId);

// Adds the battlefield's looks: the ground, the obstacles' shapes, the scenery by stage, the sides
// of the figures and how the battle and victory cameras frame them.
void addStageLooks(engine::Looks& looks);

}  // namespace app
