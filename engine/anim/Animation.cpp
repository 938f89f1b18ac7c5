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
    Entry entry{animator.serial_, &animator, &animator.gameObject(), animator.sharedAs<Animator>(),
                animator.gameObject().sharedAs<GameObject>()};
    if (stepping_) {
        joining_.push_back(std::move(entry));
    } else {
        insert(std::move(entry));
    }
}

void Animation::insert(Entry entry) {
    auto at = std::upper_bound(entries_.begin(), entries_.end(), entry.serial,
                               [](std::uint64_t serial, const Entry& e) { return serial < e.serial; });
    entries_.insert(at, std::move(entry));
}

std::size_t Animation::animatorCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.gone(); }));
}

void Animation::step() {
    const float scaled = engine_.time().deltaTime();
    const float unscaled = engine_.time().unscaledDeltaTime();
    stepping_ = true;
    bool anyGone = false;
    // By index: an animator joining meanwhile waits in joining_. Animator::advance keeps its object
    // alive while event handlers run.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        if (entry.gone()) {
            anyGone = true;
            continue;
        }
        Animator& animator = *entry.animator;
        if (!animator.enabled() || !entry.object->activeInHierarchy()) continue;
        animator.advance(animator.updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
    }
    stepping_ = false;
    if (anyGone) {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.gone(); }),
                       entries_.end());
    }
    std::vector<Entry> joining;
    joining.swap(joining_);
    for (Entry& entry : joining) insert(std::move(entry));
}

}  // namespace engine
