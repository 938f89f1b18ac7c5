#pragma once
// Shared between the physics sources: the body of one scene object, the volume of one live
// collider, and a contact found in a step.

#include <box2d/box2d.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PlaneBody.h"
#include "engine/physics/PlaneMapping.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// The physics side of one scene object, shared by its colliders and its Rigidbody. The body is
// dynamic while the object has a live, non-kinematic Rigidbody. Box2D hears of it only while it has
// solid volumes (for solid contacts): then Box2D holds it, a dynamic body or a static one that
// follows the transform; a dynamic body without one touches nothing there and moves as our own
// PlaneBody. Every live volume, trigger or solid, is in the physics system's own volume list.
struct alignas(64) BodyLink {
    // What the frame's loops over every link read first, together (the first cache line), then
    // what a move reads and writes (the second).
    GameObject* object = nullptr;
    Rigidbody* rigidbody = nullptr;
    b2Body* body = nullptr;  // Box2D's, while there are solid volumes
    int liveVolumes = 0;
    int solidFixtures = 0;
    int filteredLayer = 0;       // the layer the solid fixtures were filtered with
    bool turnsShapes = false;    // a live volume depends on the heading (box or off-centre)
    bool dynamic = false;        // the body is dynamic (kept here: the frame's loops ask every link)
    bool forcesPending = false;  // the Rigidbody may hold forces or torques for the next step
    bool kinematic = false;      // the Rigidbody is kinematic (its body never turns dynamic)
    bool posed = false;
    b2Vec2 syncedPosition{0.0f, 0.0f};  // the transform's x, z and heading at the last sync / write-back
    float syncedYaw = 0.0f;
    // Transform::changeCount then; kUnsynced when the link changed in a way the sync must see.
    std::uint64_t syncedChanges = kUnsynced;
    static constexpr std::uint64_t kUnsynced = ~std::uint64_t{0};
    // The live volume while there is just one (most objects have one collider): the moves reach it
    // without a look at the colliders.
    ColliderVolume* soleVolume = nullptr;
    b2Transform pose;  // where the volumes are now
    // The rotation whose plane::yawOf is `heading`: worked out again only when the rotation's bits
    // changed, most objects do not turn from one frame to the next.
    Quat headingRotation{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 0.0f};  // never equal at first
    float heading = 0.0f;
    float frameStartAngle = 0.0f;  // dynamic bodies: plane angle before the frame's step
    std::size_t index = 0;         // in Physics::links_
    int users = 0;
    std::vector<Collider*> colliders;  // woken colliders of the object, by id
    std::vector<b2Vec2> path;          // swept bodies: position at each sub-step boundary of the frame
    PlaneBody motion;                  // a dynamic body's motion while Box2D does not hold it

    bool isDynamic() const { return dynamic; }
    // A dynamic body's motion, wherever it is held.
    bool movesInBox2D() const { return solidFixtures > 0; }
    b2Vec2 linearVelocity() const { return movesInBox2D() ? body->GetLinearVelocity() : motion.velocity; }
    void setLinearVelocity(const b2Vec2& v) {
        movesInBox2D() ? body->SetLinearVelocity(v) : motion.setLinearVelocity(v);
    }
    float angularVelocity() const { return movesInBox2D() ? body->GetAngularVelocity() : motion.spin; }
    void setAngularVelocity(float w) { movesInBox2D() ? body->SetAngularVelocity(w) : motion.setAngularVelocity(w); }
    void wake() { movesInBox2D() ? body->SetAwake(true) : motion.setAwake(true); }
    float mass() const { return movesInBox2D() ? body->GetMass() : motion.mass; }
    float inertia() const { return movesInBox2D() ? body->GetInertia() : motion.inertiaAboutOrigin(); }
    const b2Transform& bodyTransform() const { return movesInBox2D() ? body->GetTransform() : motion.xf; }
    float bodyAngle() const { return movesInBox2D() ? body->GetAngle() : motion.angle(); }
    bool hasTrigger() const;
    // plane::yawOf(rotation), from the heading kept while the rotation stays the same.
    float headingOf(const Quat& rotation) {
        if (std::memcmp(&rotation, &headingRotation, sizeof rotation) != 0) {
            headingRotation = rotation;
            heading = plane::yawOf(rotation);
        }
        return heading;
    }
};

// The Box2D world of the physics system.
struct Physics::World : b2World {
    using b2World::b2World;
};

// A live collider's shape in the body's frame, and a circle's centre at the body's pose.
struct alignas(64) ColliderVolume {
    // What the moves and the pair tests read, in the first cache line: a circle's centre at the
    // body's pose, its centre in the body's frame and its radius (as in `circle`), the volume's
    // places, and the collider's object, Collider::bodyKey_ and layers.
    b2Vec2 worldCenter{0.0f, 0.0f};
    b2Vec2 localCenter{0.0f, 0.0f};
    float radius = 0.0f;
    std::uint32_t id = 0;      // the collider's
    std::uint32_t slot = 0;    // index in the physics system's volumes and broad phase
    std::uint32_t bornAt = 0;  // the pair step (PairSet::step) when it went live
    // The layer's bit, and the layers it ignores (as of Physics::volumeLayerTableAt_).
    LayerMask layerBit = 0;
    LayerMask ignoredLayers = 0;
    const GameObject* object = nullptr;
    const void* bodyKey = nullptr;
    bool trigger = false;
    bool isCircle = true;
    int layer = 0;  // the object's layer, as of Physics::volumeLayersAt_

    Collider* collider = nullptr;
    BodyLink* link = nullptr;
    b2Fixture* fixture = nullptr;  // a solid volume's part of the Box2D body
    b2CircleShape circle;
    b2PolygonShape box;

    const b2Shape& shape() const {
        return isCircle ? static_cast<const b2Shape&>(circle) : static_cast<const b2Shape&>(box);
    }
    const b2Transform& pose() const { return link->pose; }
    // Places the volume at its body's pose (given: the caller holds the link): a circle's centre,
    // and the bounds, as the shape's ComputeAABB gives them (a circle's without the call).
    b2AABB place(const b2Transform& bodyPose) {
        if (!isCircle) return boundsAt(bodyPose);
        worldCenter = b2Mul(bodyPose, localCenter);
        return circleBounds(worldCenter);
    }
    // The bounds at another pose.
    b2AABB boundsAt(const b2Transform& pose) const {
        if (isCircle) return circleBounds(b2Mul(pose, localCenter));
        b2AABB result;
        box.ComputeAABB(&result, pose, 0);
        return result;
    }
    b2AABB circleBounds(const b2Vec2& center) const {
        const b2Vec2 r(radius, radius);
        b2AABB result;
        result.lowerBound = center - r;
        result.upperBound = center + r;
        return result;
    }
};

inline bool BodyLink::hasTrigger() const {
    for (const Collider* c : colliders) {
        if (c->isLive() && c->isTrigger()) return true;
    }
    return false;
}

struct Physics::Touch {
    std::uint64_t key = 0;
    float time = 1.0f;  // when in the step the contact began (0..1; end-of-step overlaps are 1)
    bool overlapsAtEnd = false;
    Collider* low = nullptr;
    Collider* high = nullptr;
};

inline Collider* colliderOf(b2Fixture* fixture) { return reinterpret_cast<Collider*>(fixture->GetUserData().pointer); }

inline std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
    const std::uint64_t low = a < b ? a : b;
    const std::uint64_t high = a < b ? b : a;
    return (low << 32) | high;
}

// One branch for the four tests, not four: the loops that ask mostly meet volumes that miss in
// one direction, where separate branches would each often guess wrong.
inline bool boundsOverlap(const b2AABB& a, const b2AABB& b) {
    return (a.lowerBound.x <= b.upperBound.x) & (b.lowerBound.x <= a.upperBound.x) &
           (a.lowerBound.y <= b.upperBound.y) & (b.lowerBound.y <= a.upperBound.y);
}

// Do the two shapes, at these poses, overlap? Circles are tested directly, the rest by Box2D.
inline bool shapesOverlap(const b2Shape& a, const b2Transform& xfA, const b2Shape& b, const b2Transform& xfB) {
    if (a.GetType() == b2Shape::e_circle && b.GetType() == b2Shape::e_circle) {
        const auto& ca = static_cast<const b2CircleShape&>(a);
        const auto& cb = static_cast<const b2CircleShape&>(b);
        const b2Vec2 d = b2Mul(xfA, ca.m_p) - b2Mul(xfB, cb.m_p);
        const float r = ca.m_radius + cb.m_radius;
        return d.LengthSquared() < r * r;
    }
    return b2TestOverlap(&a, 0, &b, 0, xfA, xfB);
}

// shapesOverlap of two live volumes at their bodies' poses (circles from their centres at hand).
inline bool volumesOverlap(const ColliderVolume& a, const ColliderVolume& b) {
    if (a.isCircle && b.isCircle) {
        const b2Vec2 d = a.worldCenter - b.worldCenter;
        const float r = a.radius + b.radius;
        return d.LengthSquared() < r * r;
    }
    return shapesOverlap(a.shape(), a.pose(), b.shape(), b.pose());
}

inline bool Physics::pairAllowed(const ColliderVolume& a, const ColliderVolume& b) const {
    if (a.object == b.object) return false;
    if (a.bodyKey && a.bodyKey == b.bodyKey) return false;
    return (a.ignoredLayers & b.layerBit) == 0;
}

// Did both volumes take part in the last step's pair search? A collider switched off and on since
// has a new volume and meets everything afresh.
inline bool Physics::bothInLastStep(const ColliderVolume& a, const ColliderVolume& b) const {
    return a.bornAt + 1 < pairs_.step() && b.bornAt + 1 < pairs_.step();
}

inline void Physics::visitNext(const BodyLink& link) { visitNext_[link.index] = 1; }

inline bool objectIsLive(const GameObject& object) { return !object.destroyRequested() && object.activeInHierarchy(); }

}  // namespace engine
