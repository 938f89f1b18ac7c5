/*
 * Hands colliders to Physics, which builds and owns their volumes from the values stored here.
 * Awake fetches the system pointer that the later callbacks test; setters store first, then ask
 * for a rebuild.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::Collider(Shape shape, bool isTrigger, const Vec3& center)
    : shape_(shape), isTrigger_(isTrigger), center_(center) {}

void Collider::setTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::setCenter(const Vec3& center) {
    center_ = center;
    shapeChanged();
}

void Collider::shapeChanged() {
    // Without a volume the stored values are enough, since createVolume reads them when it builds
    // one.
    if (physics_ && volume_) physics_->rebuildCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent()) {
        // The nearest body wins, even a disabled or kinematic one.
        if (auto* body = t->gameObject().getComponent<Rigidbody>()) return body;
    }
    return nullptr;
}

void Collider::Awake() {
    physics_ = &engine().system<Physics>();
    physics_->attachCollider(*this);
}

void Collider::OnEnable() {
    if (physics_) physics_->updateCollider(*this);
}

void Collider::OnDisable() {
    if (physics_) physics_->updateCollider(*this);
}

void Collider::OnDestroy() {
    if (physics_) physics_->detachCollider(*this);
    // Physics may already have cleared this in its destructor, hence the null tests.
    physics_ = nullptr;
}

SphereCollider::SphereCollider(float radius, bool isTrigger, const Vec3& center)
    : Collider(Shape::Sphere, isTrigger, center) {
    radius_ = radius;
}

void SphereCollider::setRadius(float radius) {
    // Kept unchecked; createVolume uses the magnitude, so -2 collides as 2.
    radius_ = radius;
    shapeChanged();
}

BoxCollider::BoxCollider(const Vec3& size, bool isTrigger, const Vec3& center)
    : Collider(Shape::Box, isTrigger, center) {
    size_ = size;
}

void BoxCollider::setSize(const Vec3& size) {
    size_ = size;
    shapeChanged();
}

}  // namespace engine
