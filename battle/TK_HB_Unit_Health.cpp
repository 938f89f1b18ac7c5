/*
 * Keeps a unit's health count and turns each hit into bar changes and, at zero, death. The
 * starting value comes from the UnitController's hp or from setMaxHealth, whichever is asked for
 * first, with initialised_ guarding against a second copy. TakeDamage subtracts first, then
 * updates the bar, and decides death last, because dying destroys the bar it has just drawn on.
 */
#include "battle/TK_HB_Unit_Health.h"

#include "battle/TK_HB_Healthbar.h"
#include "battle/UnitController.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shake.h"

namespace com::FarrowTK {

namespace {

// The chunk thrown off is a little wider than the part of the bar just lost.
constexpr float kBreakChunkWidening = 1.2f;

// Walks from the object up through its parents and returns the nearest Shake; a null object or a
// chain without one gives null.
engine::Shake* shakeOnOrAbove(engine::GameObject* object) {
    for (engine::Transform* t = object ? &object->transform() : nullptr; t; t = t->parent()) {
        if (auto* shake = t->gameObject().getComponent<engine::Shake>()) return shake;
    }
    return nullptr;
}

}  // namespace

void TK_HB_Unit_Health::Start() {
    if (!initialised_) copyUnitHealth();
}

void TK_HB_Unit_Health::copyUnitHealth() {
    initialised_ = true;
    _unitController = gameObject().getComponent<UnitController>();
    if (_unitController) maxHealth = currentHealth = _unitController->hp;
}

void TK_HB_Unit_Health::setMaxHealth(int inVal) {
    if (!initialised_) {  // keep a later first frame from overwriting the value
        initialised_ = true;
        _unitController = gameObject().getComponent<UnitController>();
    }
    maxHealth = currentHealth = inVal;
}

void TK_HB_Unit_Health::TakeDamage(int damageTaken) {
    if (unitDead) return;
    if (!initialised_) copyUnitHealth();  // a hit that arrives before the first frame
    currentHealth -= damageTaken;

    TK_HB_Healthbar* bar = gameObject().getComponent<TK_HB_Healthbar>();
    engine::GameObject* holder = healthBarHolder.get();
    if (bar && bar->shakeOnHit) {
        if (engine::Shake* shake = shakeOnOrAbove(holder)) shake->shakeTrigger = true;
    }
    const float max = static_cast<float>(maxHealth);
    if (holder && maxHealth != 0) {
        // The holder's x scale is the share of health left: 100 maximum and a hit of 25 leave 75,
        // so 0.75.
        holder->transform().setLocalScale({static_cast<float>(currentHealth) / max, 1.0f, 1.0f});
    }
    if (bar && bar->breakFX && maxHealth != 0) {
        engine::ParticleSystem& fx = *bar->breakFX;
        // Sized by the loss, not the remainder: 25 of 100 at width scale 1 gives 0.25 * 1.2 = 0.3.
        fx.setStartSizeX(static_cast<float>(damageTaken) / max * kBreakChunkWidening * bar->healthbarWidthScale);
        m_Material = &fx.material();
        m_Material->color = bar->barColor.toColor();
        fx.play();
    }
    if (currentHealth <= 0) {
        // Set before unitDied() so that further damage returns at the top and death runs once.
        unitDead = true;
        if (_unitController) _unitController->unitDied();
        if (bar) bar->destroyBar();
    }
}

}  // namespace com::FarrowTK
