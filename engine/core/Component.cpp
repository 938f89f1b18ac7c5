/*
 * Carries a component's switches to the engine and delivers its messages. setEnabled() and
 * resumeUpdate() put a component back on the behaviour lists, while the skip methods turn Update
 * calls left out into time added to a timer's sum.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }
bool Component::isDestroyed() const { return !owner_ || owner_->isDestroyed(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!enabled && watchesSwitchOff_) switchedOff();
    if (!enabled && skipping_) endSkip();  // the frames while disabled are no Update calls left out
    if (!owner_ || !owner_->activeInHierarchy() || !awoken_) return;
    if (enabled) owner_->engine().rejoinBehaviours(*this);
    if (enabled && !enableNotified_) {
        // Set before the handler runs: if OnEnable disables the component again, the nested call
        // sees the flag and delivers OnDisable.
        enableNotified_ = true;
        if (!started_) owner_->engine().queueStart(*this);
        OnEnable();
    } else if (!enabled && enableNotified_) {
        enableNotified_ = false;
        OnDisable();
    }
}

void Component::resumeUpdate() {
    if (wantsUpdate_) return;
    wantsUpdate_ = true;
    if (owner_ && owner_->activeInHierarchy()) owner_->engine().rejoinBehaviours(*this);
}

void Component::skipUpdates(std::uint32_t calls, float frameTime, float start, float end) {
    if (!owner_) return;
    owner_->engine().updates_.skip(*this, calls, frameTime);
    plannedSkips_ = calls;
    plannedStart_ = start;
    plannedEnd_ = end;
}

void Component::endSkip() { owner_->engine().updates_.endSkip(*this); }

void Component::addSkippedFrames(float& sum) {
    if (skipping_) endSkip();
    // A sum of 0.25 with frames of 0.25, due at 1, plans 2 skips ending at 0.75. With both left
    // out, the sum becomes 0.75 at once; ended after one, the loop adds 0.25 once, for 0.5.
    if (updatesSkipped_ == plannedSkips_ && sum == plannedStart_) {
        sum = updatesSkipped_ > 0 ? plannedEnd_ : sum;
    } else if (skipFrameTime_ != 0.0f) {
        for (; updatesSkipped_ > 0; --updatesSkipped_) sum += skipFrameTime_;
    }
    updatesSkipped_ = 0;
}

void Component::stopSkipping() {
    if (skipping_) endSkip();
    // endSkip() has just stored its count, so the clearing comes after it.
    updatesSkipped_ = 0;
}

bool Component::receiveMessage(MessageId message, const MessageArg& arg) {
    for (const Handles& handles : handlers_) {
        if (handles.message != message) continue;
        (*handles.handler)(arg);
        // Returns right after the call, as a handler may register another and so move the list
        // being walked.
        return true;
    }
    return false;
}

void Component::onMessage(std::string_view name, MessageHandler handler) {
    const MessageId message = MessageId::of(name);
    for (Handles& handles : handlers_) {
        if (handles.message == message) {
            *handles.handler = std::move(handler);
            return;
        }
    }
    handlers_.push_back(Handles{message, std::make_unique<MessageHandler>(std::move(handler))});
}

}  // namespace engine
