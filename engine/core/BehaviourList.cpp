/*
 * Keeps started components sorted by start order and, on each run(), calls those able to run in
 * that order. A call may add, rejoin, skip or clear entries, so the pass shares its position and
 * end with those methods through passNext_ and passEnd_. Entries found idle are only noted during
 * the pass, and dropLeavers() removes them afterwards. entries_ and skipUntil_ run in parallel: an
 * insertion, move or resize in one needs the same in the other.
 */
#include "engine/core/BehaviourList.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/GameObject.h"

namespace engine {

namespace {
bool canRun(const Component& component, const GameObject& owner) {
    return component.enabled() && owner.activeInHierarchy();
}
}  // namespace

bool BehaviourList::wantsCall(const Component& component) const {
    return late_ ? component.wantsLateUpdate_ : component.wantsUpdate_;
}

bool& BehaviourList::listed(Component& component) const {
    return late_ ? component.inLateUpdates_ : component.inUpdates_;
}

void BehaviourList::add(Component& component) {
    // Appending keeps the list sorted, as the binary searches here need, because the engine raises
    // its start count just before each add.
    entries_.push_back({component.startOrder_, &component});
    skipUntil_.push_back(0);
    listed(component) = true;
}

void BehaviourList::rejoin(Component& component) {
    // A component disabled and enabled again before a pass noticed is still listed and keeps its
    // entry.
    if (listed(component) || !wantsCall(component)) return;
    const auto at = std::upper_bound(entries_.begin(), entries_.end(), component.startOrder_,
                                     [](std::uint64_t order, const Entry& e) { return order < e.order; });
    const auto index = static_cast<std::size_t>(at - entries_.begin());
    entries_.insert(at, {component.startOrder_, &component});
    skipUntil_.insert(skipUntil_.begin() + static_cast<std::ptrdiff_t>(index), 0);
    listed(component) = true;
    if (!passNext_) return;
    // Started before the pass began, so its place lies within the entries the pass visits.
    ++*passEnd_;
    // With entry 4 being called, *passNext_ is 5; an insertion at 3 moves that entry to 5, so the
    // next one to visit is 6. Left at 5, the pass would call the same component twice.
    if (index < *passNext_) ++*passNext_;  // a place already passed: as before, it waits for the next frame
}

void BehaviourList::forget(const Component& component) {
    Component& c = const_cast<Component&>(component);
    if (!listed(c)) return;
    listed(c) = false;
    const std::size_t index = indexOf(component);
    if (index == kNone) return;
    // The entry stays in place with its order, so no index shifts under a running pass; a later
    // pass finds the null and drops it. skipUntil_ goes to 0 too, or that pass could reach wake(),
    // which dereferences the component.
    entries_[index].component = nullptr;
    skipUntil_[index] = 0;
}

std::size_t BehaviourList::indexOf(const Component& component) const {
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), component.startOrder_,
                                     [](const Entry& e, std::uint64_t order) { return e.order < order; });
    if (at == entries_.end() || at->component != &component) return kNone;
    return static_cast<std::size_t>(at - entries_.begin());
}

void BehaviourList::skip(Component& component, std::uint32_t calls, float frameTime) {
    if (late_ || !passNext_ || calls == 0 || frameTime != passFrameTime_) return;
    const std::size_t index = *passNext_ - 1;  // the entry being called
    if (entries_[index].component != &component) return;
    // Asked in pass 10 for 3 calls, this gives 14: passes 11, 12 and 13 step over the entry, and
    // pass 14 wakes it with 14 - 10 - 1 = 3 calls left out.
    skipUntil_[index] = passes_ + calls + 1;
    entries_[index].skippedFrom = passes_;
    component.skipping_ = true;
    component.updatesSkipped_ = 0;
    component.skipFrameTime_ = frameTime;
}

void BehaviourList::wake(std::size_t index, std::uint64_t passesLeftOut) {
    skipUntil_[index] = 0;
    Component& component = *entries_[index].component;
    component.skipping_ = false;
    component.updatesSkipped_ = static_cast<std::uint32_t>(passesLeftOut);
}

void BehaviourList::endSkip(Component& component) {
    const std::size_t index = indexOf(component);
    if (index == kNone || skipUntil_[index] == 0) {
        component.skipping_ = false;
        return;
    }
    // Passes before this one left it out; this one did too if it has gone past the entry already.
    const bool passStillToReach = passNext_ && index >= *passNext_;
    // For a skip asked in pass 10 and ended during pass 12, this counts 2 if the pass is past the
    // entry, or 1 if it has yet to visit it.
    wake(index, passes_ - entries_[index].skippedFrom - (passStillToReach ? 1 : 0));
}

void BehaviourList::run(float frameTime) {
    if (late_) {
        runPass<true>(frameTime);
    } else {
        runPass<false>(frameTime);
    }
}

template <bool Late>
void BehaviourList::runPass(float frameTime) {
    const auto wants = [](const Component& c) { return Late ? c.wantsLateUpdate_ : c.wantsUpdate_; };
    std::size_t next = 0;
    std::size_t end = entries_.size();
    passNext_ = &next;
    passEnd_ = &end;
    leaving_.clear();
    const std::uint64_t pass = ++passes_;
    // Skipping holds for frames of one length: a frame of another length calls everyone. The entries
    // skipping this pass are those whose skipUntil lies beyond skipsBelow.
    const std::uint64_t skipsBelow = frameTime == passFrameTime_ ? pass : UINT64_MAX;
    passFrameTime_ = frameTime;
    while (next < end) {
        std::size_t at = next;
        const std::uint64_t* skipUntil = skipUntil_.data();   // a call may insert entries: taken anew each round
        while (at < end && skipUntil[at] > skipsBelow) ++at;  // without a look at the components
        if (at == end) break;
        next = at + 1;
        if (skipUntil[at] != 0) wake(at, pass - entries_[at].skippedFrom - 1);
        Entry& entry = entries_[at];
        Component* component = entry.component;
        if (!component || !wants(*component) || !canRun(*component, *component->owner_)) {
            // Noted by order, not index, because later calls in this pass may insert entries and
            // shift the indexes.
            leaving_.push_back(entry.order);
            continue;
        }
        if constexpr (Late) {
            component->LateUpdate();
        } else {
            component->Update();
        }
    }
    passNext_ = nullptr;
    passEnd_ = nullptr;
    if (!leaving_.empty()) dropLeavers<Late>();
}

template <bool Late>
void BehaviourList::dropLeavers() {
    const auto wants = [](const Component& c) { return Late ? c.wantsLateUpdate_ : c.wantsUpdate_; };
    // The entries between two leavers move down as one block.
    std::size_t write = 0;
    std::size_t read = 0;
    // Moves the entries from read up to stop down to write. With 5 entries and leavers at 1 and 3,
    // entry 0 stays, entry 2 moves to 1 and entry 4 to 2, and both vectors end at size 3.
    const auto keepUpTo = [&](std::size_t stop) {
        if (write != read) {
            std::move(entries_.begin() + static_cast<std::ptrdiff_t>(read),
                      entries_.begin() + static_cast<std::ptrdiff_t>(stop),
                      entries_.begin() + static_cast<std::ptrdiff_t>(write));
            std::move(skipUntil_.begin() + static_cast<std::ptrdiff_t>(read),
                      skipUntil_.begin() + static_cast<std::ptrdiff_t>(stop),
                      skipUntil_.begin() + static_cast<std::ptrdiff_t>(write));
        }
        write += stop - read;
        read = stop;
    };
    for (const std::uint64_t order : leaving_) {
        const auto at = std::lower_bound(entries_.begin() + static_cast<std::ptrdiff_t>(read), entries_.end(), order,
                                         [](const Entry& e, std::uint64_t o) { return e.order < o; });
        if (at == entries_.end() || at->order != order) continue;
        keepUpTo(static_cast<std::size_t>(at - entries_.begin()));
        Component* c = at->component;
        // It may have been switched on again since the pass noted it; rejoin() then did nothing,
        // as it was still listed, so the entry has to stay.
        const bool stays = c && wants(*c) && canRun(*c, *c->owner_);
        if (stays) {
            keepUpTo(read + 1);
            continue;
        }
        if (c) listed(*c) = false;
        ++read;
    }
    keepUpTo(entries_.size());
    entries_.resize(write);
    skipUntil_.resize(write);
}

}  // namespace engine
