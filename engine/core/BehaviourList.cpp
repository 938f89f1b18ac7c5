#include "engine/core/BehaviourList.h"

#include <algorithm>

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
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), component.startOrder_,
                                     [](const Entry& e, std::uint64_t order) { return e.order < order; });
    if (at != entries_.end() && at->component == &component) at->component = nullptr;
}

void BehaviourList::run() {
    if (late_) {
        runPass<true>();
    } else {
        runPass<false>();
    }
}

template <bool Late>
void BehaviourList::runPass() {
    const auto wants = [](const Component& c) { return Late ? c.wantsLateUpdate_ : c.wantsUpdate_; };
    std::size_t next = 0;
    std::size_t end = entries_.size();
    passNext_ = &next;
    passEnd_ = &end;
    bool leavers = false;
    while (next < end) {
        Component* component = entries_[next++].component;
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
