#include "engine/anim/Animation.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Animation::Animation(Engine& engine) : engine_(engine) {
    engine_.addFrameHook(FramePhase::Animation, [this] { step(); });
}

void Animation::add(Animator& animator) {
    animator.step_->listed = true;
    if (stepping_) {
        joining_.push_back(&animator);
    } else {
        insert(animator);
    }
}

std::vector<Animation::Track>::iterator Animation::find(const Animator& animator) {
    const auto at = std::lower_bound(tracks_.begin(), tracks_.end(), animator.serial_,
                                     [](const Track& t, std::uint64_t serial) { return t.serial < serial; });
    return at != tracks_.end() && at->animator == &animator ? at : tracks_.end();
}

void Animation::rejoin(Animator& animator) {
    AnimatorStepState& step = *animator.step_;
    if (step.listed) return;
    // Its track keeps its place: a step under way that has passed it steps it from the next frame.
    step.listed = true;
    step.checkSwitch = true;
}

void Animation::remove(const Animator& animator) {
    Animator& leaving = const_cast<Animator&>(animator);
    const auto joining = std::find(joining_.begin(), joining_.end(), &animator);
    if (joining != joining_.end()) joining_.erase(joining);
    const auto at = find(animator);
    if (at == tracks_.end()) {
        leaving.step_->listed = false;
        return;
    }
    leaving.ownStep_ = at->step;
    leaving.ownStep_.listed = false;
    leaving.step_ = &leaving.ownStep_;
    if (stepping_) {
        at->animator = nullptr;  // the step walks tracks_ by index
        at->step.listed = false;
        anyRemoved_ = true;
    } else {
        const auto index = static_cast<std::size_t>(at - tracks_.begin());
        tracks_.erase(at);
        repoint(index);
    }
}

void Animation::insert(Animator& animator) {
    const auto at = std::upper_bound(tracks_.begin(), tracks_.end(), animator.serial_,
                                     [](std::uint64_t serial, const Track& t) { return serial < t.serial; });
    const auto index = static_cast<std::size_t>(at - tracks_.begin());
    const Track* before = tracks_.data();
    Track track{*animator.step_, animator.serial_, &animator};
    track.step.checkSwitch = true;  // it may have been switched off before it joined
    tracks_.insert(at, track);
    repoint(tracks_.data() == before ? index : 0);
}

void Animation::repoint(std::size_t from) {
    for (std::size_t i = from; i < tracks_.size(); ++i) {
        if (Animator* animator = tracks_[i].animator) animator->step_ = &tracks_[i].step;
    }
}

std::size_t Animation::animatorCount() const {
    const auto listed = std::count_if(tracks_.begin(), tracks_.end(), [](const Track& t) { return t.step.listed; });
    return static_cast<std::size_t>(listed) + joining_.size();
}

void Animation::step() {
    const float scaled = engine_.time().deltaTime();
    const float unscaled = engine_.time().unscaledDeltaTime();
    stepping_ = true;
    // By index, and the tracks do not move meanwhile: an animator joining meanwhile waits in
    // joining_, one rejoining is listed again in its place, one whose object is destroyed meanwhile
    // is cleared, and one found switched off stays unlisted until it is switched on again.
    // Animator::advance keeps its object alive while event handlers run.
    for (std::size_t next = 0; next < tracks_.size(); ++next) {
        Track& track = tracks_[next];
        AnimatorStepState& step = track.step;
        if (!step.listed) continue;
        if (step.checkSwitch) {
            step.checkSwitch = false;
            const Animator& animator = *track.animator;
            if (!animator.enabled() || !animator.gameObject().activeInHierarchy()) {
                step.listed = false;
                continue;
            }
        }
        if (step.state < 0) continue;  // no state entered (without a controller none is)
        const double delta = static_cast<double>(step.unscaled ? unscaled : scaled) * static_cast<double>(step.speed);
        if (!(delta > 0.0)) continue;
        const double to = step.time + delta;
        if (step.nextEventKnown && to < step.quietBefore) {
            step.time = to;
            step.freshEntry = false;
            continue;
        }
        track.animator->advance(delta);
    }
    stepping_ = false;
    if (anyRemoved_) {
        anyRemoved_ = false;
        const auto firstGone = std::find_if(tracks_.begin(), tracks_.end(), [](const Track& t) { return !t.animator; });
        const auto from = static_cast<std::size_t>(firstGone - tracks_.begin());
        tracks_.erase(std::remove_if(firstGone, tracks_.end(), [](const Track& t) { return !t.animator; }),
                      tracks_.end());
        repoint(from);
    }
    if (joining_.empty()) return;
    std::vector<Animator*> joining;
    joining.swap(joining_);
    for (Animator* animator : joining) insert(*animator);
}

}  // namespace engine
