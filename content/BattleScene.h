#pragma once
// The battle scene "5_SCENE_Game": a flat battlefield of 40 x 24 with scenery at its edges, the
// formation guide markers of both sides, the goal spheres at both ends, the camera rigs, and the
// battle controller's object with its views, labels, buttons, sounds and templates and the
// in-battle store (the gem packs, its result views) beside it.
//
// Layout: the player's side is +x (soldiers face -x), the enemy's side is -x. Row 1 of each
// formation is the front row; the goal spheres of player units ("GoalSphere-Player") stand at the
// enemy's end, those of enemy units at the player's end.

#include <string>

#include "engine/nav/NavMeshSource.h"

namespace engine {
class Engine;
}

namespace content {

// Formation geometry of the scene (world units).
struct BattleFieldLayout {
    static constexpr float kHalfLength = 20.0f;    // x from -20 to 20
    static constexpr float kHalfWidth = 12.0f;     // z from -12 to 12
    static constexpr float kFrontRowX = 6.0f;      // |x| of row 1 of each side
    static constexpr float kRowSpacing = 1.5f;     // between rows, towards the own end
    static constexpr float kFirstSlotZ = -4.5f;    // z of the first marker of every row
    static constexpr float kSecondMarkerZ = 5.5f;  // z of the second marker (slots step 1.0)
    static constexpr float kGoalX = 18.0f;         // |x| of the goal spheres
    static constexpr float kGoalRadius = 1.5f;
};

// The ground and the scenery the battlefield's navigation mesh is built from (baked into the data
// folder at build time by stick-legion-navmesh).
engine::NavMeshSource battlefieldNavMeshSource();

// Builds the scene into the engine (the scene registry's builder of "5_SCENE_Game").
void buildBattleScene(engine::Engine& engine);
void registerBattleScene(engine::Engine& engine);

}  // namespace content
