/*
 * Stores a body's settings and queued forces and passes changes on to the physics system. Awake
 * fetches that system and attaches the body; before then, and after OnDestroy, the setters only
 * store their values. Velocities are not kept here, apart from the visual tilt spin: they are read
 * from and written to the link, and only while it is dynamic.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PlaneMapping.h"

namespace engine {

namespace {
// Infinity fails the finite test too, so it becomes 0.001 rather than a huge mass.
float validMass(float mass) { return std::isfinite(mass) && mass >= 0.001f ? mass : 0.001f; }
// Negative, NaN and infinite damping all become 0.
float validDamping(float damping) { return std::isfinite(damping) && damping > 0.0f ? damping : 0.0f; }
bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

Rigidbody::Rigidbody(float mass, bool isKinematic) : mass_(validMass(mass)), kinematic_(isKinematic) {}

void Rigidbody::setMass(float mass) {
    mass_ = validMass(mass);
    if (physics_) physics_->rigidbodyChanged(*this);
}

void Rigidbody::setKinematic(bool kinematic) {
    // Setting the same value again does not notify the physics system.
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    if (physics_) physics_->rigidbodyChanged(*this);
}

void Rigidbody::setLinearDamping(float damping) {
    linearDamping_ = validDamping(damping);
    if (physics_) physics_->rigidbodyChanged(*this);
}

void Rigidbody::setAngularDamping(float damping) {
    angularDamping_ = validDamping(damping);
    if (physics_) physics_->rigidbodyChanged(*this);
}

void Rigidbody::setBullet(bool bullet) {
    bullet_ = bullet;
    if (physics_) physics_->rigidbodyChanged(*this);
}

void Rigidbody::addForce(const Vec3& force) {
    if (!finite(force)) return;
    // Calls add up, and the sum is kept even while there is no link yet.
    pendingForce_ += force;
    // Relies on physics_ being set whenever link_ is.
    if (link_) physics_->forcesAdded(*link_);
}

void Rigidbody::addTorque(const Vec3& torque) {
    if (!finite(torque)) return;
    pendingTorque_ += torque;
    if (link_) physics_->forcesAdded(*link_);
}

Vec3 Rigidbody::velocity() const {
    if (!link_ || !link_->isDynamic()) return Vec3(0.0f);
    return plane::toWorld(link_->linearVelocity(), 0.0f);
}

void Rigidbody::setVelocity(const Vec3& velocity) {
    // Without a dynamic link the value is dropped, not remembered for later, unlike a queued
    // force.
    if (!link_ || !link_->isDynamic() || !finite(velocity)) return;
    link_->setLinearVelocity(plane::toPlane(velocity));
}

Vec3 Rigidbody::angularVelocity() const {
    if (!link_ || !link_->isDynamic()) return Vec3(0.0f);
    // tiltSpin_ is a pair of world x and z, so its y member supplies the z component. The plane
    // turns the opposite way to yaw: a plane spin of -2 reads as a y of 2.
    return Vec3(tiltSpin_.x, plane::yawFromPlaneAngle(link_->angularVelocity()), tiltSpin_.y);
}

void Rigidbody::setAngularVelocity(const Vec3& angularVelocity) {
    if (!link_ || !link_->isDynamic() || !finite(angularVelocity)) return;
    tiltSpin_ = Vec2(angularVelocity.x, angularVelocity.z);
    link_->setAngularVelocity(plane::planeAngle(angularVelocity.y));
}

void Rigidbody::Awake() {
    physics_ = &engine().system<Physics>();
    physics_->attachRigidbody(*this);
}

void Rigidbody::OnEnable() {
    if (physics_) physics_->rigidbodyEnabled(*this);
}

void Rigidbody::OnDisable() {
    // Forces queued before switching off must not push the body when it comes back on.
    pendingForce_ = Vec3(0.0f);
    pendingTorque_ = Vec3(0.0f);
    if (physics_) physics_->rigidbodyChanged(*this);
}

void Rigidbody::OnDestroy() {
    if (physics_) physics_->detachRigidbody(*this);
    physics_ = nullptr;
}

}  // namespace engine
