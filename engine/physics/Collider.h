#pragma once
// Collision volumes in the ground plane: a sphere (a circle of its radius in x, z) or a box (a
// rectangle of its x and z size), placed at `center` in the object's own axes and scaled by the
// object's world scale. A trigger volume produces no solid contact: it reports, after each physics
// step, every other collider that newly overlaps it (Component::OnTriggerEnter on every component
// of its object).
//
// A collider belongs to its own object: that object's layer filters its contacts, and it sits on
// that object's body (dynamic if the object carries a non-kinematic Rigidbody, otherwise one that
// follows the object's transform). Colliders of one Rigidbody's hierarchy do not touch each other.
// A collider takes part in contacts only while it is enabled and its object active; switching it
// off forgets its overlaps, so switching it on inside another volume reports a fresh enter.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Physics;
class Rigidbody;
struct BodyLink;
struct ColliderVolume;

class Collider : public Component {
public:
    enum class Shape { Sphere, Box };

    Shape shape() const { return shape_; }
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& center);

    // Order key of contacts and queries: given when the collider is first woken, increasing.
    std::uint32_t id() const { return id_; }
    // In the physics world now (enabled, woken, object active).
    bool isLive() const { return volume_ != nullptr; }
    // The Rigidbody on this object or the nearest parent that has one; nullptr if none.
    Rigidbody* attachedRigidbody() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider(Shape shape, bool isTrigger, const Vec3& center);
    // Rebuilds the volume after a change of its shape values.
    void shapeChanged();

    float radius_ = 0.5f;  // Sphere
    Vec3 size_{1.0f};      // Box

private:
    friend class Physics;

    Shape shape_;
    bool isTrigger_;
    Vec3 center_;
    std::uint32_t id_ = 0;
    Physics* physics_ = nullptr;
    BodyLink* link_ = nullptr;
    ColliderVolume* volume_ = nullptr;  // while live
    const void* bodyKey_ = nullptr;     // the object of attachedRigidbody() when the volume was built
};

class SphereCollider : public Collider {
public:
    explicit SphereCollider(float radius = 0.5f, bool isTrigger = false, const Vec3& center = Vec3(0.0f));
    float radius() const { return radius_; }
    void setRadius(float radius);
};

class BoxCollider : public Collider {
public:
    explicit BoxCollider(const Vec3& size = Vec3(1.0f), bool isTrigger = false, const Vec3& center = Vec3(0.0f));
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& size);
};

}  // namespace engine
