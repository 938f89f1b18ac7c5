/*
 * Turns a bullet's first valid contact into an impact effect, a return to the pool and damage on
 * the unit touched. The trigger handler and the spawn message share spent_: the handler sets it,
 * and the next hand-out clears it. The end-of-round cue hangs on the component being disabled,
 * apart from the hit logic, while Explode is a separate way out with its own effect and pool name.
 */
#include "battle/TK_ExplodingProjectile.h"

#include "battle/UnitController.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/pool/Pools.h"
#include "engine/render/EffectCues.h"
#include "state/Constants.h"

namespace com::FarrowTK {

namespace {
const std::string kBulletsPool(Constants::POOL_BULLETS_HANDGUN);
const std::string kImpactsPool(Constants::POOL_BULLETIMPACTS_HANDGUN);
const std::string kImpactFlaresPool("ImpactFlares");
}  // namespace

TK_ExplodingProjectile::TK_ExplodingProjectile() {
    onMessage("OnSpawned", [this] { spent_ = false; });
}

void TK_ExplodingProjectile::OnTriggerEnter(engine::GameObject& other) {
    // Several contacts can reach one bullet; after the first accepted one the rest are dropped
    // here.
    if (spent_ || !gameObject().activeInHierarchy()) return;
    UnitController* unit = other.getComponent<UnitController>();
    if (unit && unit->isDead) return;
    // A target on this layer without a UnitController still stops the bullet and shows the impact;
    // only the damage is left out.
    if (other.layer() != Constants::LAYER_ENEMYUNITS) return;

    spent_ = true;
    engine::Engine& eng = engine();
    engine::Pools& pools = eng.system<engine::Pools>();
    if (impactEffect) pools.spawn(kImpactsPool, impactEffect, other.transform().position(), engine::identityRotation());
    // A bullet that did not come out of the pool is destroyed instead.
    if (!pools.despawn(kBulletsPool, &gameObject())) eng.destroy(&gameObject());
    if (unit) unit->TakeRangeDamage(weaponDamage);
}

// Tied to disabling and not to the hit, so a bullet that ends its flight without striking a unit
// posts a cue too.
void TK_ExplodingProjectile::OnDisable() {
    // Visual only: no cue system exists unless a window draws the battle.
    if (auto* cues = engine().findSystem<engine::EffectCues>()) {
        cues->post(roundEndCue(sourceUnitWeapon), transform().position());
    }
}

const char* TK_ExplodingProjectile::roundEndCue(UnitList shooter) {
    switch (shooter) {
        case UnitList::StickHandGun: return "RoundEndHandGun";
        case UnitList::StickMachineGun: return "RoundEndMachineGun";
        case UnitList::StickGatlingGun: return "RoundEndRailGun";
        case UnitList::StickBazooka: return "RoundEndBazooka";
        default: return "RoundEnd";
    }
}

void TK_ExplodingProjectile::Explode() {
    engine::Engine& eng = engine();
    engine::Pools& pools = eng.system<engine::Pools>();
    if (explosionEffect) {
        pools.spawn(kImpactFlaresPool, explosionEffect, transform().position(), engine::identityRotation());
    }
    // An empty poolName short-circuits to destruction, and so does a pool that does not take the
    // object back.
    if (poolName.empty() || !pools.despawn(poolName, &gameObject())) eng.destroy(&gameObject());
}

}  // namespace com::FarrowTK
