#pragma once
// The navigation system: a Recast-built Detour mesh of the battlefield and a crowd (Crowd.h, the
// steps of DetourCrowd's dtCrowd for this engine's configuration) that steers every active
// NavMeshAgent over it.
//
// Cost and how it is kept down. Measured with bench/nav_bench.cpp (RelWithDebInfo, one pinned
// core of the build machine): 102 agents, two formations of 51, crossing the 40 x 24 field to
// random destinations; and with callgrind on the boss battle (50 soldiers against 52 zombies,
// 306 crowd steps of ~52 walking agents).
//   - One crowd step of 102 walking agents costs ~35 us with a neighbour query range of 1.2
//     (~40 us at 3.6); dtCrowd::update took ~41 us (~58 us) on the same machine, as it also
//     gathered every agent's nearby walls, which only velocity-sampling obstacle avoidance reads.
//     Stepping the crowd every 1/60 s frame would still take most of the frame budget of a
//     battle run at 500x real time (~33 us).
//   - In the boss battle the crowd costs ~52 M instructions of ~175 M (dtCrowd: ~132 M): 17.4 M
//     the neighbour search with its filtering (NeighbourGrid.h; dtProximityGrid alone took 27 M;
//     read four entries at a time it takes a few more instructions than entry by entry, 16.9 M,
//     but a third less time, branching far less), 10 M finding each path's next corners
//     (CornerSearch.h; Detour's findCorners took 38 M), 5 M moving the corridors (CorridorMove.h;
//     Detour's movePosition took 22 M), 8 M the four rounds of collision resolution
//     (CollisionRounds.h, four agents at a time), 3 M the path validity checks (9 M through the
//     mesh query), 3 M path requests.
//   - So the crowd takes one fixed step of `crowdStepFrames` frames of game time (default 4, i.e.
//     1/15 s) and runs one step ahead of the scene: each frame the transforms move along the
//     straight line between the crowd's last two states, so motion stays smooth and every shown
//     position lies between two resolved crowd states. A new destination, speed or stop takes
//     effect at the next step (at most 4 frames later); resetPath stops an agent at once where it
//     is shown.
//   - Agents whose updatePosition is off (units standing to fight) are frozen in the crowd
//     (invalid state): the crowd skips them except as obstacles, so they cost almost nothing and
//     are not pushed.
//   - Avoidance is separation (nearly free) plus the crowd's collision resolution; no velocity
//     sampling. Two agents meet at the sum of their radii (0.6 for radius 0.3), inside
//     the game's melee range of 0.7; in a dense crowd they may press to ~0.45 for a moment.
//   - Head-on at 5 + 5 units/s one step moves two agents 0.67 closer, more than the 0.6 they keep
//     apart, so the crowd alone could let them swap places; after each step any pair of
//     neighbours whose order along their line flipped is put back face to face on its own sides.
//   Result, per simulated frame on average (the machine's load moves these by ~15%): ~11.6 us
//   with all 102 agents walking (dtCrowd: ~14.4 us; stepping every frame: ~35 us; every 2
//   frames: ~20 us; every 6: ~8.6 us, with ten times more overlapping pairs), ~6-7 us with half
//   of them standing, as in a battle. The mesh itself builds in ~2 ms (see NavMeshBuilder.h).
// Deterministic: agents are visited in the order they became active, the crowd in slot order,
// and the step is driven by the game clock only; same inputs give the same positions.

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/nav/NavMeshSource.h"

namespace engine {

class Engine;
class NavMeshAgent;

struct NavigationSettings {
    int crowdStepFrames = 4;           // the crowd steps once per this many 1/60 s frames of game time
    float collisionQueryRange = 1.2f;  // neighbour and wall query range of every agent
    float separationWeight = 1.0f;     // 0 turns separation off (collisions still resolve)
    int maxAgents = 160;               // agents beyond this stay off the mesh, with a message
};

class Navigation {
public:
    explicit Navigation(Engine& engine);
    ~Navigation();
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    // Builds the mesh and a new crowd in place of the old ones; active agents are placed on the
    // new mesh at their transforms' positions. False, with a message on stderr and in lastError(),
    // when the geometry is unusable; the old mesh and crowd are then dropped too.
    bool buildNavMesh(const NavMeshSource& source);
    void clear();
    bool hasNavMesh() const;
    const std::string& lastError() const;

    // Applies from the next build.
    const NavigationSettings& settings() const;
    void setSettings(const NavigationSettings& settings);
    // Game time the crowd advances per step.
    float crowdStep() const;

    // The nearest point of the mesh within maxDistance (horizontally and vertically) of `point`.
    bool samplePosition(const Vec3& point, Vec3& onMesh, float maxDistance = 5.0f) const;

    // Agents currently on the mesh.
    int agentCount() const;

private:
    friend class NavMeshAgent;
    struct Impl;

    void addAgent(NavMeshAgent& agent);
    void removeAgent(NavMeshAgent& agent);
    bool setDestination(NavMeshAgent& agent, const Vec3& target);
    void resetPath(NavMeshAgent& agent);
    bool warp(NavMeshAgent& agent, const Vec3& position);
    float remainingDistance(const NavMeshAgent& agent) const;
    Vec3 velocity(const NavMeshAgent& agent) const;
    void update();

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
