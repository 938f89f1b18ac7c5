/*
 * Start and OnTriggerEnter share the copied_ flag: whichever runs first takes the owner's damage,
 * and later changes to the owner's value no longer reach the holder.
 */
#include "battle/MeleeWeaponController.h"

#include "battle/UnitController.h"
#include "engine/core/GameObject.h"

namespace com::FarrowTK {

void MeleeWeaponController::Start() {
    if (!copied_) copyOwnerDamage();
}

void MeleeWeaponController::copyOwnerDamage() {
    copied_ = true;
    if (_unitController) damageMelee = _unitController->attackPointsMelee;
}

void MeleeWeaponController::OnTriggerEnter(engine::GameObject& other) {
    // The active check drops further touches reported after a strike has switched the holder off.
    if (!_unitController || !gameObject().activeInHierarchy()) return;
    if (!copied_) copyOwnerDamage();
    UnitController* struck = other.getComponent<UnitController>();
    if (!struck || struck->unitType == _unitController->unitType) return;
    struck->TakeDamage(damageMelee);
    gameObject().setActive(false);
}

}  // namespace com::FarrowTK
