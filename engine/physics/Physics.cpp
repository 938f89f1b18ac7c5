#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PlaneMapping.h"

namespace engine {

namespace {

constexpr float kMinExtent = 0.001f;
// Box2D moves a body at most 2 units and a quarter turn per step; stay well below.
constexpr float kMaxTravelPerSubStep = 1.5f;
constexpr float kMaxTurnPerSubStep = 1.2f;
constexpr int kMaxSubSteps = 64;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

float extent(float value) {
    return std::isfinite(value) && std::fabs(value) > kMinExtent ? std::fabs(value) : kMinExtent;
}

Vec3 worldScale(const Transform& transform) {
    if (!transform.parent()) return glm::abs(transform.localScale());
    const Mat4 m = transform.localToWorld();
    return Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
}

bool turnsWithHeading(const Collider& c) { return c.shape() == Collider::Shape::Box || c.center() != Vec3(0.0f); }

}  // namespace

// Solid contacts obey the layer table (trigger volumes never reach Box2D).
class Physics::LayerFilter : public b2ContactFilter {
public:
    explicit LayerFilter(const Physics& physics) : physics_(physics) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        const Collider* ca = colliderOf(a);
        const Collider* cb = colliderOf(b);
        return ca && cb && physics_.pairAllowed(*ca, *cb);
    }

private:
    const Physics& physics_;
};

Physics::Physics(Engine& engine)
    : engine_(engine),
      filter_(std::make_unique<LayerFilter>(*this)),
      world_(std::make_unique<World>(b2Vec2(0.0f, 0.0f))) {
    world_->SetContactFilter(filter_.get());
    engine_.addFrameHook(FramePhase::Physics, [this] { simulate(engine_.time().deltaTime()); });
}

Physics::~Physics() {
    // Normally every component has left already; make any that remain forget the world.
    for (BodyLink* link : links_) {
        for (Collider* c : link->colliders) {
            c->physics_ = nullptr;
            c->link_ = nullptr;
            c->volume_ = nullptr;
        }
        if (link->rigidbody) {
            link->rigidbody->physics_ = nullptr;
            link->rigidbody->link_ = nullptr;
        }
        link->object->transform().setChangeFlag(nullptr);
    }
}

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
    layers_.ignore(a, b, ignore);
    for (BodyLink* link : links_) {
        if (!link->body) continue;
        for (b2Fixture* f = link->body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
    }
}

// --- bodies ----------------------------------------------------------------------------------

BodyLink& Physics::linkFor(GameObject& object) {
    auto& slot = linkByObject_[&object];
    if (!slot) {
        slot = std::make_unique<BodyLink>();
        slot->object = &object;
        slot->filteredLayer = object.layer();
        slot->pose.SetIdentity();
        links_.push_back(slot.get());
        const std::uint8_t* flags = visitNext_.data();
        visitNext_.push_back(1);
        if (visitNext_.data() == flags) {
            slot->index = links_.size() - 1;
            object.transform().setChangeFlag(&visitNext_.back());
        } else {
            pointChangeFlags(0);
        }
    }
    return *slot;
}

void Physics::pointChangeFlags(std::size_t from) {
    for (std::size_t i = from; i < links_.size(); ++i) {
        links_[i]->index = i;
        links_[i]->object->transform().setChangeFlag(&visitNext_[i]);
    }
}

void Physics::ensureBody(BodyLink& link) {
    if (!link.body) {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = link.pose.p;
        def.angle = link.pose.q.GetAngle();
        link.body = world_->CreateBody(&def);
    }
}

void Physics::release(BodyLink& link) {
    if (--link.users > 0) return;
    if (link.body) world_->DestroyBody(link.body);
    const std::size_t index = link.index;
    link.object->transform().setChangeFlag(nullptr);
    links_.erase(links_.begin() + static_cast<std::ptrdiff_t>(index));
    visitNext_.erase(visitNext_.begin() + static_cast<std::ptrdiff_t>(index));
    pointChangeFlags(index);
    linkByObject_.erase(link.object);  // destroys the link
}

inline bool Physics::wantsDynamic(const BodyLink& link) {
    const Rigidbody* rb = link.rigidbody;
    return rb && rb->enabled() && !rb->kinematic_ && objectIsLive(*link.object);
}

void Physics::refreshBody(BodyLink& link, bool reapply) {
    Rigidbody* rb = link.rigidbody;
    visitNext(link);
    const bool wantDynamic = wantsDynamic(link);
    if (wantDynamic != link.isDynamic()) {
        if (link.movesInBox2D()) {
            link.body->SetType(wantDynamic ? b2_dynamicBody : b2_staticBody);
        } else if (wantDynamic) {
            link.motion.reset();
        }
        link.dynamic = wantDynamic;
        link.posed = false;  // followers and bodies alike start again from the transform
        reapply = true;
    }
    if (!wantDynamic || !reapply) return;
    link.motion.linearDamping = rb->linearDamping_;
    link.motion.angularDamping = rb->angularDamping_;
    if (link.movesInBox2D()) {
        link.body->SetLinearDamping(rb->linearDamping_);
        link.body->SetAngularDamping(rb->angularDamping_);
        link.body->SetBullet(rb->bullet_);
    }
    applyMass(link);
}

// A dynamic body's first solid volume: Box2D takes over its motion.
void Physics::moveIntoBox2D(BodyLink& link) {
    const PlaneBody& motion = link.motion;
    b2Body& body = *link.body;
    body.SetType(b2_dynamicBody);
    body.SetLinearDamping(motion.linearDamping);
    body.SetAngularDamping(motion.angularDamping);
    body.SetBullet(link.rigidbody->bullet_);
    const b2MassData mass{motion.mass, motion.sweep.localCenter, motion.inertiaAboutOrigin()};
    body.SetMassData(&mass);
    body.SetTransform(motion.position(), motion.angle());
    body.SetLinearVelocity(motion.velocity);
    body.SetAngularVelocity(motion.spin);
    if (!motion.awake) body.SetAwake(false);
}

// Its last solid volume went: its motion is our own again (Box2D keeps the sleep timer to itself,
// so that starts again), and Box2D forgets the body.
void Physics::leaveBox2D(BodyLink& link) {
    const b2Body& body = *link.body;
    if (link.isDynamic()) {
        PlaneBody& motion = link.motion;
        motion.xf = body.GetTransform();
        motion.sweep.localCenter = body.GetLocalCenter();
        motion.sweep.c0 = motion.sweep.c = body.GetWorldCenter();
        motion.sweep.a0 = motion.sweep.a = body.GetAngle();
        motion.velocity = body.GetLinearVelocity();
        motion.spin = body.GetAngularVelocity();
        motion.awake = body.IsAwake();
        motion.sleepTime = 0.0f;
    }
    world_->DestroyBody(link.body);
    link.body = nullptr;
}

// The Rigidbody's mass, spread over the volumes the way Box2D spreads density; the centre of
// mass stays at the object's position.
void Physics::applyMass(BodyLink& link) {
    if (!link.rigidbody || !link.isDynamic()) return;
    float area = 0.0f;
    float inertia = 0.0f;
    for (const Collider* c : link.colliders) {
        if (!c->volume_) continue;
        b2MassData shapeMass;
        c->volume_->shape().ComputeMass(&shapeMass, 1.0f);
        area += shapeMass.mass;
        inertia += shapeMass.I;
    }
    b2MassData data;
    data.mass = link.rigidbody->mass_;
    data.center.SetZero();
    data.I = area > 0.0f ? inertia * data.mass / area : data.mass * 0.125f;  // else a disc of radius 0.5
    if (link.movesInBox2D()) {
        link.body->SetMassData(&data);
    } else {
        link.motion.setMassData(data);
    }
}

// Inlined: placeLink calls it for every move.
[[gnu::always_inline]] inline void Physics::updateBounds(BodyLink& link) {
    if (link.soleVolume) {
        placeVolume(*link.soleVolume, link);
    } else {
        for (Collider* c : link.colliders) {
            if (c->volume_) placeVolume(*c->volume_, link);
        }
    }
    pairsCurrent_ = false;
}

[[gnu::always_inline]] inline void Physics::placeVolume(ColliderVolume& volume, const BodyLink& link) {
    const b2AABB bounds = volume.place(link.pose);
    broadPhase_.set(volume.slot, bounds.lowerBound.x, bounds.lowerBound.y, bounds.upperBound.x, bounds.upperBound.y);
}

void Physics::findSoleVolume(BodyLink& link) {
    link.soleVolume = nullptr;
    if (link.liveVolumes != 1) return;
    for (const Collider* c : link.colliders) {
        if (c->volume_) link.soleVolume = c->volume_;
    }
}

// Takes the transform's pose when it changed since the last sync (or when forced). Box2D hears of
// it only when it matters there: dynamic bodies (a teleport) and followers with solid volumes.
// Inlined: the loop over every link calls it for each, and most have not moved.
[[gnu::always_inline]] inline void Physics::syncPose(BodyLink& link, bool force) {
    const Transform& t = link.object->transform();
    // An object without a parent whose transform did not change since stands where it stood.
    if (!force && link.posed && t.changeCount() == link.syncedChanges && !t.parent()) return;
    link.syncedChanges = t.changeCount();
    const b2Vec2 position = plane::toPlane(t.position());
    const float yaw = (link.turnsShapes || link.isDynamic()) ? link.headingOf(t.rotation()) : 0.0f;
    if (!force && link.posed && yaw == link.syncedYaw && position == link.syncedPosition) return;
    placeLink(link, position.x, position.y, yaw, force);
}

// Inlined into syncPose: as a call, its entry and exit cost a third of it.
[[gnu::always_inline]] inline void Physics::placeLink(BodyLink& link, float x, float z, float yaw, bool force) {
    const b2Vec2 position(x, z);
    const bool dynamic = link.isDynamic();
    const bool turned = !link.posed || yaw != link.syncedYaw;
    link.syncedPosition = position;
    link.syncedYaw = yaw;
    link.posed = true;
    link.pose.p = position;
    if (turned || force) link.pose.q.Set(plane::planeAngle(yaw));
    if (link.movesInBox2D()) {
        link.body->SetTransform(position, plane::planeAngle(yaw));
    } else if (dynamic) {
        link.motion.setTransform(position, plane::planeAngle(yaw));
    }
    updateBounds(link);
}

void Physics::takeBodyPose(BodyLink& link) {
    link.pose = link.bodyTransform();
    updateBounds(link);
}

void Physics::sortVolumes() {
    if (broadPhase_.ordered()) return;
    broadPhase_.sort([this](std::size_t a, std::size_t b) {
        std::swap(volumes_[a], volumes_[b]);
        volumes_[a]->slot = static_cast<std::uint32_t>(a);
        volumes_[b]->slot = static_cast<std::uint32_t>(b);
        layersListed_ = 0;
    });
}

void Physics::takeVolumeLayers() const {
    if (volumeLayersAt_ == engine_.layerChangeCount() && volumeLayerTableAt_ == layers_.revision()) return;
    for (const auto& volume : volumes_) takeLayer(*volume);
    volumeLayersAt_ = engine_.layerChangeCount();
    volumeLayerTableAt_ = layers_.revision();
    layersListed_ = 0;
}

void Physics::takeLayer(ColliderVolume& volume) const {
    volume.layer = volume.link->object->layer();
    volume.layerBit = PhysicsLayers::bit(volume.layer);
    volume.ignoredLayers = layers_.ignoredBy(volume.layer);
}

const std::vector<std::uint32_t>& Physics::boxesOnLayer(int layer) const {
    std::vector<std::uint32_t>& listed = boxesByLayer_[static_cast<std::size_t>(layer)];
    if ((layersListed_ & PhysicsLayers::bit(layer)) == 0) {
        listed.clear();
        for (std::size_t i = 0; i < volumes_.size(); ++i) {
            if (volumes_[i]->layer == layer) listed.push_back(static_cast<std::uint32_t>(i));
        }
        layersListed_ |= PhysicsLayers::bit(layer);
    }
    return listed;
}

// --- colliders -------------------------------------------------------------------------------

void Physics::attachCollider(Collider& collider) {
    if (collider.link_) return;
    collider.id_ = nextColliderId_++;
    BodyLink& link = linkFor(collider.gameObject());
    ++link.users;
    link.colliders.push_back(&collider);
    collider.link_ = &link;
}

void Physics::detachCollider(Collider& collider) {
    if (!collider.link_) return;
    destroyVolume(collider);
    BodyLink& link = *collider.link_;
    link.colliders.erase(std::find(link.colliders.begin(), link.colliders.end(), &collider));
    collider.link_ = nullptr;
    release(link);
}

void Physics::updateCollider(Collider& collider) {
    if (!collider.link_) return;
    const bool wanted = collider.enabled() && objectIsLive(collider.gameObject());
    if (wanted == collider.isLive()) return;
    if (wanted) {
        createVolume(collider);
    } else {
        destroyVolume(collider);
    }
}

void Physics::rebuildCollider(Collider& collider) {
    destroyVolume(collider);
    updateCollider(collider);
}

void Physics::createVolume(Collider& collider) {
    BodyLink& link = *collider.link_;
    auto volume = std::make_unique<ColliderVolume>();
    volume->collider = &collider;
    volume->id = collider.id_;
    volume->link = &link;
    takeLayer(*volume);
    volume->trigger = collider.isTrigger_;
    volume->object = link.object;
    const Vec3 scale = worldScale(collider.transform());
    const b2Vec2 center(collider.center_.x * scale.x, collider.center_.z * scale.z);
    if (collider.shape_ == Collider::Shape::Sphere) {
        volume->isCircle = true;
        volume->circle.m_p = center;
        volume->circle.m_radius = extent(collider.radius_) * std::max({scale.x, scale.y, scale.z, kMinExtent});
        volume->localCenter = volume->circle.m_p;
        volume->radius = volume->circle.m_radius;
    } else {
        volume->isCircle = false;
        volume->box.SetAsBox(extent(collider.size_.x * scale.x) * 0.5f, extent(collider.size_.z * scale.z) * 0.5f,
                             center, 0.0f);
    }
    volume->bornAt = pairs_.step();
    collider.volume_ = volume.get();
    volume->slot = static_cast<std::uint32_t>(volumes_.size());
    volumes_.push_back(std::move(volume));
    broadPhase_.push(collider.isTrigger_);  // its bounds follow with the pose below
    layersListed_ = 0;
    pairsCurrent_ = false;
    ++link.liveVolumes;
    findSoleVolume(link);
    link.turnsShapes = link.turnsShapes || turnsWithHeading(collider);
    link.syncedChanges = BodyLink::kUnsynced;
    visitNext(link);

    if (!collider.isTrigger_) {
        b2FixtureDef def;
        def.shape = &collider.volume_->shape();
        def.density = 0.0f;  // the Rigidbody's mass is applied below
        def.friction = 0.2f;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&collider);
        ensureBody(link);
        collider.volume_->fixture = link.body->CreateFixture(&def);
        if (++link.solidFixtures == 1 && link.isDynamic()) moveIntoBox2D(link);
    }
    const Rigidbody* carrier = collider.attachedRigidbody();
    collider.bodyKey_ = carrier ? &carrier->gameObject() : nullptr;
    collider.volume_->bodyKey = collider.bodyKey_;
    if (!link.isDynamic() || !link.posed) {
        syncPose(link, true);
    } else {
        updateBounds(link);
    }
    applyMass(link);
}

void Physics::destroyVolume(Collider& collider) {
    if (!collider.volume_) return;
    BodyLink& link = *collider.link_;
    if (collider.volume_->fixture) {
        link.body->DestroyFixture(collider.volume_->fixture);
        collider.volume_->fixture = nullptr;
        if (--link.solidFixtures == 0) leaveBox2D(link);
    }
    const std::size_t slot = collider.volume_->slot;
    broadPhase_.erase(slot);
    volumes_.erase(volumes_.begin() + static_cast<std::ptrdiff_t>(slot));
    for (std::size_t i = slot; i < volumes_.size(); ++i) volumes_[i]->slot = static_cast<std::uint32_t>(i);
    layersListed_ = 0;
    pairsCurrent_ = false;
    collider.volume_ = nullptr;
    --link.liveVolumes;
    findSoleVolume(link);
    link.turnsShapes = false;
    link.syncedChanges = BodyLink::kUnsynced;
    visitNext(link);
    for (const Collider* c : link.colliders) {
        if (c->volume_) link.turnsShapes = link.turnsShapes || turnsWithHeading(*c);
    }
    applyMass(link);
}

bool Physics::pairAllowed(const Collider& a, const Collider& b) const {
    if (&a.gameObject() == &b.gameObject()) return false;
    if (a.bodyKey_ && a.bodyKey_ == b.bodyKey_) return false;
    return !layers_.ignored(a.gameObject().layer(), b.gameObject().layer());
}

// --- rigidbodies -----------------------------------------------------------------------------

void Physics::attachRigidbody(Rigidbody& body) {
    BodyLink& link = linkFor(body.gameObject());
    if (link.rigidbody) return;  // a second Rigidbody on one object has no effect
    ++link.users;
    link.rigidbody = &body;
    link.forcesPending = true;  // forces may have been added before
    visitNext(link);
    link.kinematic = body.kinematic_;
    body.link_ = &link;
}

void Physics::detachRigidbody(Rigidbody& body) {
    if (!body.link_) return;
    BodyLink& link = *body.link_;
    link.rigidbody = nullptr;
    body.link_ = nullptr;
    refreshBody(link, false);
    release(link);
}

void Physics::rigidbodyEnabled(Rigidbody& body) {
    if (!body.link_) return;
    BodyLink& link = *body.link_;
    refreshBody(link, true);
    if (!link.isDynamic()) return;
    link.setLinearVelocity(b2Vec2(0.0f, 0.0f));
    link.setAngularVelocity(0.0f);
    body.tiltSpin_ = Vec2(0.0f);
    syncPose(link, true);
}

void Physics::rigidbodyChanged(Rigidbody& body) {
    if (!body.link_) return;
    body.link_->kinematic = body.kinematic_;
    refreshBody(*body.link_, true);
}

void Physics::forcesAdded(BodyLink& link) {
    link.forcesPending = true;
    visitNext(link);
}

// --- the frame -------------------------------------------------------------------------------

// Most links need nothing but a look each frame: what they may need is done out of the loop.
[[gnu::always_inline]] inline void Physics::syncLink(BodyLink& link) {
    // Switching off and on is announced (volumes follow at once); a destruction request or a move
    // under an inactive parent is not, so the volumes of an object that is no longer live are
    // checked, and so is every body that may be dynamic.
    if (link.liveVolumes > 0 && !objectIsLive(*link.object)) updateColliders(link);
    if (link.rigidbody && !link.kinematic && wantsDynamic(link) != link.isDynamic()) refreshBody(link, false);
    if (link.liveVolumes == 0 && !link.isDynamic()) return;
    if (link.object->layer() != link.filteredLayer) refilter(link);
    syncPose(link, false);
}

void Physics::updateColliders(BodyLink& link) {
    for (Collider* c : link.colliders) updateCollider(*c);
}

void Physics::refilter(BodyLink& link) {
    link.filteredLayer = link.object->layer();
    pairsCurrent_ = false;
    for (b2Fixture* f = link.solidFixtures > 0 ? link.body->GetFixtureList() : nullptr; f; f = f->GetNext()) {
        f->Refilter();
    }
}

template <class Visit>
void Physics::visitLinks(Visit visit) {
    // Changes that no one announces to the link may have reached any: then all are looked at. (A
    // move under a parent of other activity is a transform change; the children follow a parent.)
    const bool all =
        layerChangesSeen_ != engine_.layerChangeCount() || destroyRequestsSeen_ != engine_.destroyRequestCount();
    layerChangesSeen_ = engine_.layerChangeCount();
    destroyRequestsSeen_ = engine_.destroyRequestCount();
    for (std::size_t i = 0; i < links_.size(); ++i) {
        if (!all && visitNext_[i] == 0) continue;
        visitNext_[i] = 0;
        BodyLink& link = *links_[i];
        visit(link);
        // A moving body, or one whose pose follows a parent's, is looked at every frame.
        if (link.isDynamic() || link.forcesPending || link.object->transform().parent()) visitNext_[i] = 1;
    }
}

void Physics::syncTransforms() {
    visitLinks([this](BodyLink& link) { syncLink(link); });
    sortVolumes();
    takeVolumeLayers();
}

void Physics::applyPendingForces(BodyLink& link, float deltaTime) {
    Rigidbody* rb = link.rigidbody;
    if (!rb || !link.forcesPending) return;  // nothing pending: nothing to clear or apply
    link.forcesPending = false;
    const Vec3 force = rb->pendingForce_;
    const Vec3 torque = rb->pendingTorque_;
    rb->pendingForce_ = Vec3(0.0f);
    rb->pendingTorque_ = Vec3(0.0f);
    if (!link.isDynamic()) return;
    if (force != Vec3(0.0f)) {
        link.setLinearVelocity(link.linearVelocity() + (deltaTime / link.mass()) * plane::toPlane(force));
    }
    const float inertia = link.inertia();
    if (torque != Vec3(0.0f) && inertia > 0.0f) {
        const float perInertia = deltaTime / inertia;
        link.setAngularVelocity(link.angularVelocity() + perInertia * plane::planeAngle(torque.y));
        rb->tiltSpin_ += perInertia * Vec2(torque.x, torque.z);
        link.wake();
    }
}

int Physics::subStepCount(float deltaTime) const {
    int count = static_cast<int>(std::ceil(deltaTime / kMaxSubStep - 1e-3f));
    // ceil(steps) exceeds the count only when steps does: most bodies need no ceil at all.
    const auto atLeast = [&count](float steps) {
        if (steps > static_cast<float>(count)) count = std::max(count, static_cast<int>(std::ceil(steps)));
    };
    for (const BodyLink* link : dynamicLinks_) {
        atLeast(link->linearVelocity().Length() * deltaTime / kMaxTravelPerSubStep);
        atLeast(std::fabs(link->angularVelocity()) * deltaTime / kMaxTurnPerSubStep);
    }
    return std::clamp(count, 1, kMaxSubSteps);
}

void Physics::writeBack(BodyLink& link, float deltaTime) {
    Transform& t = link.object->transform();
    const b2Vec2 position = link.bodyTransform().p;
    if (!(position == link.syncedPosition)) {
        t.setPosition(plane::toWorld(position, t.position().y));
    }
    Quat rotation = t.rotation();
    bool turned = false;
    const float yawChange = plane::yawFromPlaneAngle(link.bodyAngle() - link.frameStartAngle);
    if (yawChange != 0.0f) {
        rotation = glm::angleAxis(yawChange, Vec3(0.0f, 1.0f, 0.0f)) * rotation;
        turned = true;
    }
    Rigidbody& rb = *link.rigidbody;
    const float tilt = glm::length(rb.tiltSpin_);
    if (tilt > 0.0f) {
        const Vec3 axis(rb.tiltSpin_.x / tilt, 0.0f, rb.tiltSpin_.y / tilt);
        rotation = glm::angleAxis(tilt * deltaTime, axis) * rotation;
        rb.tiltSpin_ *= 1.0f / (1.0f + deltaTime * rb.angularDamping_);
        turned = true;
    }
    if (turned) t.setRotation(rotation);
    link.syncedPosition = plane::toPlane(t.position());
    link.syncedYaw = link.headingOf(t.rotation());
    link.syncedChanges = t.changeCount();
    takeBodyPose(link);
}

void Physics::simulate(float deltaTime) {
    if (!(deltaTime > 0.0f) || !std::isfinite(deltaTime)) {  // time scale 0: frozen
        syncTransforms();
        return;
    }
    // One pass: each link follows its transform, then takes its pending forces (the volumes are
    // sorted once the step has moved the dynamic bodies too).
    sweptLinks_.clear();
    dynamicLinks_.clear();
    visitLinks([this, deltaTime](BodyLink& link) {
        syncLink(link);
        if (link.forcesPending) applyPendingForces(link, deltaTime);
        if (!link.isDynamic()) return;
        dynamicLinks_.push_back(&link);
        link.frameStartAngle = link.bodyAngle();
        if (link.rigidbody->bullet_ || link.hasTrigger()) {
            link.path.assign(1, link.bodyTransform().p);
            sweptLinks_.push_back(&link);
        }
    });

    const int subSteps = subStepCount(deltaTime);
    if (!dynamicLinks_.empty()) {  // without dynamic bodies nothing moves
        const float subStep = deltaTime / static_cast<float>(subSteps);
        // Box2D steps only when it holds a dynamic body (with solid volumes); the others touch
        // nothing, and stepPlaneBodies moves them as Box2D's step would.
        bool box2dMoves = false;
        planeBodies_.clear();
        for (BodyLink* link : dynamicLinks_) {
            if (link->movesInBox2D()) {
                box2dMoves = true;
            } else {
                planeBodies_.push_back(&link->motion);
            }
        }
        for (int i = 0; i < subSteps; ++i) {
            if (box2dMoves) world_->Step(subStep, kVelocityIterations, kPositionIterations);
            stepPlaneBodies(planeBodies_, subStep);
            for (BodyLink* link : sweptLinks_) link->path.push_back(link->bodyTransform().p);
        }
        for (BodyLink* link : dynamicLinks_) writeBack(*link, deltaTime);
    }
    sortVolumes();
    takeVolumeLayers();

    // A scene whose volumes all stand as they were has the pairs of the last step and nothing new
    // to report (as before the countdown ends and after the battle).
    if (pairsCurrent_ && sweptLinks_.empty() && pairsLayerRevision_ == layers_.revision()) return;
    pairsCurrent_ = true;  // from here on, until a volume changes (reports may change some)
    pairsLayerRevision_ = layers_.revision();
    pairs_.beginStep();
    events_.clear();
    findOverlaps();
    for (const BodyLink* link : sweptLinks_) sweep(*link, subSteps);
    reportNewPairs();
}

}  // namespace engine

// Box2D times every step and its phases with gettimeofday for a profile the game never reads: a
// tenth of a headless battle's physics went to those clock reads. The executable's definitions
// take the place of the library's (ELF symbol interposition), so its steps read no clock; the
// results of a step do not depend on the timer.
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.0f; }
