/*
 * Runs scale changes and alpha fades on one list of heap-held records, advanced by a per-frame
 * hook. Starting a tween appends a record and returns a handle that keeps only the system's
 * pointer and an id, so each later call looks the record up again. Cancelling just marks a record
 * as ended; the frame step alone erases marked ones, after its loop, which lets completion
 * callbacks start or cancel tweens while the list is being walked.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {
// Negative, NaN and infinite times all become 0, so a bad duration finishes at the first step
// instead of running forever.
float sanitizedSeconds(float seconds) { return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f; }
}  // namespace

// --- handle ----------------------------------------------------------------------------------

TweenHandle& TweenHandle::setEase(Ease ease) {
    if (auto* tween = owner_ ? owner_->find(id_) : nullptr) tween->ease = ease;
    return *this;
}

// The step subtracts the delay afresh each frame, so changing it on a tween already moving shifts
// its progress.
TweenHandle& TweenHandle::setDelay(float seconds) {
    if (auto* tween = owner_ ? owner_->find(id_) : nullptr) tween->delay = sanitizedSeconds(seconds);
    return *this;
}

TweenHandle& TweenHandle::setIgnoreTimeScale(bool ignore) {
    if (auto* tween = owner_ ? owner_->find(id_) : nullptr) tween->ignoreTimeScale = ignore;
    return *this;
}

TweenHandle& TweenHandle::setOnComplete(std::function<void()> callback) {
    if (auto* tween = owner_ ? owner_->find(id_) : nullptr) tween->onComplete = std::move(callback);
    return *this;
}

bool TweenHandle::isRunning() const { return owner_ && owner_->find(id_) != nullptr; }

// Only marks the record, since this may be called from a callback inside the step's loop. From
// then on find no longer returns it.
void TweenHandle::cancel() {
    if (auto* tween = owner_ ? owner_->find(id_) : nullptr) tween->ended = true;
}

// --- system ----------------------------------------------------------------------------------

Tweens::Tweens(Engine& engine) : engine_(engine) {
    // The hook holds a plain pointer to this object, which must stay at its address for as long as
    // the hook can run.
    engine_.addFrameHook(FramePhase::Tweens, [this] { step(); });
}

TweenHandle Tweens::startObjectTween(GameObject* target, Property property, const Vec3& to, float duration) {
    if (!target || target->isDestroyed()) return {};
    auto tween = std::make_unique<Tween>();
    tween->id = nextId_++;
    tween->property = property;
    tween->object = Ref<GameObject>(target);
    // Serves only to compare addresses in cancel and isTweening; whether the object still lives is
    // asked of the Ref.
    tween->objectKey = target;
    tween->to = to;
    tween->duration = sanitizedSeconds(duration);
    const std::uint64_t id = tween->id;
    tweens_.push_back(std::move(tween));
    return {this, id};
}

TweenHandle Tweens::scale(GameObject* target, const Vec3& to, float duration) {
    return startObjectTween(target, Property::Scale, to, duration);
}
TweenHandle Tweens::scaleX(GameObject* target, float to, float duration) {
    return startObjectTween(target, Property::ScaleX, Vec3(to), duration);
}
TweenHandle Tweens::scaleY(GameObject* target, float to, float duration) {
    return startObjectTween(target, Property::ScaleY, Vec3(to), duration);
}
TweenHandle Tweens::scaleZ(GameObject* target, float to, float duration) {
    return startObjectTween(target, Property::ScaleZ, Vec3(to), duration);
}

// Expects the target and its lifetime fields to be filled in by the caller, and completes the
// rest.
TweenHandle Tweens::startAlphaTween(Tween tween, float to, float duration) {
    tween.id = nextId_++;
    tween.property = Property::Alpha;
    tween.to = Vec3(to);
    tween.duration = sanitizedSeconds(duration);
    const std::uint64_t id = tween.id;
    tweens_.push_back(std::make_unique<Tween>(std::move(tween)));
    return {this, id};
}

TweenHandle Tweens::alpha(HasAlpha* target, float to, float duration) {
    if (!target) return {};
    Tween tween;
    tween.alphaTarget = target;
    if (auto* component = dynamic_cast<Component*>(target)) {
        if (component->isDestroyed()) return {};
        std::weak_ptr<Component> life = component->weak_from_this();
        if (!life.expired()) {  // a component not held by an object cannot be followed
            tween.alphaFollowed = true;
            tween.alphaComponent = component;
            // A weak pointer, so a running fade does not keep its component alive.
            tween.alphaLife = std::weak_ptr<const void>(life.lock());
        }
    }
    return startAlphaTween(std::move(tween), to, duration);
}

TweenHandle Tweens::alpha(const std::shared_ptr<HasAlpha>& target, float to, float duration) {
    if (!target) return {};
    Tween tween;
    tween.alphaTarget = target.get();
    tween.alphaFollowed = true;
    // A component can be marked destroyed while someone still shares it, so targetAlive needs this
    // pointer besides the weak one.
    tween.alphaComponent = dynamic_cast<const Component*>(target.get());
    tween.alphaLife = std::weak_ptr<const void>(target);
    return startAlphaTween(std::move(tween), to, duration);
}

// Returns null for an ended tween even while its record is still listed. Ids start at 1, so the 0
// of an empty handle matches nothing.
Tweens::Tween* Tweens::find(std::uint64_t id) {
    // Handles are mostly used right after the start: look from the newest.
    for (auto it = tweens_.rbegin(); it != tweens_.rend(); ++it) {
        if ((*it)->id == id) return (*it)->ended ? nullptr : it->get();
    }
    return nullptr;
}

const Tweens::Tween* Tweens::find(std::uint64_t id) const { return const_cast<Tweens*>(this)->find(id); }

// Ends scale tweens only; fades of the object's components run on and need the other overload.
void Tweens::cancel(const GameObject* target) {
    if (!target) return;
    for (auto& tween : tweens_) {
        if (tween->property != Property::Alpha && tween->objectKey == target) tween->ended = true;
    }
}

void Tweens::cancel(const HasAlpha* target) {
    if (!target) return;
    for (auto& tween : tweens_) {
        if (tween->property == Property::Alpha && tween->alphaTarget == target) tween->ended = true;
    }
}

void Tweens::cancelAll() {
    for (auto& tween : tweens_) tween->ended = true;
}

// A tween still waiting out its delay counts. Liveness is checked too, because a tween whose
// target is gone is marked ended only at the next step.
bool Tweens::isTweening(const GameObject* target) const {
    return target && std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& tween) {
               return !tween->ended && tween->property != Property::Alpha && tween->objectKey == target &&
                      targetAlive(*tween);
           });
}

bool Tweens::isTweening(const HasAlpha* target) const {
    return target && std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& tween) {
               return !tween->ended && tween->property == Property::Alpha && tween->alphaTarget == target &&
                      targetAlive(*tween);
           });
}

std::size_t Tweens::activeCount() const {
    return static_cast<std::size_t>(std::count_if(
        tweens_.begin(), tweens_.end(), [&](const auto& tween) { return !tween->ended && targetAlive(*tween); }));
}

bool Tweens::targetAlive(const Tween& tween) const {
    if (tween.property != Property::Alpha) return tween.object.get() != nullptr;
    // Without anything to follow, the target is taken to be alive; the caller must cancel the fade
    // before destroying it.
    if (!tween.alphaFollowed) return true;
    const auto life = tween.alphaLife.lock();
    // The lock is tested first, so the raw component pointer is not touched once its owner has let
    // go.
    return life && !(tween.alphaComponent && tween.alphaComponent->isDestroyed());
}

Vec3 Tweens::read(const Tween& tween) const {
    if (tween.property == Property::Alpha) return Vec3(tween.alphaTarget->alpha());
    return tween.object->transform().localScale();
}

// Call only after targetAlive has passed, as with read: both dereference the target unchecked.
void Tweens::write(Tween& tween, const Vec3& value) const {
    if (tween.property == Property::Alpha) {
        tween.alphaTarget->setAlpha(value.x);
        return;
    }
    Transform& transform = tween.object->transform();
    // Starts from the current scale, not a stored one, so axes written by other tweens this frame
    // are kept.
    Vec3 scale = transform.localScale();
    switch (tween.property) {
        case Property::Scale: scale = value; break;
        case Property::ScaleX: scale.x = value.x; break;
        case Property::ScaleY: scale.y = value.y; break;
        case Property::ScaleZ: scale.z = value.z; break;
        case Property::Alpha: break;
    }
    transform.setLocalScale(scale);
}

void Tweens::step() {
    const double scaled = engine_.time().deltaTime();
    const double unscaled = engine_.time().unscaledDeltaTime();
    // Tweens started by onComplete callbacks wait for the next frame.
    const std::size_t count = tweens_.size();
    // Goes by index because a callback may append and move the vector's storage; the records
    // themselves stay put behind their unique_ptr.
    for (std::size_t i = 0; i < count; ++i) {
        Tween& tween = *tweens_[i];
        if (tween.ended) continue;
        if (!targetAlive(tween)) {
            tween.ended = true;
            continue;
        }
        tween.elapsed += tween.ignoreTimeScale ? unscaled : scaled;
        // Time past the delay counts towards progress: with delay 0.5, duration 0.25 and elapsed
        // 0.625, active is 0.125 and progress 0.5.
        const double active = tween.elapsed - static_cast<double>(tween.delay);
        if (active < 0.0) continue;
        if (!tween.started) {
            tween.started = true;
            // Read this late, the start value includes whatever earlier tweens or other code did
            // to the target during the delay.
            tween.from = read(tween);
        }
        const bool done = tween.duration <= 0.0f || active >= static_cast<double>(tween.duration);
        if (done) {
            write(tween, tween.to);
            // Set before the callback runs, so inside it isRunning is already false and the
            // handle's setters do nothing.
            tween.ended = true;
            if (tween.onComplete) {
                const std::function<void()> callback = std::move(tween.onComplete);
                callback();  // may start, cancel or destroy anything; `tween` is not touched again
            }
            continue;
        }
        const float progress = static_cast<float>(active / static_cast<double>(tween.duration));
        const float eased = evaluateEase(tween.ease, progress);
        // The eased share may exceed 1: BackOut at progress 0.5 gives about 1.088, so a scale
        // going from 0 to 2 is written as about 2.175. A fade can likewise pass its end value to
        // setAlpha.
        write(tween, tween.from + (tween.to - tween.from) * eased);
    }
    // Keeps the order of the remaining tweens, so where two write the same value, the later
    // started still wins.
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& tween) { return tween->ended; }),
                  tweens_.end());
}

}  // namespace engine
