#include "engine/anim/Animation.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Animation::Animation(Engine& engine) : engine_(engine) {
    engine_.addFrameHook(FramePhase::Animation, [this] { step(); });
}

void Animation::add(Animator& animator) {
    const Entry entry{animator.serial_, &animator};
    animator.listed_ = true;
    if (stepping_) {
        joining_.push_back(entry);
    } else {
        insert(entry);
    }
}

void Animation::rejoin(Animator& animator) {
    if (animator.listed_) return;
    animator.listed_ = true;
    const Entry entry{animator.serial_, &animator};
    auto at = std::lower_bound(entries_.begin(), entries_.end(), entry.serial,
                               [](const Entry& e, std::uint64_t serial) { return e.serial < serial; });
    if (at != entries_.end() && at->serial == entry.serial) {
        at->animator = &animator;  // it left in the step under way, which has passed its place
        return;
    }
    const auto index = static_cast<std::size_t>(at - entries_.begin());
    entries_.insert(at, entry);
    if (stepNext_ && index < *stepNext_) ++*stepNext_;  // a place already passed: stepped from the next frame
}

void Animation::remove(const Animator& animator) {
    const auto joining =
        std::find_if(joining_.begin(), joining_.end(), [&](const Entry& e) { return e.animator == &animator; });
    if (joining != joining_.end()) joining_.erase(joining);
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), animator.serial_,
                                     [](const Entry& e, std::uint64_t serial) { return e.serial < serial; });
    if (at == entries_.end() || at->animator != &animator) return;
    const_cast<Animator&>(animator).listed_ = false;
    if (stepping_) {
        at->animator = nullptr;  // the step walks entries_ by index
        anyRemoved_ = true;
    } else {
        entries_.erase(at);
    }
}

void Animation::insert(Entry entry) {
    auto at = std::upper_bound(entries_.begin(), entries_.end(), entry.serial,
                               [](std::uint64_t serial, const Entry& e) { return serial < e.serial; });
    entries_.insert(at, entry);
}

std::size_t Animation::animatorCount() const { return entries_.size() + joining_.size(); }

void Animation::step() {
    const float scaled = engine_.time().deltaTime();
    const float unscaled = engine_.time().unscaledDeltaTime();
    stepping_ = true;
    // By index: an animator joining meanwhile waits in joining_, one rejoining is placed by serial,
    // one whose object is destroyed meanwhile is cleared, and one found switched off is cleared
    // until it is switched on again. Animator::advance keeps its object alive while event handlers
    // run.
    std::size_t next = 0;
    stepNext_ = &next;
    while (next < entries_.size()) {
        Entry& entry = entries_[next++];
        Animator* animator = entry.animator;
        if (!animator) continue;
        if (!animator->enabled() || !animator->gameObject().activeInHierarchy()) {
            animator->listed_ = false;
            entry.animator = nullptr;
            anyRemoved_ = true;
            continue;
        }
        animator->advance(animator->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
    }
    stepNext_ = nullptr;
    stepping_ = false;
    if (anyRemoved_) {
        anyRemoved_ = false;
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.animator; }),
                       entries_.end());
    }
    if (joining_.empty()) return;
    std::vector<Entry> joining;
    joining.swap(joining_);
    for (const Entry& entry : joining) insert(entry);
}

}  // namespace engine
