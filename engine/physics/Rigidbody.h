#pragma once
// A physics body on the ground plane. Dynamic bodies are moved by the simulation, which writes
// their x, z position and heading back to the transform after each step (the height stays as it
// is); kinematic bodies follow their transform (dynamic bodies still bump into their solid volumes).
// The volumes of a dynamic body belong on its own object: a child's volumes follow the child's
// transform, a frame behind the body.
//
// Forces and torques act over one physics update (the frame's scaled time): addForce(F) changes
// the velocity by F / mass * deltaTime once, at the next step. The y component of a torque spins
// the body in the plane (a positive value turns +z towards +x, like a positive yaw). The x and z
// components only spin the object visually: they are integrated into the transform's rotation
// (with the angular damping) and never change how the body moves or what it touches.
//
// A body that is switched off and on again starts at rest at its transform.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Physics;
struct BodyLink;

class Rigidbody : public Component {
public:
    explicit Rigidbody(float mass = 1.0f, bool isKinematic = false);

    float mass() const { return mass_; }
    void setMass(float mass);  // values below 0.001 (and NaN) are taken as 0.001
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool kinematic);
    float linearDamping() const { return linearDamping_; }
    void setLinearDamping(float damping);
    float angularDamping() const { return angularDamping_; }
    void setAngularDamping(float damping);
    // Fast body: its volumes are swept from the old to the new position each step, so it cannot
    // pass through a thin volume between two steps (bodies with trigger volumes are always swept).
    bool isBullet() const { return bullet_; }
    void setBullet(bool bullet);

    void addForce(const Vec3& force);
    void addTorque(const Vec3& torque);

    // World velocity (y is 0); zero for kinematic bodies and bodies not in the world.
    Vec3 velocity() const;
    void setVelocity(const Vec3& velocity);
    // Radians per second about the world axes; y is the spin in the plane.
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& angularVelocity);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Physics;

    float mass_;
    bool kinematic_;
    float linearDamping_ = 0.0f;
    float angularDamping_ = 0.05f;
    bool bullet_ = false;
    Vec3 pendingForce_{0.0f};
    Vec3 pendingTorque_{0.0f};
    Vec2 tiltSpin_{0.0f};  // angular velocity about world x and z, rad/s (visual only)
    Physics* physics_ = nullptr;
    BodyLink* link_ = nullptr;
};

}  // namespace engine
