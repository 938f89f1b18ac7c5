#pragma once
// Templates of the things weapons spawn (bullets, muzzle flashes, spent shells, impact and
// explosion effects, melee hit effects), and the unit resources loaded by name at run time.
// Pooled templates carry a TK_DestroyMe naming their pool, so they go back after their lifetime.

#include "engine/core/Template.h"

namespace engine {
class Engine;
}

namespace content {

// Melee hit effects, taken from the pool "MeleeHitFX" (the battle controller holds them).
engine::Template meleeHitFXPlayerTemplate();
engine::Template meleeHitFXEnemyTemplate();

// The player side's bullet: small dynamic Rigidbody flagged as a bullet, SphereCollider trigger,
// layer 17, TK_ExplodingProjectile, TK_DestroyMe back to "BulletsHandGun".
engine::Template bulletTemplate();
// A spread-shot pellet (cloned, not pooled; destroys itself after its lifetime).
engine::Template pelletTemplate();
engine::Template muzzleFlashTemplate();   // pool "MuzzleFlaresHandGun"
engine::Template bulletShellTemplate();   // pool "BulletShellsHandGun"
engine::Template bulletImpactTemplate();  // pool "BulletImpactsHandGun"
engine::Template explosionTemplate();     // pool "ImpactFlares"

// Registers the "Healthbar Prefab" resource (and any other unit resource loaded by name) in
// engine.system<engine::Resources>().
void registerUnitResources(engine::Engine& engine);

}  // namespace content
