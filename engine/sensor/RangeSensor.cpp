#include "engine/sensor/RangeSensor.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

const Transform* rootOf(const Transform& transform) {
    const Transform* t = &transform;
    while (t->parent()) t = t->parent();
    return t;
}

bool isLive(const GameObject& object) { return !object.destroyRequested() && object.activeInHierarchy(); }

// Slack for game time summed frame by frame (15 frames of 1/60 s make 0.25 s).
constexpr float kIntervalSlack = 1e-5f;

}  // namespace

void RangeSensor::Awake() {
    physics_ = &engine().system<Physics>();
    time_ = &engine().time();
}

void RangeSensor::OnEnable() {
    detected_.clear();
    sinceLastPulse_ = 0.0f;
}

void RangeSensor::OnDisable() {
    detected_.clear();
    sinceLastPulse_ = 0.0f;
}

void RangeSensor::Update() {
    switch (pulseMode) {
        case PulseMode::EachFrame: pulse(); break;
        case PulseMode::FixedInterval:
            sinceLastPulse_ += time_->deltaTime();
            if (sinceLastPulse_ + kIntervalSlack >= pulseInterval) {
                sinceLastPulse_ = pulseInterval > 0.0f ? std::max(0.0f, sinceLastPulse_ - pulseInterval) : 0.0f;
                if (sinceLastPulse_ >= pulseInterval) sinceLastPulse_ = 0.0f;  // no catching up
                pulse();
            }
            break;
        case PulseMode::Manual: break;
    }
}

bool RangeSensor::stillDetected(const GameObject& object) const {
    return isLive(object) && (detectsOnLayers & PhysicsLayers::bit(object.layer())) != 0;
}

// The entry of an object seen at the last scan, if it is still the same object.
const RangeSensor::Seen* RangeSensor::find(const GameObject* object) const {
    for (const Seen& seen : detected_) {
        if (seen.object == object) return seen.alive.get() == object ? &seen : nullptr;
    }
    return nullptr;
}

// Keeps the first occurrence of each object, in order. Objects rarely carry two detected
// colliders: a long list is first checked for repeats through a sorted copy, a short one is
// cheaper to sift at once.
void RangeSensor::dropRepeats(std::vector<GameObject*>& objects) {
    constexpr std::size_t kSortFrom = 24;
    if (objects.size() < 2) return;
    if (objects.size() >= kSortFrom) {
        sorted_.assign(objects.begin(), objects.end());
        std::sort(sorted_.begin(), sorted_.end());
        if (std::adjacent_find(sorted_.begin(), sorted_.end()) == sorted_.end()) return;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (std::find(objects.begin(), objects.begin() + static_cast<std::ptrdiff_t>(kept), objects[i]) ==
            objects.begin() + static_cast<std::ptrdiff_t>(kept)) {
            objects[kept++] = objects[i];
        }
    }
    objects.resize(kept);
}

// The entry of `object` in detected_ (searched from `from` on, wrapping round), or npos. Each
// object is in detected_ once, so any starting point finds the same entry; scans meet their
// objects in much the same order, so starting after the last match usually finds it at once.
std::size_t RangeSensor::entryOf(const GameObject* object, std::size_t from) const {
    const std::size_t n = detected_.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = from + k < n ? from + k : from + k - n;
        if (detected_[i].object == object) return i;
    }
    return kNoEntry;
}

void RangeSensor::pulse() {
    if (!physics_ || !isActiveAndEnabled() || gameObject().destroyRequested()) return;
    physics_->overlapCircleColliders(transform().position(), sensorRange, detectsOnLayers, found_);
    const Transform* ownRoot = rootOf(transform());

    now_.clear();
    for (const Collider* c : found_) {
        GameObject* object = &c->gameObject();
        if (detectionMode == DetectionMode::RigidBodies) {
            const Rigidbody* body = c->attachedRigidbody();
            if (!body) continue;
            object = &body->gameObject();
            if (!isLive(*object)) continue;
        }
        if (rootOf(object->transform()) == ownRoot) continue;
        now_.push_back(object);
    }
    found_.clear();
    dropRepeats(now_);

    std::vector<Ref<GameObject>> newcomers;
    next_.clear();
    std::size_t cursor = 0;
    for (GameObject* object : now_) {
        const std::size_t i = entryOf(object, cursor);
        // An entry is matched at most once (now_ holds each object once), so it may be moved from.
        if (i != kNoEntry && detected_[i].alive.get() == object && stillDetected(*object)) {
            next_.push_back(std::move(detected_[i]));
            cursor = i + 1 < detected_.size() ? i + 1 : 0;
        } else {
            next_.push_back(Seen{object, Ref<GameObject>(object)});
            newcomers.push_back(next_.back().alive);
        }
    }
    detected_.swap(next_);
    next_.clear();

    if (!onDetected || newcomers.empty()) return;
    const auto keepSelf = gameObject().sharedAs<GameObject>();  // callbacks may even replace the scene
    const DetectionCallback callback = onDetected;
    for (const Ref<GameObject>& ref : newcomers) {
        if (!isActiveAndEnabled() || gameObject().isDestroyed()) return;
        GameObject* object = ref.get();
        if (object && stillDetected(*object)) callback(object, this);
    }
}

std::vector<GameObject*> RangeSensor::getDetected() const {
    std::vector<GameObject*> result;
    if (!isActiveAndEnabled()) return result;
    result.reserve(detected_.size());
    for (const Seen& seen : detected_) {
        GameObject* object = seen.alive.get();
        if (object && stillDetected(*object)) result.push_back(object);
    }
    return result;
}

bool RangeSensor::isDetected(const GameObject* object) const {
    if (!object || !isActiveAndEnabled()) return false;
    const Seen* seen = find(object);
    return seen && stillDetected(*object);
}

}  // namespace engine
