/*
 * Forwards calls to the Navigation system that OnEnable looks up; before the first enable,
 * commands do nothing or return false and queries return zero.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/Engine.h"
#include "engine/nav/Navigation.h"

namespace engine {

void NavMeshAgent::OnEnable() {
    navigation_ = &engine().system<Navigation>();
    navigation_->addAgent(*this);
}

void NavMeshAgent::OnDisable() {
    // The pointer stays set afterwards; removing the agent clears its slot, which makes later
    // setDestination and warp calls return false.
    if (navigation_) navigation_->removeAgent(*this);
}

bool NavMeshAgent::setDestination(const Vec3& target) {
    return navigation_ && navigation_->setDestination(*this, target);
}

void NavMeshAgent::resetPath() {
    if (navigation_) navigation_->resetPath(*this);
}

float NavMeshAgent::remainingDistance() const { return navigation_ ? navigation_->remainingDistance(*this) : 0.0f; }

Vec3 NavMeshAgent::velocity() const { return navigation_ ? navigation_->velocity(*this) : Vec3(0.0f); }

bool NavMeshAgent::warp(const Vec3& position) { return navigation_ && navigation_->warp(*this, position); }

}  // namespace engine
