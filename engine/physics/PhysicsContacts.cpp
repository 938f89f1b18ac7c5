// Trigger overlaps, sweeps of fast bodies, their reports, and the overlap queries, all on the
// physics system's own list of live volumes (sorted by left edge at each sync, for a
// sort-and-sweep and windowed queries).

#include <algorithm>
#include <bit>
#include <cmath>

#include <box2d/b2_distance.h>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

Physics::Touch Physics::makeTouch(Collider& a, Collider& b, float time, bool atEnd) {
    Touch touch;
    touch.key = pairKey(a.id(), b.id());
    touch.time = time;
    touch.overlapsAtEnd = atEnd;
    touch.low = a.id() < b.id() ? &a : &b;
    touch.high = a.id() < b.id() ? &b : &a;
    return touch;
}

std::size_t Physics::firstReaching(float x) const { return broadPhase_.firstReaching(x); }

std::size_t Physics::firstReaching(const std::vector<std::uint32_t>& sorted, float x) const {
    return broadPhase_.firstReaching(sorted, x);
}

void Physics::findOverlaps() {
    sortVolumes();
    const std::span<const BoundsSweep::IndexPair> candidates = broadPhase_.findPairs();
    takeVolumeLayers();
    for (const BoundsSweep::IndexPair pair : candidates) {
        const ColliderVolume& a = *volumes_[pair.first];
        const ColliderVolume& b = *volumes_[pair.second];
        if (!pairAllowed(a, b) || !volumesOverlap(a, b)) continue;
        const std::uint64_t key = pairKey(a.id, b.id);
        const bool before = pairs_.see(key) && bothInLastStep(a, b);
        if (!before) events_.push_back(makeTouch(*a.collider, *b.collider, 1.0f, true));
    }
}

// Casts each volume of a fast body along every sub-step of its path against everything in reach,
// at the others' end-of-frame poses (right after findOverlaps, whose broad phase holds them).
void Physics::sweep(const BodyLink& link, int subSteps) {
    const b2Rot heading = link.pose.q;
    const float share = 1.0f / static_cast<float>(subSteps);
    for (std::size_t k = 0; k + 1 < link.path.size(); ++k) {
        const b2Transform start(link.path[k], heading);
        const b2Transform end(link.path[k + 1], heading);
        const b2Vec2 travel = end.p - start.p;
        if (travel.LengthSquared() <= 1e-12f) continue;
        for (Collider* moving : link.colliders) {
            if (!moving->volume_) continue;
            const ColliderVolume& volume = *moving->volume_;
            const b2Shape& shape = volume.shape();
            b2AABB reach = volume.boundsAt(start);
            reach.Combine(volume.boundsAt(end));
            // Solid pairs are Box2D's.
            broadPhase_.findOverlapping(reach.lowerBound.x, reach.lowerBound.y, reach.upperBound.x, reach.upperBound.y,
                                        moving->isTrigger_, firstReaching(reach.lowerBound.x), reached_);
            for (const std::uint32_t i : reached_) {
                const ColliderVolume* candidate = volumes_[i].get();
                Collider& other = *candidate->collider;
                if (!pairAllowed(volume, *candidate)) continue;
                float fraction = 0.0f;
                if (!shapesOverlap(shape, start, candidate->shape(), candidate->pose())) {
                    b2ShapeCastInput input;
                    input.proxyA.Set(&candidate->shape(), 0);
                    input.proxyB.Set(&shape, 0);
                    input.transformA = candidate->pose();
                    input.transformB = start;
                    input.translationB = travel;
                    b2ShapeCastOutput output;
                    if (!b2ShapeCast(&output, &input)) continue;
                    fraction = std::clamp(output.lambda, 0.0f, 1.0f);
                }
                const float time = (static_cast<float>(k) + fraction) * share;
                if (!pairs_.sawBefore(pairKey(moving->id(), other.id())) ||
                    !bothInLastStep(*moving->volume_, *candidate)) {
                    events_.push_back(makeTouch(*moving, other, time, false));
                }
            }
        }
    }
}

void Physics::reportNewPairs() {
    // Of the touches of pairs that did not overlap before, one per pair: the earliest (most touches
    // are of pairs that go on overlapping, so only the few new ones were kept).
    if (events_.empty()) return;

    std::sort(events_.begin(), events_.end(),
              [](const Touch& a, const Touch& b) { return a.key != b.key ? a.key < b.key : a.time < b.time; });
    events_.erase(
        std::unique(events_.begin(), events_.end(), [](const Touch& a, const Touch& b) { return a.key == b.key; }),
        events_.end());
    std::sort(events_.begin(), events_.end(),
              [](const Touch& a, const Touch& b) { return a.time != b.time ? a.time < b.time : a.key < b.key; });
    // Reports may switch objects off, destroy them or even replace the scene: keep every object
    // of this step's reports alive until all are delivered.
    std::vector<Touch> events;
    events.swap(events_);
    std::vector<std::shared_ptr<GameObject>> keepAlive;
    keepAlive.reserve(events.size() * 2);
    for (const Touch& e : events) {
        keepAlive.push_back(e.low->gameObject().sharedAs<GameObject>());
        keepAlive.push_back(e.high->gameObject().sharedAs<GameObject>());
    }
    for (const Touch& e : events) {
        if (e.low->isTrigger_) notify(*e.low, *e.high);
        if (e.high->isTrigger_) notify(*e.high, *e.low);
    }
    events.clear();
    if (events_.capacity() < events.capacity()) events_.swap(events);
}

void Physics::notify(Collider& trigger, Collider& other) {
    if (!trigger.isLive() || !other.isLive()) return;
    GameObject& target = trigger.gameObject();
    GameObject& visitor = other.gameObject();
    if (!objectIsLive(target) || !objectIsLive(visitor)) return;
    // The components present now: the first `count` (handlers may only add more; the caller keeps
    // the object alive).
    const std::size_t count = target.components().size();
    for (std::size_t i = 0; i < count; ++i) target.components()[i]->OnTriggerEnter(visitor);
}

void Physics::overlapCircleColliders(const Vec3& center, float radius, LayerMask layerMask,
                                     std::vector<Collider*>& out) const {
    out.clear();
    if (!(radius > 0.0f) || !std::isfinite(radius) || !std::isfinite(center.x) || !std::isfinite(center.z)) return;
    b2CircleShape circle;
    circle.m_p.Set(center.x, center.z);
    circle.m_radius = radius;
    b2Transform identity;
    identity.SetIdentity();
    b2AABB reach;
    reach.lowerBound.Set(center.x - radius, center.z - radius);
    reach.upperBound.Set(center.x + radius, center.z + radius);
    const auto accept = [&](const ColliderVolume& volume) {
        const GameObject& object = *volume.object;
        if ((layerMask & PhysicsLayers::bit(object.layer())) == 0 || !objectIsLive(object)) return;
        bool overlaps;
        if (volume.isCircle) {  // shapesOverlap of two circles, the volume's centre at hand
            const b2Vec2 d = circle.m_p - volume.worldCenter;
            const float r = circle.m_radius + volume.radius;
            overlaps = d.LengthSquared() < r * r;
        } else {
            overlaps = shapesOverlap(circle, identity, volume.shape(), volume.pose());
        }
        if (overlaps) out.push_back(volume.collider);
    };
    const auto meets = [&](std::size_t i) {
        return broadPhase_.meets(i, reach.lowerBound.x, reach.lowerBound.y, reach.upperBound.x, reach.upperBound.y);
    };
    if (broadPhase_.ordered()) {
        // Only the masked layers' volumes are looked at (their layers taken again when an object
        // changed layer since).
        takeVolumeLayers();
        for (LayerMask left = layerMask; left != 0; left &= left - 1) {
            const std::vector<std::uint32_t>& sorted = boxesOnLayer(std::countr_zero(left));
            for (std::size_t k = firstReaching(sorted, reach.lowerBound.x); k < sorted.size(); ++k) {
                if (broadPhase_.lowX(sorted[k]) > reach.upperBound.x) break;
                if (meets(sorted[k])) accept(*volumes_[sorted[k]]);
            }
        }
    } else {
        for (std::size_t i = 0; i < volumes_.size(); ++i) {
            if (meets(i)) accept(*volumes_[i]);
        }
    }
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->id() < b->id(); });
}

std::size_t Physics::overlappingPairCount() const {
    // The pairs of volumes that took part and are still live (reports may have switched some off).
    std::vector<std::uint32_t> live;
    for (const auto& volume : volumes_) {
        if (volume->bornAt < pairs_.step()) live.push_back(volume->id);
    }
    std::sort(live.begin(), live.end());
    return pairs_.countSeen([&live](std::uint64_t key) {
        return std::binary_search(live.begin(), live.end(), static_cast<std::uint32_t>(key >> 32)) &&
               std::binary_search(live.begin(), live.end(), static_cast<std::uint32_t>(key));
    });
}

std::vector<GameObject*> Physics::overlapCircle(const Vec3& center, float radius, LayerMask layerMask) const {
    std::vector<Collider*> colliders;
    overlapCircleColliders(center, radius, layerMask, colliders);
    std::vector<GameObject*> objects;
    for (const Collider* c : colliders) {
        GameObject* object = &c->gameObject();
        if (std::find(objects.begin(), objects.end(), object) == objects.end()) objects.push_back(object);
    }
    return objects;
}

}  // namespace engine
