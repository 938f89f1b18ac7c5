/*
 * Makes the templates for what a fight throws around: projectiles, short particle effects and the
 * floating health bar. Two shared builders do most of the work, and the public functions only
 * choose name, pool, lifetime, colour and size. Each projectile and effect carries a TK_DestroyMe
 * with its lifetime, and pooled ones also name their pool. The health bar is the exception: it is
 * registered as a named resource instead of being returned.
 */
#include "content/WeaponTemplates.h"

#include <string>

#include "battle/BattleNames.h"
#include "battle/TK_DestroyMe.h"
#include "battle/TK_ExplodingProjectile.h"
#include "battle/HealthbarTracker.h"
#include "battle/PlayParticlesOnSpawn.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shake.h"
#include "state/Constants.h"

namespace content {

namespace {

using com::FarrowTK::Constants;

// Lifetimes of pooled objects, seconds of game time. A bullet flies ~10 units a second, so it
// reaches ~15 units before it goes back to its pool.
constexpr float kBulletLifetime = 1.5f;
constexpr float kPelletLifetime = 1.0f;
constexpr float kMuzzleFlashLifetime = 0.1f;
constexpr float kShellLifetime = 1.0f;
constexpr float kImpactLifetime = 0.4f;
constexpr float kExplosionLifetime = 1.0f;
constexpr float kMeleeHitLifetime = 0.5f;

// The push values in the gun table are tuned to this mass; doubling it would halve the bullets'
// speed and so their reach.
constexpr float kBulletMass = 0.05f;
constexpr float kBulletRadius = 0.08f;

engine::GameObject& child(engine::GameObject& parent, const char* name, const engine::Vec3& at = engine::Vec3(0.0f)) {
    engine::GameObject* object = parent.engine().createObject(name, &parent);
    object->transform().setLocalPosition(at);
    return *object;
}

// A particle effect that plays at each hand-out and goes back to its pool after its lifetime.
engine::Template pooledEffect(const char* name, const char* pool, float lifetime, engine::Color color, float size) {
    // Copied into a string that the lambda owns. The text is read up to its terminating null, so a
    // string_view constant passed through data() must cover a whole literal. The name is captured
    // as a bare pointer and has to be a literal too.
    const std::string poolName(pool);
    return {name, [=](engine::GameObject& root) {
                // The particle system and TK_DestroyMe get the same lifetime, so the object is not
                // taken away while its effect is still meant to play.
                auto* fx = root.addComponent<engine::ParticleSystem>(lifetime);
                fx->startColor = color;
                fx->startSize = engine::Vec3(size);
                fx->material().color = color;
                root.addComponent<com::FarrowTK::PlayParticlesOnSpawn>();
                root.addComponent<TK_DestroyMe>(lifetime, poolName);
            }};
}

// The pooled flag separates two kinds: a bullet gets hit handling, impact effects and a pool,
// while a pellet gets only a body, a look and a lifetime.
engine::Template projectile(const char* name, bool pooled, float lifetime) {
    return {name, [=](engine::GameObject& root) {
                // One layer serves every projectile, which fits a unit table where only soldiers
                // have guns.
                root.setLayer(Constants::LAYER_BULLETPLAYERUNITS);
                auto* body = root.addComponent<engine::Rigidbody>(kBulletMass, false);
                body->setBullet(true);
                // A trigger, so a hit is reported as an overlap and does not push the unit that
                // was struck.
                root.addComponent<engine::SphereCollider>(kBulletRadius, true);
                root.addComponent<engine::MeshRenderer>("Sphere")->material().color =
                    engine::Color(1.0f, 0.85f, 0.3f, 1.0f);
                if (pooled) {
                    auto* hit = root.addComponent<com::FarrowTK::TK_ExplodingProjectile>();
                    hit->impactEffect = bulletImpactTemplate();
                    hit->explosionEffect = explosionTemplate();
                    hit->poolName = std::string(Constants::POOL_BULLETS_HANDGUN);
                    // Must name the same pool as hit->poolName, because a bullet can end either by
                    // a hit or by running out of time.
                    root.addComponent<TK_DestroyMe>(lifetime, std::string(Constants::POOL_BULLETS_HANDGUN));
                } else {
                    root.addComponent<TK_DestroyMe>(lifetime, std::string());
                }
            }};
}

// The floating bar, five objects (a hundred of them follow their units every frame): root (tracker,
// shake) > "Holder" (scaled by health) > "LifeBar"; root > "BreakFX" (the chunk thrown off at a
// hit) > "BreakFXChunk" (its renderer).
void buildHealthbar(engine::GameObject& root) {
    auto* tracker = root.addComponent<com::FarrowTK::HealthbarTracker>();
    root.addComponent<engine::Shake>();
    auto& holder = child(root, "Holder");
    // A child of the holder, so scaling the holder by health shrinks the bar without touching the
    // root or BreakFX.
    auto& lifeBar = child(holder, "LifeBar");
    tracker->lifeBar = lifeBar.addComponent<engine::MeshRenderer>("Quad");
    tracker->holder = &holder;
    auto& breakFX = child(root, "BreakFX");
    tracker->breakFX = breakFX.addComponent<engine::ParticleSystem>(0.4f);
    auto& chunk = child(breakFX, "BreakFXChunk");
    chunk.addComponent<engine::MeshRenderer>("Quad");
}

}  // namespace

engine::Template meleeHitFXPlayerTemplate() {
    return pooledEffect("MeleeHitFXPlayer", Constants::POOL_MELEE_HIT_FX.data(), kMeleeHitLifetime,
                        engine::Color(1.0f, 1.0f, 0.6f, 1.0f), 0.4f);
}

engine::Template meleeHitFXEnemyTemplate() {
    return pooledEffect("MeleeHitFXEnemy", Constants::POOL_MELEE_HIT_FX.data(), kMeleeHitLifetime,
                        engine::Color(0.6f, 0.9f, 0.3f, 1.0f), 0.4f);
}

engine::Template bulletTemplate() { return projectile("BulletHandGun", true, kBulletLifetime); }

engine::Template pelletTemplate() { return projectile("Pellet", false, kPelletLifetime); }

engine::Template muzzleFlashTemplate() {
    return pooledEffect("MuzzleFlashHandGun", Constants::POOL_MUZZLEFLARES_HANDGUN.data(), kMuzzleFlashLifetime,
                        engine::Color(1.0f, 0.8f, 0.2f, 1.0f), 0.3f);
}

engine::Template bulletShellTemplate() {
    return pooledEffect("BulletShellHandGun", Constants::POOL_BULLETSHELLS_HANDGUN.data(), kShellLifetime,
                        engine::Color(0.8f, 0.6f, 0.2f, 1.0f), 0.05f);
}

engine::Template bulletImpactTemplate() {
    return pooledEffect("BulletImpactHandGun", Constants::POOL_BULLETIMPACTS_HANDGUN.data(), kImpactLifetime,
                        engine::Color(0.9f, 0.2f, 0.1f, 1.0f), 0.3f);
}

engine::Template explosionTemplate() {
    return pooledEffect("ImpactFlare", "ImpactFlares", kExplosionLifetime, engine::Color(1.0f, 0.5f, 0.1f, 1.0f), 1.0f);
}

// Has to run before anything asks for the health bar by its resource name.
void registerUnitResources(engine::Engine& engine) {
    engine.system<engine::Resources>().add(std::string(com::FarrowTK::BattleNames::kHealthbarResource),
                                           {"Healthbar Prefab", buildHealthbar});
}

}  // namespace content
