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
    entries_.push_back({component.startOrder_, &component});
    listed(component) = true;
}

void BehaviourList::rejoin(Component& component) {
    if (listed(component) || !wantsCall(component)) return;
    const auto at = std::upper_bound(entries_.begin(), entries_.end(), component.startOrder_,
                                     [](std::uint64_t order, const Entry& e) { return order < e.order; });
    const auto index = static_cast<std::size_t>(at - entries_.begin());
    entries_.insert(at, {component.startOrder_, &component});
    listed(component) = true;
    if (!passNext_) return;
    // Started before the pass began, so its place lies within the entries the pass visits.
    ++*passEnd_;
    if (index < *passNext_) ++*passNext_;  // a place already passed: as before, it waits for the next frame
}

void BehaviourList::forget(const Component& component) {
    Component& c = const_cast<Component&>(component);
    if (!listed(c)) return;
    listed(c) = false;
    if (Entry* entry = entryOf(component)) {
        entry->component = nullptr;
        entry->skipUntil = 0;
    }
}

BehaviourList::Entry* BehaviourList::entryOf(const Component& component) {
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), component.startOrder_,
                                     [](const Entry& e, std::uint64_t order) { return e.order < order; });
    return at != entries_.end() && at->component == &component ? &*at : nullptr;
}

void BehaviourList::skip(Component& component, std::uint32_t calls, float frameTime) {
    if (late_ || !passNext_ || calls == 0 || frameTime != passFrameTime_) return;
    Entry& entry = entries_[*passNext_ - 1];  // the entry being called
    if (entry.component != &component) return;
    entry.skipUntil = passes_ + calls + 1;
    entry.skippedFrom = passes_;
    component.skipping_ = true;
    component.updatesSkipped_ = 0;
    component.skipFrameTime_ = frameTime;
}

void BehaviourList::wake(Entry& entry, std::uint64_t passesLeftOut) {
    entry.skipUntil = 0;
    Component& component = *entry.component;
    component.skipping_ = false;
    component.updatesSkipped_ = static_cast<std::uint32_t>(passesLeftOut);
}

void BehaviourList::endSkip(Component& component) {
    Entry* entry = entryOf(component);
    if (!entry || entry->skipUntil == 0) {
        component.skipping_ = false;
        return;
    }
    // Passes before this one left it out; this one did too if it has gone past the entry already.
    const bool passStillToReach = passNext_ && static_cast<std::size_t>(entry - entries_.data()) >= *passNext_;
    wake(*entry, passes_ - entry->skippedFrom - (passStillToReach ? 1 : 0));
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
    bool leavers = false;
    const std::uint64_t pass = ++passes_;
    // Skipping holds for frames of one length: a frame of another length calls everyone. The entries
    // skipping this pass are those whose skipUntil lies beyond skipsBelow.
    const std::uint64_t skipsBelow = frameTime == passFrameTime_ ? pass : UINT64_MAX;
    passFrameTime_ = frameTime;
    while (next < end) {
        std::size_t at = next;
        while (at < end && entries_[at].skipUntil > skipsBelow) ++at;  // without a look at the components
        if (at == end) break;
        next = at + 1;
        Entry& entry = entries_[at];
        if (entry.skipUntil != 0) wake(entry, pass - entry.skippedFrom - 1);
        Component* component = entry.component;
        if (!component || !wants(*component) || !canRun(*component, *component->owner_)) {
            leavers = true;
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
    if (!leavers) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) {
                                      if (!e.component) return true;
                                      Component& c = *e.component;
                                      if (wants(c) && canRun(c, *c.owner_)) return false;
                                      listed(c) = false;
                                      return true;
                                  }),
                   entries_.end());
}

}  // namespace engine
