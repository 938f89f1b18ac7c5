/*
 * Compares the entering unit's goalTag with the sphere's own tag and reverses the unit on a match.
 */
#include "battle/TK_GoalSphereController.h"

#include "battle/UnitController.h"
#include "engine/core/GameObject.h"

namespace com::FarrowTK {

void TK_GoalSphereController::OnTriggerEnter(engine::GameObject& other) {
    UnitController* unit = other.getComponent<UnitController>();
    if (unit && unit->goalTag == gameObject().tag()) unit->setReverseDestination();
}

}  // namespace com::FarrowTK
