#include "engine/anim/Animation.h"

#include <algorithm>
#include <type_traits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {
// A plan covers at most this many quiet steps (a slow animator is planned again afterwards).
constexpr int kMaxPlannedSteps = 4096;
}  // namespace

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

Animation::Track* Animation::trackOf(const Animator& animator) {
    static_assert(std::is_standard_layout_v<Track>, "a track is found from its step state");
    if (animator.step_ == &animator.ownStep_) return nullptr;  // not (yet) among the tracks
    return reinterpret_cast<Track*>(animator.step_);
}

void Animation::rejoin(Animator& animator) {
    AnimatorStepState& step = *animator.step_;
    if (step.listed) return;
    // Its track keeps its place: a step under way that has passed it steps it from the next frame.
    step.listed = true;
    step.checkSwitch = true;
    if (Track* track = trackOf(animator)) wakeAt_[static_cast<std::size_t>(track - tracks_.data())] = 0;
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
    const auto index = static_cast<std::size_t>(at - tracks_.begin());
    unplan(animator);
    leaving.ownStep_ = at->step;
    leaving.ownStep_.listed = false;
    leaving.step_ = &leaving.ownStep_;
    if (stepping_) {
        at->animator = nullptr;  // the step walks tracks_ by index
        at->step.listed = false;
        wakeAt_[index] = kNever;
        anyRemoved_ = true;
    } else {
        tracks_.erase(at);
        wakeAt_.erase(wakeAt_.begin() + static_cast<std::ptrdiff_t>(index));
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
    wakeAt_.insert(wakeAt_.begin() + static_cast<std::ptrdiff_t>(index), track.step.listed ? 0 : kNever);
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

// --- quiet steps -----------------------------------------------------------------------------

void Animation::catchUp(std::size_t index, std::int64_t through, bool drop) {
    Track& track = tracks_[index];
    if (!track.planned) return;
    if (through >= track.quietThrough) {
        track.step.time = track.plannedTime;
        drop = true;
    } else if (track.quietThrough == kNever) {
        track.planStep = through;  // standing still: its steps add nothing
    } else {
        for (; track.planStep < through; ++track.planStep) track.step.time += track.plannedDelta;
    }
    if (!drop) return;
    track.planned = false;
    --planCount_;
    wakeAt_[index] = track.step.listed ? 0 : kNever;
}

void Animation::catchUpNow(const Animator& animator, bool drop) {
    Track* track = trackOf(animator);
    if (!track || !track->planned) return;
    const auto index = static_cast<std::size_t>(track - tracks_.data());
    // During a step, the tracks it has passed have had this step's time.
    catchUp(index, stepping_ && index >= cursor_ ? steps_ - 1 : steps_, drop);
}

void Animation::settle(const Animator& animator) { catchUpNow(animator, false); }

void Animation::unplan(const Animator& animator) { catchUpNow(animator, true); }

void Animation::plan(std::size_t index, double delta) {
    Track& track = tracks_[index];
    // The very test and sum of a quiet step, for the steps ahead.
    double time = track.step.time;
    int quiet = 0;
    while (quiet < kMaxPlannedSteps && time + delta < track.step.quietBefore) {
        time += delta;
        ++quiet;
    }
    if (quiet == 0) return;
    track.planned = true;
    track.planStep = steps_;
    track.quietThrough = steps_ + quiet;
    track.plannedDelta = delta;
    track.plannedTime = time;
    wakeAt_[index] = track.quietThrough + 1;
    ++planCount_;
}

void Animation::planStandingStill(std::size_t index) {
    Track& track = tracks_[index];
    track.planned = true;
    track.planStep = steps_;
    track.quietThrough = kNever;
    track.plannedDelta = 0.0;
    track.plannedTime = track.step.time;
    wakeAt_[index] = kNever;
    ++planCount_;
}

void Animation::dropAllPlans() {
    for (std::size_t i = 0; i < tracks_.size() && planCount_ > 0; ++i) catchUp(i, steps_, true);
}

// --- the step --------------------------------------------------------------------------------

void Animation::step() {
    const float scaled = engine_.time().deltaTime();
    const float unscaled = engine_.time().unscaledDeltaTime();
    if (scaled != planScaled_ || unscaled != planUnscaled_) {
        dropAllPlans();  // they assumed the old frame times
        planScaled_ = scaled;
        planUnscaled_ = unscaled;
    }
    const std::int64_t now = ++steps_;
    stepping_ = true;
    // By index, and the tracks do not move meanwhile: an animator joining meanwhile waits in
    // joining_, one rejoining is listed again in its place, one whose object is destroyed meanwhile
    // is cleared, and one found switched off stays unlisted until it is switched on again.
    // Animator::advance keeps its object alive while event handlers run.
    for (cursor_ = 0; cursor_ < tracks_.size();) {
        // Most tracks are unlisted or quiet by plan: a tight loop steps over them.
        std::size_t index = cursor_;
        const std::int64_t* wakeAt = wakeAt_.data();
        for (const std::size_t end = tracks_.size(); index < end && wakeAt[index] > now;) ++index;
        if (index == tracks_.size()) break;
        cursor_ = index + 1;
        Track& track = tracks_[index];
        AnimatorStepState& step = track.step;
        if (track.planned) catchUp(index, now - 1, true);
        if (!step.listed) continue;
        if (step.checkSwitch) {
            step.checkSwitch = false;
            const Animator& animator = *track.animator;
            if (!animator.enabled() || !animator.gameObject().activeInHierarchy()) {
                step.listed = false;
                wakeAt_[index] = kNever;
                continue;
            }
        }
        if (step.state < 0) continue;  // no state entered (without a controller none is)
        const double delta = static_cast<double>(step.unscaled ? unscaled : scaled) * static_cast<double>(step.speed);
        if (!(delta > 0.0)) {
            planStandingStill(index);
            continue;
        }
        const double to = step.time + delta;
        if (step.nextEventKnown && to < step.quietBefore) {
            step.time = to;
            step.freshEntry = false;
            plan(index, delta);
            continue;
        }
        // A clip that has ended and holds its last frame stands still, unless its step switched
        // the animator off (the next step looks).
        if (track.animator->advance(delta) && track.animator && step.listed && !step.checkSwitch) {
            planStandingStill(index);
        }
    }
    stepping_ = false;
    if (anyRemoved_) {
        anyRemoved_ = false;
        const auto from = static_cast<std::size_t>(
            std::find_if(tracks_.begin(), tracks_.end(), [](const Track& t) { return !t.animator; }) - tracks_.begin());
        std::size_t kept = from;
        for (std::size_t i = from; i < tracks_.size(); ++i) {
            if (!tracks_[i].animator) continue;
            tracks_[kept] = tracks_[i];
            wakeAt_[kept] = wakeAt_[i];
            ++kept;
        }
        tracks_.resize(kept);
        wakeAt_.resize(kept);
        repoint(from);
    }
    if (joining_.empty()) return;
    std::vector<Animator*> joining;
    joining.swap(joining_);
    for (Animator* animator : joining) insert(*animator);
}

}  // namespace engine
