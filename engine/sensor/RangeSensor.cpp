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

}  // namespace

void RangeSensor::Awake() {
    physics_ = &engine().system<Physics>();
    time_ = &engine().time();
}

void RangeSensor::OnEnable() {
    detected_.clear();
    restartInterval();
}

void RangeSensor::OnDisable() {
    detected_.clear();
    restartInterval();
}

void RangeSensor::restartInterval() {
    sinceLastPulse_ = 0.0f;
    stopSkipping();
}

void RangeSensor::setPulseMode(PulseMode mode) {
    if (mode == pulseMode_) return;
    addSkippedFrames(sinceLastPulse_);  // the frames so far ran under the old mode
    pulseMode_ = mode;
}

void RangeSensor::setPulseInterval(float seconds) {
    addSkippedFrames(sinceLastPulse_);  // the frames so far were measured against the old interval
    pulseInterval_ = seconds;
}

void RangeSensor::Update() {
    switch (pulseMode_) {
        case PulseMode::EachFrame: pulse(); break;
        case PulseMode::FixedInterval: {
            addSkippedFrames(sinceLastPulse_);
            const float frame = time_->deltaTime();
            sinceLastPulse_ += frame;
            if (pulseDue(sinceLastPulse_)) {
                sinceLastPulse_ = pulseInterval_ > 0.0f ? std::max(0.0f, sinceLastPulse_ - pulseInterval_) : 0.0f;
                if (sinceLastPulse_ >= pulseInterval_) sinceLastPulse_ = 0.0f;  // no catching up
                pulse();
            }
            if (pulseMode_ == PulseMode::FixedInterval && isActiveAndEnabled()) {
                skipUpdatesUntilDue(sinceLastPulse_, frame, [this](float since) { return pulseDue(since); });
            }
            break;
        }
        case PulseMode::Manual: break;
    }
}

bool RangeSensor::stillDetected(const GameObject& object) const {
    return isLive(object) && (detectsOnLayers & PhysicsLayers::bit(object.layer())) != 0;
}

// The index in detected_ of an object seen at the last scan if it is still the same object, else
// detected_.size(). Each object is listed once, so the search may begin anywhere (`from`, where the
// next one usually is) and wrap.
std::size_t RangeSensor::find(const GameObject* object, std::size_t& from) const {
    const std::size_t count = detected_.size();
    for (std::size_t k = 0, i = from; k < count; ++k, i = i + 1 == count ? 0 : i + 1) {
        const Seen& seen = detected_[i];
        if (seen.object != object) continue;
        from = i + 1 == count ? 0 : i + 1;
        return seen.alive.get() == object ? i : count;
    }
    return count;
}

bool RangeSensor::foundAsDetected() const {
    if (now_.size() != detected_.size()) return false;
    for (std::size_t i = 0; i < now_.size(); ++i) {
        const Seen& seen = detected_[i];
        GameObject* object = now_[i];
        if (seen.object != object || seen.alive.get() != object || !stillDetected(*object)) return false;
    }
    return true;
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
        if (std::find(now_.begin(), now_.end(), object) == now_.end()) now_.push_back(object);
    }
    found_.clear();
    if (foundAsDetected()) return;  // the usual scan: the same objects, in the same order

    // The scratch is taken for this scan: a detection callback may scan again.
    std::vector<Ref<GameObject>> newcomers = std::move(newcomers_);
    newcomers.clear();
    next_.clear();
    std::size_t from = 0;  // the objects found again come mostly in the order they were seen
    for (GameObject* object : now_) {
        const std::size_t before = find(object, from);
        if (before < detected_.size() && stillDetected(*object)) {
            next_.push_back(std::move(detected_[before]));
        } else {
            next_.push_back(Seen{object, Ref<GameObject>(object)});
            newcomers.push_back(next_.back().alive);
        }
    }
    detected_.swap(next_);
    next_.clear();

    if (!onDetected || newcomers.empty()) {
        newcomers_ = std::move(newcomers);  // its storage serves the next scan
        return;
    }
    const auto keepSelf = gameObject().sharedAs<GameObject>();  // callbacks may even replace the scene
    reportNewcomers(newcomers);
    newcomers.clear();
    newcomers_ = std::move(newcomers);
}

void RangeSensor::reportNewcomers(const std::vector<Ref<GameObject>>& newcomers) {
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
    std::size_t from = 0;
    return find(object, from) < detected_.size() && stillDetected(*object);
}

}  // namespace engine
