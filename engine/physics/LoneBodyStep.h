#pragma once
// One step of Box2D bodies that can touch nothing: in a world without fixtures or joints every
// awake body is an island of its own, and b2World::Step (Box2D 2.4.1) only integrates each: the
// velocity by its force and gravity, the damping, the largest move and turn of a step, the
// position and angle, the transform, the sleep timer (asleep after half a second of rest), the
// forces cleared. This does exactly that, with the same float operations in the same order, on
// the bodies' own state, without the world's island building, contact solver and broad phase.
// Internal to the physics piece.

#include <box2d/box2d.h>

#include <span>

namespace engine {

struct LoneBodyStep {
    float dt = 0.0f;
    b2Vec2 gravity{0.0f, 0.0f};
    // Box2D's position iterations: with none, a step never counts as solved and no body sleeps.
    int positionIterations = 0;
    bool allowSleep = true;
    bool clearForces = true;
};

// `bodies` must hold every awake dynamic body of a world whose step has no fixture and no joint
// to consider (static and sleeping bodies in the list are left alone, as Box2D leaves them).
void stepLoneBodies(std::span<b2Body* const> bodies, const LoneBodyStep& step);

}  // namespace engine
