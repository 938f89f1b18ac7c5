#pragma once
// The tween system: scale, single-axis scale and alpha fades, stepped once per frame in
// FramePhase::Tweens, in the order the tweens were started.
//
//   engine.system<Tweens>().scaleY(panel, 1.0f, 0.2f).setEase(Ease::BackOut).setIgnoreTimeScale();
//
// A tween counts its delay and duration from the frame it was started in (that frame's Tweens phase
// already advances it), takes its start value from the target when its delay is over, and on its
// last step sets the end value exactly and then calls its onComplete callback once. A duration of 0
// sets the end value at the first step. Scale tweens write the object's local scale; a single-axis
// tween leaves the other two axes alone, so tweens of different axes combine. A tween whose target
// is destroyed ends without calling onComplete; so does a cancelled one. Tweens of the same target
// and value do not replace each other: cancel the old one first if that is wanted.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Easing.h"
#include "engine/tween/HasAlpha.h"

namespace engine {

class Component;
class Engine;
class GameObject;
class Tweens;

// Names a started tween; the setters are meant for the moment it is started and do nothing once
// it has ended (or for an empty handle, returned when the target was null).
class TweenHandle {
public:
    TweenHandle() = default;

    TweenHandle& setEase(Ease ease);
    TweenHandle& setDelay(float seconds);
    // Count the delay and duration in real time, so the tween runs while the time scale is 0.
    TweenHandle& setIgnoreTimeScale(bool ignore = true);
    TweenHandle& setOnComplete(std::function<void()> callback);

    bool isRunning() const;
    void cancel();
    std::uint64_t id() const { return id_; }

private:
    friend class Tweens;
    TweenHandle(Tweens* owner, std::uint64_t id) : owner_(owner), id_(id) {}

    Tweens* owner_ = nullptr;
    std::uint64_t id_ = 0;
};

class Tweens {
public:
    explicit Tweens(Engine& engine);
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    TweenHandle scale(GameObject* target, const Vec3& to, float duration);
    TweenHandle scaleX(GameObject* target, float to, float duration);
    TweenHandle scaleY(GameObject* target, float to, float duration);
    TweenHandle scaleZ(GameObject* target, float to, float duration);
    // A target that is a Component (a UI image or label) is followed: the tween ends when the
    // component is destroyed. Any other target must outlive the tween or have it cancelled; a
    // target held by shared_ptr is followed through it.
    TweenHandle alpha(HasAlpha* target, float to, float duration);
    TweenHandle alpha(const std::shared_ptr<HasAlpha>& target, float to, float duration);

    // Ends the tweens without calling their onComplete.
    void cancel(const GameObject* target);
    void cancel(const HasAlpha* target);
    void cancelAll();
    bool isTweening(const GameObject* target) const;
    bool isTweening(const HasAlpha* target) const;
    std::size_t activeCount() const;

private:
    friend class TweenHandle;

    enum class Property { Scale, ScaleX, ScaleY, ScaleZ, Alpha };

    struct Tween {
        std::uint64_t id = 0;
        Property property = Property::Scale;
        Ref<GameObject> object;
        const GameObject* objectKey = nullptr;
        HasAlpha* alphaTarget = nullptr;
        std::weak_ptr<const void> alphaLife;  // what keeps the alpha target, if it is followed
        const Component* alphaComponent = nullptr;
        bool alphaFollowed = false;
        Vec3 from{0.0f};
        Vec3 to{0.0f};
        float duration = 0.0f;
        float delay = 0.0f;
        Ease ease = Ease::Linear;
        bool ignoreTimeScale = false;
        std::function<void()> onComplete;
        double elapsed = 0.0;
        bool started = false;
        bool ended = false;
    };

    TweenHandle startObjectTween(GameObject* target, Property property, const Vec3& to, float duration);
    TweenHandle startAlphaTween(Tween tween, float to, float duration);
    Tween* find(std::uint64_t id);
    const Tween* find(std::uint64_t id) const;
    bool targetAlive(const Tween& tween) const;
    Vec3 read(const Tween& tween) const;
    void write(Tween& tween, const Vec3& value) const;
    void step();

    Engine& engine_;
    std::vector<std::unique_ptr<Tween>> tweens_;  // in start order
    std::uint64_t nextId_ = 1;
};

}  // namespace engine
