/*
 * Fires the gun's selected projectile kind, either from outside calls that bring a damage value or
 * from Update's automatic fire. Both paths meet in shoot(), which spawns flash, shell and bullet
 * from pools, pushes the bullet, adds pellets and spin, and finally jitters the unit. Missing
 * locators fall back to the unit's own transform. The jitter comes last, so it turns the unit only
 * after the shot's positions and directions have been read.
 */
#include "battle/TK_ProjectileMain.h"

#include <array>

#include "battle/TK_ExplodingProjectile.h"
#include "battle/UnitController.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/pool/Pools.h"
#include "state/Constants.h"

namespace com::FarrowTK {

namespace {

const std::string kBulletsPool(Constants::POOL_BULLETS_HANDGUN);
const std::string kMuzzleFlaresPool(Constants::POOL_MUZZLEFLARES_HANDGUN);
const std::string kShellsPool(Constants::POOL_BULLETSHELLS_HANDGUN);

constexpr int kJitterSteps = 6;
// Degrees about the unit's own x, y, z axes at each step of the two cycles.
constexpr std::array<engine::Vec3, kJitterSteps> kSmallJitter = {engine::Vec3(0, 1, 0),  engine::Vec3(1, 1, 0),
                                                                 engine::Vec3(1, -3, 0), engine::Vec3(-2, 1, 0),
                                                                 engine::Vec3(1, 1, 1),  engine::Vec3(-1, -1, -1)};
// In both tables the degrees on each axis add up to zero over six steps, here 25 - 50 + 25 about y
// and then the same about x, so a full cycle leaves no lasting turn beyond the slight remainder of
// mixing axes in the small one.
constexpr std::array<engine::Vec3, kJitterSteps> kLargeJitter = {engine::Vec3(0, 25, 0),  engine::Vec3(0, -50, 0),
                                                                 engine::Vec3(0, 25, 0),  engine::Vec3(25, 0, 0),
                                                                 engine::Vec3(-50, 0, 0), engine::Vec3(25, 0, 0)};

engine::Transform* orSelf(engine::Transform* locator, engine::Transform& self) { return locator ? locator : &self; }

}  // namespace

void TK_ProjectileMain::Awake() { currUnitController = gameObject().getComponent<UnitController>(); }

void TK_ProjectileMain::Start() {
    if (swarmMissileLauncher) projectileSimFire = 5;
}

// Gives null for a bombType outside bombList, an empty list included; callers then do nothing.
const TK_ProjectileMain::tk_projectile* TK_ProjectileMain::currentKind() const {
    if (bombType < 0 || static_cast<std::size_t>(bombType) >= bombList.size()) return nullptr;
    return &bombList[static_cast<std::size_t>(bombType)];
}

void TK_ProjectileMain::setFiring(bool on) {
    firing_ = on;
    // Update suspends itself while firing is off, so switching it on has to wake it again.
    if (on) resumeUpdate();
}

void TK_ProjectileMain::Update() {
    if (!firing_) {
        suspendUpdate();  // the battle's guns fire through events: most never switch firing on
        return;
    }
    const tk_projectile* kind = currentKind();
    if (!kind) return;
    // The comparison is strict and the frame's time is added afterwards: with a cooldown of 0.2
    // and a delay of 0.1, the shot falls in the first Update that finds firingTimer above 0.3.
    // Switching firing off does not reset the timer.
    if (kind->rapidFire && firingTimer > kind->rapidFireCooldown + rapidFireDelay) {
        Fire();
        firingTimer = 0.0f;
    }
    firingTimer += engine().time().deltaTime();
}

void TK_ProjectileMain::FireHandGun(int damage) { shoot(true, damage); }
void TK_ProjectileMain::FireMachineGun(int damage) { shoot(true, damage); }
// Automatic fire passes no damage, so the bullet keeps the weaponDamage it already carries, which
// for a pooled bullet may come from an earlier shot.
void TK_ProjectileMain::Fire() { shoot(false, 0); }

void TK_ProjectileMain::shoot(bool writeDamage, int damage) {
    const tk_projectile* kind = currentKind();
    if (!kind) return;
    engine::Engine& eng = engine();
    engine::Pools& pools = eng.system<engine::Pools>();
    engine::Transform& self = transform();

    // 1-2. flash and shell
    if (kind->muzzleflare) {
        engine::Transform* at = orSelf(spawnLocatorMuzzleFlare, self);
        pools.spawn(kMuzzleFlaresPool, kind->muzzleflare, at->position(), at->rotation());
    }
    if (kind->hasShells && kind->shell) {
        engine::Transform* at = orSelf(shellLocator, self);
        pools.spawn(kShellsPool, kind->shell, at->position(), at->rotation());
    }

    // 3-4. the bullet, pushed over one physics step along the muzzle on the ground plane
    engine::Transform* muzzle = orSelf(spawnLocator, self);
    // Stays null when the kind has no bullet or the pool yields none; each later use checks for
    // that, while flash, pellets and jitter go ahead regardless.
    engine::GameObject* bullet = nullptr;
    if (kind->bullet) bullet = pools.spawn(kBulletsPool, kind->bullet, muzzle->position(), muzzle->rotation());
    if (auto* projectile = bullet ? bullet->getComponent<TK_ExplodingProjectile>() : nullptr) {
        if (writeDamage) projectile->setDamage(damage);
        // Pooled bullets pass from gun to gun: the window shows where each stops by who fired it.
        projectile->sourceUnitWeapon = currUnitController ? currUnitController->unitSpecific : UnitList::StickHandGun;
    }
    const engine::Vec3 f = muzzle->forward();
    // Dropping y keeps the push level, and the vector is not normalised again, so a tilted muzzle
    // pushes less: a forward of (0, 0.6, 0.8) becomes (0, 0, 0.8), four fifths of the force.
    dirBullet = engine::Vec3(f.x, 0.0f, f.z);
    const float push = eng.random().range(kind->min, kind->max);
    engine::Rigidbody* body = bullet ? bullet->getComponent<engine::Rigidbody>() : nullptr;
    if (body) body->addForce(dirBullet * push);

    // 5. spread-shot pellets: new objects, no damage
    if (kind->shotgunBehavior && kind->pellet) {
        for (int i = 0; i < kind->shotgunPellets; ++i) {
            if (static_cast<std::size_t>(i) >= shotgunLocator.size() || !shotgunLocator[static_cast<std::size_t>(i)]) {
                break;  // a spread shot needs one locator per pellet
            }
            engine::Transform* at = shotgunLocator[static_cast<std::size_t>(i)];
            engine::GameObject* pellet = eng.instantiate(kind->pellet, at->position(), at->rotation());
            // Each pellet draws its own push from the kind's range and, unlike the bullet, follows
            // its locator's full forward direction, height included.
            const float pelletPush = eng.random().range(kind->min, kind->max);
            if (auto* pelletBody = pellet->getComponent<engine::Rigidbody>()) {
                pelletBody->addForce(at->forward() * pelletPush);
            }
        }
    }

    // 6. spin
    if (Torque) {
        // The muzzle's own up axis in world space, so the bullet spins about the gun's vertical
        // even when the gun is tilted.
        const engine::Vec3 up = muzzle->rotation() * engine::Vec3(0.0f, 1.0f, 0.0f);
        const float spin = eng.random().range(Tor_min, Tor_max);
        if (body) body->addTorque(up * spin);
    }

    // 7. jitter of the unit; the next shot event turns it back to its target
    if (MinorRotate) RandomizeRotation();
    // With both flags on, seq advances twice per shot: starting from 0, the small table uses steps
    // 0, 2 and 4 and the large one 1, 3 and 5.
    if (MajorRotate) Major_RandomizeRotation();
}

void TK_ProjectileMain::rotateSelf(const engine::Vec3& degrees) {
    const engine::Vec3 r = glm::radians(degrees);
    // The rightmost factor acts first, which gives the order z, x, y. Multiplying the result onto
    // the right of the local rotation makes the turn relative to the unit's present axes.
    const engine::Quat euler = glm::angleAxis(r.y, engine::Vec3(0, 1, 0)) * glm::angleAxis(r.x, engine::Vec3(1, 0, 0)) *
                               glm::angleAxis(r.z, engine::Vec3(0, 0, 1));
    transform().setLocalRotation(transform().localRotation() * euler);
}

void TK_ProjectileMain::RandomizeRotation() {
    // seq is a public field, so a value outside the table is refused before it is used as an
    // index; the unit then stays unturned and seq unchanged.
    if (seq < 0 || seq >= kJitterSteps) return;
    rotateSelf(kSmallJitter[static_cast<std::size_t>(seq)]);
    seq = (seq + 1) % kJitterSteps;
}

void TK_ProjectileMain::Major_RandomizeRotation() {
    if (seq < 0 || seq >= kJitterSteps) return;
    rotateSelf(kLargeJitter[static_cast<std::size_t>(seq)]);
    seq = (seq + 1) % kJitterSteps;
}

}  // namespace com::FarrowTK
