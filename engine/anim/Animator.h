#pragma once
// The animator component: plays the states of its controller by name, keeps the controller's
// parameters, and fires the events of the playing clip as named messages to its object.
//
// The Animation system advances every active, enabled animator once per frame, after the Update
// behaviours, by the game's frame time or (UnscaledTime) by the real frame time, times `speed`.
// Every event whose time is passed in that step is sent, in time order, including an event at the
// very end of the clip and the events of every loop pass of a looping clip. A state that is entered
// (by play(), by a controller swap, or as the next state of a finished clip) starts at its given
// time, and events at that time fire on the next step. When an event handler plays a state, swaps
// the controller, switches events off, or deactivates the object, the rest of that step's events of
// the old clip are not sent.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace engine {

class Animation;

enum class AnimatorUpdateMode { Normal, UnscaledTime };

// What an animator's every step reads and writes. The animation system keeps those of the
// animators it steps side by side in one array, so that a frame's steps run through it in order
// instead of visiting each animator and its object; an animator outside the system keeps its own.
struct AnimatorStepState {
    double time = 0.0;  // seconds within the current pass of the playing state
    // When nextEventKnown: the time of the playing clip's first event still due or its end,
    // whichever comes first: a step ending before it passes nothing.
    double quietBefore = 0.0;
    float speed = 1.0f;
    int state = -1;  // index of the playing state in the controller, -1: none
    bool unscaled = false;
    bool nextEventKnown = false;
    bool freshEntry = false;  // entered since the last step: events at the entry time still due
    bool listed = false;      // among the system's animators to step
    // The animator may have been switched off since its last step (the step looks, and lets a
    // switched-off one leave).
    bool checkSwitch = false;
};

// Final: the animation system relies on OnDestroy to let the animator go.
class Animator final : public Component {
public:
    Animator();
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const { return controller_; }
    // Swaps the controller: parameters whose names (and kinds) match keep their values, the others
    // take the new controller's defaults; the new default state is entered (none: nothing plays).
    void setRuntimeAnimatorController(std::shared_ptr<const AnimatorController> controller);

    // Enters the named state at normalizedTime (0 = start, 1 = end; a looping clip takes the
    // fraction), restarting it if it is already playing. layer -1 means none named; 0 is the base
    // layer, the only one there is. An unknown state or layer does nothing.
    void play(const std::string& stateName, int layer = -1, float normalizedTime = 0.0f);
    bool hasState(const std::string& stateName) const;

    // Parameters the controller does not declare (or declares with the other kind) are ignored
    // when set and read as 0 / false.
    void setInteger(const std::string& name, int value);
    int getInteger(const std::string& name) const;
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;

    AnimatorUpdateMode updateMode() const {
        return step_->unscaled ? AnimatorUpdateMode::UnscaledTime : AnimatorUpdateMode::Normal;
    }
    void setUpdateMode(AnimatorUpdateMode mode);
    // Multiplies the frame time; 0 or less stands still.
    float speed() const { return step_->speed; }
    void setSpeed(float speed);
    bool fireEvents = true;  // off: no event of any clip is sent

    // The playing state (empty name and null clip when none), and its time: stateTime() in seconds
    // within the current pass, normalizedTime() as a fraction of the clip's length, 0 to 1.
    const std::string& currentStateName() const;
    const AnimationClip* currentClip() const;
    float stateTime() const;
    float normalizedTime() const;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

protected:
    void switchedOff() override;

private:
    friend class Animation;

    struct Parameter {
        std::string name;
        AnimatorParameterType type;
        int value;
    };

    // Advances the playing state by delta seconds (frame time times speed, above 0) and fires the
    // events passed. The animation system moves the time on by itself in steps that stay before
    // quietBefore. True when the clip has ended and holds its last frame: the steps that follow
    // change nothing until the animator is changed.
    bool advance(double delta);
    void findNextEvent();
    // The step of advance() that reaches an event or the end of the clip.
    bool advancePastEvents(double delta);
    // Sends the events of [from, to] (from itself included when includeFrom); false when a handler
    // interrupted the step.
    bool fireWindow(const AnimationClip& clip, double from, double to, bool includeFrom, std::uint64_t entry);
    // The first event of the clip at or after `from` (after it when !includeFrom).
    static std::vector<AnimationEvent>::const_iterator firstEvent(const AnimationClip& clip, double from,
                                                                  bool includeFrom);
    bool stillRunning(std::uint64_t entry) const;
    // Brings the time up to date with the steps the system left out as quiet (before reading it).
    void settle() const;
    // The same, and the steps ahead are stepped one by one again (before a change of the state).
    void unplan();
    void enterState(int index, float normalizedTime);
    Parameter* findParameter(const std::string& name, AnimatorParameterType type);
    const Parameter* findParameter(const std::string& name, AnimatorParameterType type) const;

    std::uint64_t serial_;  // creation order, the order in which animators are stepped
    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Parameter> parameters_;
    double playingLength_ = 0.0;           // the playing clip's length
    std::uint64_t entryCount_ = 0;         // bumped at every state entry, to notice play() from a handler
    Animation* system_ = nullptr;          // the system stepping this animator, once awake
    AnimatorStepState ownStep_;            // the step state while outside the system
    AnimatorStepState* step_ = &ownStep_;  // ownStep_, or this animator's place in the system's array
};

}  // namespace engine
