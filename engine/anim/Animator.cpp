/*
 * Keeps the clock of the playing state and sends its clip's events as messages. The Animation
 * system calls advance() for steps it cannot settle by itself, and those that reach an event or
 * the clip's end go on to advancePastEvents(). The clock is reached through step_, which points
 * into the system's array or, outside it, at ownStep_. The system may owe quiet steps, so settle()
 * comes before reading the time and unplan() before changing state, speed or mode. A changed
 * entryCount_ tells a step under way that a handler has entered a state or swapped the controller.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {
std::uint64_t g_nextAnimatorSerial = 1;
// currentStateName() returns a reference, so the empty name needs storage that outlives the call.
const std::string kNoState;

// A loop whose clip is shorter than a frame still fires every pass, up to this many per step.
constexpr int kMaxLoopPassesPerStep = 1000;
}  // namespace

Animator::Animator() : serial_(g_nextAnimatorSerial++) { watchSwitchOff(); }

Animator::Animator(std::shared_ptr<const AnimatorController> controller) : Animator() {
    setRuntimeAnimatorController(std::move(controller));
}

void Animator::Awake() {
    // Adding it a second time would give one animator two tracks.
    if (system_) return;
    system_ = &engine().system<Animation>();
    system_->add(*this);
}

void Animator::OnEnable() {
    if (system_) system_->rejoin(*this);
}

void Animator::OnDestroy() {
    // This copies the step state back into ownStep_ if the animator had a track, so the time stays
    // readable afterwards.
    if (system_) system_->remove(*this);
    system_ = nullptr;
}

void Animator::settle() const {
    if (system_) system_->settle(*this);
}

void Animator::unplan() {
    if (system_) system_->unplan(*this);
}

// A plan keeps the system from visiting the track, with no end of its own when standing still, so
// the flag alone could go unseen.
void Animator::switchedOff() {
    unplan();  // the next step looks whether it is still on
    step_->checkSwitch = true;
}

void Animator::setUpdateMode(AnimatorUpdateMode mode) {
    unplan();
    step_->unscaled = mode == AnimatorUpdateMode::UnscaledTime;
}

void Animator::setSpeed(float speed) {
    // A plan repeats the old delta: with frames of 0.02 s and speed 1 it would go on adding 0.02
    // per step after a change to speed 2, which needs 0.04.
    unplan();
    step_->speed = speed;
}

float Animator::stateTime() const {
    settle();
    return static_cast<float>(step_->time);
}

void Animator::setRuntimeAnimatorController(std::shared_ptr<const AnimatorController> controller) {
    unplan();
    std::vector<Parameter> kept;
    if (controller) {
        for (const AnimatorParameter& declared : controller->parameters()) {
            Parameter parameter{declared.name, declared.type, declared.defaultValue};
            if (const Parameter* old = findParameter(declared.name, declared.type)) parameter.value = old->value;
            kept.push_back(std::move(parameter));
        }
    }
    parameters_ = std::move(kept);
    controller_ = std::move(controller);
    step_->state = -1;
    step_->time = 0.0;
    step_->freshEntry = false;
    step_->nextEventKnown = false;
    // Counted even when no default state is entered below, so that a step whose handler swapped
    // the controller still stops.
    ++entryCount_;
    if (controller_ && !controller_->defaultState().empty()) {
        const int index = controller_->findState(controller_->defaultState());
        if (index >= 0) enterState(index, 0.0f);
    }
}

void Animator::play(const std::string& stateName, int layer, float normalizedTime) {
    if (!controller_ || (layer != -1 && layer != 0)) return;
    const int index = controller_->findState(stateName);
    if (index < 0) return;
    enterState(index, normalizedTime);
}

bool Animator::hasState(const std::string& stateName) const {
    return controller_ && controller_->findState(stateName) >= 0;
}

void Animator::enterState(int index, float normalizedTime) {
    // Must come before the time is set: quiet steps summed later would overwrite the new time or
    // add to it.
    unplan();
    step_->state = index;
    const AnimationClip& clip = *controller_->states()[static_cast<std::size_t>(index)].clip;
    double fraction = std::isfinite(normalizedTime) ? static_cast<double>(normalizedTime) : 0.0;
    if (clip.loop()) {
        // Keeps the part above the whole number below: 2.25 gives 0.25, -0.25 gives 0.75, and 1
        // gives 0, the start.
        fraction -= std::floor(fraction);
    } else {
        fraction = std::clamp(fraction, 0.0, 1.0);
    }
    step_->time = fraction * static_cast<double>(clip.length());
    step_->freshEntry = true;
    playingLength_ = clip.length();
    step_->nextEventKnown = false;
    ++entryCount_;
}

const std::string& Animator::currentStateName() const {
    if (!controller_ || step_->state < 0) return kNoState;
    return controller_->states()[static_cast<std::size_t>(step_->state)].name;
}

const AnimationClip* Animator::currentClip() const {
    if (!controller_ || step_->state < 0) return nullptr;
    return controller_->states()[static_cast<std::size_t>(step_->state)].clip.get();
}

float Animator::normalizedTime() const {
    const AnimationClip* clip = currentClip();
    // A clip of length 0 reads as finished, which also avoids dividing by zero.
    if (!clip || clip->length() <= 0.0f) return clip ? 1.0f : 0.0f;
    settle();
    return static_cast<float>(step_->time / static_cast<double>(clip->length()));
}

// --- parameters ------------------------------------------------------------------------------

Animator::Parameter* Animator::findParameter(const std::string& name, AnimatorParameterType type) {
    for (Parameter& parameter : parameters_) {
        // The first parameter of that name decides: if its type differs the search ends, even if a
        // later one of the same name would fit.
        if (parameter.name == name) return parameter.type == type ? &parameter : nullptr;
    }
    return nullptr;
}

const Animator::Parameter* Animator::findParameter(const std::string& name, AnimatorParameterType type) const {
    for (const Parameter& parameter : parameters_) {
        if (parameter.name == name) return parameter.type == type ? &parameter : nullptr;
    }
    return nullptr;
}

void Animator::setInteger(const std::string& name, int value) {
    if (Parameter* parameter = findParameter(name, AnimatorParameterType::Int)) parameter->value = value;
}

int Animator::getInteger(const std::string& name) const {
    const Parameter* parameter = findParameter(name, AnimatorParameterType::Int);
    return parameter ? parameter->value : 0;
}

void Animator::setBool(const std::string& name, bool value) {
    if (Parameter* parameter = findParameter(name, AnimatorParameterType::Bool)) parameter->value = value ? 1 : 0;
}

bool Animator::getBool(const std::string& name) const {
    const Parameter* parameter = findParameter(name, AnimatorParameterType::Bool);
    return parameter && parameter->value != 0;
}

// --- stepping --------------------------------------------------------------------------------

bool Animator::stillRunning(std::uint64_t entry) const {
    // Comparing entries rather than state indexes also notices a handler that restarts the same
    // state.
    return entryCount_ == entry && isActiveAndEnabled() && !gameObject().destroyRequested();
}

std::vector<AnimationEvent>::const_iterator Animator::firstEvent(const AnimationClip& clip, double from,
                                                                 bool includeFrom) {
    const auto& events = clip.events();
    // With events at 0.5 and 1, searching from 0.5 finds the one at 0.5 when it is included, else
    // the one at 1.
    return includeFrom ? std::lower_bound(events.begin(), events.end(), from,
                                          [](const AnimationEvent& e, double t) { return e.time < t; })
                       : std::upper_bound(events.begin(), events.end(), from,
                                          [](double t, const AnimationEvent& e) { return t < e.time; });
}

bool Animator::fireWindow(const AnimationClip& clip, double from, double to, bool includeFrom, std::uint64_t entry) {
    const auto& events = clip.events();
    for (auto it = firstEvent(clip, from, includeFrom); it != events.end() && it->time <= to; ++it) {
        if (!fireEvents) return true;  // switched off by a handler: time goes on, events stop
        // A handler that reads the time sees that of its event, not the end of the step.
        step_->time = it->time;
        gameObject().sendMessage(it->message);
        if (!stillRunning(entry)) return false;
    }
    return true;
}

void Animator::findNextEvent() {
    const AnimationClip& playing = *controller_->states()[static_cast<std::size_t>(step_->state)].clip;
    const auto next = firstEvent(playing, step_->time, step_->freshEntry);
    // Freshly entered at 0 with an event at 0, the bound is 0 and the next step is not quiet; once
    // past it, with another event at 0.4, the bound is 0.4.
    step_->quietBefore =
        next != playing.events().end() ? std::min(playingLength_, static_cast<double>(next->time)) : playingLength_;
    step_->nextEventKnown = true;
}

bool Animator::advance(double delta) {
    // Most steps stay inside the clip and pass no event: the time just moves on. The next event
    // stays the same over such steps, so it is looked up once.
    const double to = step_->time + delta;
    if (!step_->nextEventKnown) findNextEvent();
    // Strictly less, as in Animation::step(): a step landing exactly on an event or the end has to
    // send what is due there.
    if (to < step_->quietBefore) {
        step_->time = to;
        step_->freshEntry = false;
        return false;
    }
    return advancePastEvents(delta);
}

bool Animator::advancePastEvents(double delta) {
    step_->nextEventKnown = false;  // the step below moves the time on by its own rules

    // Handlers may even shut the engine down: keep the object, and with it this animator, alive
    // for the step. They may also swap the controller; keep this one (and its clip) alive too.
    const std::shared_ptr<GameObject> keepObject = gameObject().sharedAs<GameObject>();
    const std::shared_ptr<const AnimatorController> controller = controller_;
    const AnimatorState& state = controller->states()[static_cast<std::size_t>(step_->state)];
    const std::shared_ptr<const AnimationClip> clipHolder = state.clip;
    const std::string nextState = state.nextState;
    const AnimationClip& clip = *clipHolder;
    const double length = clip.length();
    // A pass over a clip of length 0 uses up no time, so such a clip ends instead of looping.
    const bool loops = clip.loop() && length > 0.0;
    const std::uint64_t entry = entryCount_;

    double t = step_->time;
    double remaining = delta;
    bool includeFrom = step_->freshEntry;
    // Cleared before any event is sent, since a handler that enters a state sets it again for the
    // next step.
    step_->freshEntry = false;
    // Each pass covers the time up to the clip's end at most. Looping over 1 s, from 0.9 with a
    // delta of 0.3, the first pass sends the events after 0.9 up to 1 and leaves 0.2; the second
    // sends those from 0 to 0.2 and stops there.
    for (int pass = 0;; ++pass) {
        const double end = std::min(t + remaining, length);
        if (!fireWindow(clip, t, end, includeFrom, entry)) return false;
        if (end < length) {
            step_->time = end;
            return false;
        }
        remaining -= end - t;
        if (!loops) break;
        // The next loop pass starts at 0, and its events at 0 are due.
        if (pass >= kMaxLoopPassesPerStep) remaining = std::fmod(remaining, length);
        t = 0.0;
        step_->time = 0.0;
        includeFrom = true;
    }

    // A non-looping clip has ended: move on to the next state or hold its last frame (from the end,
    // a step passes no event: those at the very end were due in this one).
    step_->time = length;
    if (!nextState.empty()) {
        const int next = controller->findState(nextState);
        if (next >= 0) {
            // Time left over is dropped: with 0.1 s of clip to go and a delta of 0.3, the next
            // state still starts at 0, not 0.2.
            enterState(next, 0.0f);
            return false;
        }
    }
    return true;
}

}  // namespace engine
