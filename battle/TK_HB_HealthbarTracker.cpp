/*
 * Copies the followed object's position in LateUpdate; without one the transform stays put.
 */
#include "battle/TK_HB_HealthbarTracker.h"

#include "engine/core/GameObject.h"

namespace com::FarrowTK {

void TK_HB_HealthbarTracker::LateUpdate() {
    if (engine::GameObject* point = followPoint.get()) transform().setPosition(point->transform().position());
}

}  // namespace com::FarrowTK
