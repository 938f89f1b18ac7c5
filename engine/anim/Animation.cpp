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
    if (stepping_) {
        joining_.push_back(entry);
    } else {
        insert(entry);
    }
}

void Animation::remove(const Animator& animator) {
    const auto joining =
        std::find_if(joining_.begin(), joining_.end(), [&](const Entry& e) { return e.animator == &animator; });
    if (joining != joining_.end()) joining_.erase(joining);
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), animator.serial_,
                                     [](const Entry& e, std::uint64_t serial) { return e.serial < serial; });
    if (at == entries_.end() || at->animator != &animator) return;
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
    // By index: an animator joining meanwhile waits in joining_, one whose object is destroyed
    // meanwhile is cleared. Animator::advance keeps its object alive while event handlers run.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Animator* animator = entries_[i].animator;
        if (!animator || !animator->enabled() || !animator->gameObject().activeInHierarchy()) continue;
        animator->advance(animator->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
    }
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
