#pragma once
// A component attached to a scene object. Behaviours override the life-cycle notifications they
// need; the engine calls them in its order:
//   Awake      when the object is created (after its whole template is built), or when it first
//              becomes active;
//   OnEnable   after Awake, and each time the component or its object becomes enabled/active;
//   Start      once, at the start of the first frame in which the component is active and enabled;
//   Update / LateUpdate   every frame while active and enabled;
//   OnDisable / OnDestroy  when deactivated / destroyed (destruction completes at the end of frame);
//   OnApplicationQuit      when the engine shuts down, before everything is destroyed.
//   OnTriggerEnter         another object entered one of this object's trigger volumes.

#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Message.h"

namespace engine {

class Engine;
class GameObject;
class Transform;

class Component : public std::enable_shared_from_this<Component> {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool isDestroyed() const;

    // Delivers a message to this component; false when it has no handler for it.
    bool receiveMessage(MessageId message, const MessageArg& arg);

    template <class T>
    std::shared_ptr<T> sharedAs() {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions only tell the engine that this component has no per-frame work, so it is
    // not called again; overrides are called every frame.
    virtual void Update() { wantsUpdate_ = false; }
    virtual void LateUpdate() { wantsLateUpdate_ = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    // Another object's collider entered a trigger volume of this object (delivered after the
    // physics step that found the contact).
    virtual void OnTriggerEnter(GameObject& other) { (void)other; }

protected:
    Component() = default;

    // Leaves the per-frame Update calls until resumeUpdate(): for a component whose Update has
    // nothing to do in its present state. Resumed during a frame's pass at a place the pass has not
    // reached yet, it is called in that pass, as if it had never left.
    void suspendUpdate() {
        if (skipping_) endSkip();
        wantsUpdate_ = false;
    }
    void resumeUpdate();

    // For a timer that adds the frame time to `sum` at every Update and acts once `due(sum)`, from
    // within its Update: leaves the component out of the coming frames' Update calls in which it
    // would not be due, as long as the frames keep the length `frameTime` (a frame of another length
    // calls it as usual; frames of 0, a stopped clock, never make it due). The frames left out are
    // counted, not lost: addSkippedFrames() adds them to the sum. Once due, a growing sum stays due.
    template <class Due>
    void skipUpdatesUntilDue(float sum, float frameTime, Due due) {
        std::uint32_t quiet = 0;
        float end = sum;  // after the quiet frames
        if (frameTime == 0.0f) {
            if (!due(sum)) quiet = kMaxSkippedUpdates;
        } else if (frameTime > 0.0f) {
            // A timer mostly starts again from the sum it started from last time: the same
            // additions reach the same end, which two looks confirm (a sum that is due stays due).
            const QuietRun& last = lastQuietRun_;
            if (sum == last.start && frameTime == last.frameTime && !due(last.end) &&
                (last.frames == kMaxSkippedUpdates || due(last.end + frameTime))) {
                quiet = last.frames;
                end = last.end;
            } else {
                for (float next = end + frameTime; quiet < kMaxSkippedUpdates && !due(next); next += frameTime) {
                    end = next;
                    ++quiet;
                }
                lastQuietRun_ = QuietRun{sum, frameTime, end, quiet};
            }
        }
        if (quiet > 0) skipUpdates(quiet, frameTime, sum, end);
    }
    // Adds the frame time of each Update call left out so far to `sum`, in order, and calls Update
    // again from the next frame on.
    void addSkippedFrames(float& sum);
    // Calls Update again from the next frame on and forgets the frames left out (the timer restarts).
    void stopSkipping();

    // Asks for switchedOff() calls: for a system that keeps its own list of components to visit
    // and wants to look at their state only when it may have changed.
    void watchSwitchOff() { watchesSwitchOff_ = true; }
    // For components that asked: the component may no longer be enabled and active. Called on
    // every such change (disabled, or its object left the active hierarchy: deactivated, an
    // ancestor deactivated, moved under an inactive parent), awake or not; it only takes note,
    // the handler must not change the scene.
    virtual void switchedOff() {}

    // Registers the operation a named message (or animation event) calls, in place of any
    // registered before for that name; the operation takes the message's argument or nothing.
    void onMessage(std::string_view name, MessageHandler handler);
    template <class Handler>
    requires std::invocable<Handler&>
    void onMessage(std::string_view name, Handler handler) {
        onMessage(name, MessageHandler([handler = std::move(handler)](const MessageArg&) mutable { handler(); }));
    }

private:
    friend class GameObject;
    friend class Engine;
    friend class BehaviourList;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false;  // OnEnable delivered and OnDisable not yet
    bool wantsUpdate_ = true;
    bool wantsLateUpdate_ = true;
    bool inUpdates_ = false;  // listed for Update / LateUpdate calls (BehaviourList)
    bool inLateUpdates_ = false;
    bool watchesSwitchOff_ = false;
    std::uint64_t startOrder_ = 0;  // the engine's count of started components when this one started
    static constexpr std::uint32_t kMaxSkippedUpdates = 4096;
    // `start` and `end`: the timer's sum before and after all `calls` frames of the skip.
    void skipUpdates(std::uint32_t calls, float frameTime, float start, float end);
    void endSkip();
    bool skipping_ = false;             // left out of the Update calls for now (BehaviourList)
    std::uint32_t updatesSkipped_ = 0;  // Update calls left out, not yet added by addSkippedFrames()
    float skipFrameTime_ = 0.0f;
    // The skip as planned, to add all its frames at once when it ran to its end.
    std::uint32_t plannedSkips_ = 0;
    float plannedStart_ = 0.0f;
    float plannedEnd_ = 0.0f;
    // The frames skipUpdatesUntilDue() last counted: from `start`, `frames` frames of `frameTime`
    // ending at `end` were not due (none yet: a start that equals nothing).
    struct QuietRun {
        float start = std::numeric_limits<float>::quiet_NaN();
        float frameTime = 0.0f;
        float end = 0.0f;
        std::uint32_t frames = 0;
    };
    QuietRun lastQuietRun_;
    struct Handles {
        MessageId message;
        // Apart from the list: a handler that registers another keeps running where it is.
        std::unique_ptr<MessageHandler> handler;
    };
    std::vector<Handles> handlers_;  // a few at most: searched in order
};

}  // namespace engine
