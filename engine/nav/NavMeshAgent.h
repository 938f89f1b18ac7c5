#pragma once
// A navigation agent: steers its object over the navigation mesh towards a destination, kept apart
// from the other agents by the crowd. It joins the crowd when its object becomes active (at the
// transform's position, snapped to the mesh) and leaves it when deactivated or destroyed.
//
// The settings below are plain values read by the crowd at its next step (see Navigation.h).
// While `updatePosition` is on, the transform follows the agent (x and z, y from the mesh) and,
// with `updateRotation`, turns towards the direction of motion at `angularSpeed`. While it is off
// the unit stands where its transform is; switched back on, the agent continues from there.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Navigation;

class NavMeshAgent : public Component {
public:
    // The settings, and after them the state the navigation reads or writes for every agent each
    // frame, start a cache line of their own and fit in it.
    alignas(64) float speed = 3.5f;  // units per second
    float acceleration = 8.0f;       // units per second squared
    float angularSpeed = 120.0f;     // degrees per second
    float stoppingDistance = 0.0f;
    float radius = 0.3f;
    float height = 1.8f;
    bool updatePosition = true;
    bool updateRotation = true;
    bool isStopped = false;  // keeps the path but brakes to a stand

    // Steers towards the nearest mesh point to `target`; false when the agent is not on a mesh or
    // no mesh point is near the target.
    bool setDestination(const Vec3& target);
    // Clears the path: steering stops at once, the agent keeps its position.
    void resetPath();
    // Steering towards a destination; cleared by resetPath and by arriving within
    // stoppingDistance.
    bool hasPath() const { return steering_; }
    // The destination as snapped to the mesh (meaningful once setDestination succeeded).
    Vec3 destination() const { return destination_; }
    // Path distance left to the destination; 0 without one.
    float remainingDistance() const;
    Vec3 velocity() const;
    // The agent's simulated position (the transform's too while updatePosition is on).
    Vec3 nextPosition() const { return position_; }
    // Moves the agent and its transform to the nearest mesh point; its destination is kept.
    bool warp(const Vec3& position);
    bool isOnNavMesh() const { return slot_ >= 0; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Navigation;

    // On the settings' cache line (declared first, so laid out right after them).
    bool hadUpdatePosition_ = true;
    bool turning_ = false;
    bool standing_ = false;  // frozen in the crowd while updatePosition is off
    bool steering_ = false;
    int slot_ = -1;  // index in the crowd
    Vec3 position_{0.0f};
    Vec3 lastWritten_{0.0f};  // transform position after our last write, to notice outside moves

    Navigation* navigation_ = nullptr;
    Vec3 destination_{0.0f};
    std::uint64_t destinationPoly_ = 0;
    bool hasDestination_ = false;
};

}  // namespace engine
