#pragma once
// The motion of a dynamic body that has no solid volume: nothing can touch it, so the physics
// system moves it itself instead of through Box2D. Box2D's step (2.4.1) moves such a body as an
// island of its own, and this moves it exactly so, with the same float operations in the same
// order: the damped velocity, the largest move and turn of a step, the position and angle, the
// transform, the sleep timer (asleep after half a second of rest). The setters behave as b2Body's
// of the same names. Internal to the physics piece.

#include <box2d/box2d.h>

#include <span>

namespace engine {

struct PlaneBody {
    b2Transform xf;  // the body's origin and rotation
    b2Sweep sweep;   // its centre of mass and angle (Box2D's names: the same arithmetic)
    b2Vec2 velocity{0.0f, 0.0f};
    float spin = 0.0f;
    float mass = 1.0f;
    float invMass = 1.0f;
    float inertia = 0.0f;  // about the centre of mass
    float invInertia = 0.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    float sleepTime = 0.0f;
    bool awake = true;

    PlaneBody();
    // At rest and awake at the origin with unit mass, as a body just made dynamic.
    void reset();
    void setTransform(const b2Vec2& position, float angle);
    void setLinearVelocity(const b2Vec2& v);  // a velocity other than zero wakes it
    void setAngularVelocity(float w);
    void setAwake(bool flag);
    void setMassData(const b2MassData& data);
    b2Vec2 position() const { return xf.p; }
    float angle() const { return sweep.a; }
    float inertiaAboutOrigin() const { return inertia + mass * b2Dot(sweep.localCenter, sweep.localCenter); }
};

// One step of dt seconds for every body (asleep ones stay where they are).
void stepPlaneBodies(std::span<PlaneBody* const> bodies, float dt);

}  // namespace engine
