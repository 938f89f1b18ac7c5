#pragma once
// The gun component every unit carries: fires bullets, muzzle flashes and spent shells from the
// battle's pools at each shot event, optionally spread-shot pellets, spin and a jitter of the
// unit after each shot; automatic fire for templates that switch `firing` on.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Template.h"

namespace engine {
class Transform;
}

namespace com::FarrowTK {

class UnitController;

class TK_ProjectileMain : public engine::Component {
public:
    // One projectile kind of the gun.
    struct tk_projectile {
        std::string name;
        engine::Template pellet;       // cloned (not pooled) for each pellet of a spread shot
        engine::Template bullet;       // taken from "BulletsHandGun"
        engine::Template muzzleflare;  // taken from "MuzzleFlaresHandGun"
        float min = 0.0f;              // range of the push given to a bullet or pellet
        float max = 0.0f;
        bool rapidFire = false;
        float rapidFireCooldown = 0.0f;
        bool shotgunBehavior = false;
        int shotgunPellets = 0;
        engine::Template shell;  // taken from "BulletShellsHandGun"
        bool hasShells = false;
    };

    UnitController* currUnitController = nullptr;
    engine::Vec3 dirBullet{0.0f};
    engine::Transform* spawnLocator = nullptr;  // locators are children of the unit
    engine::Transform* spawnLocatorMuzzleFlare = nullptr;
    engine::Transform* shellLocator = nullptr;
    std::vector<engine::Transform*> shotgunLocator;
    std::vector<tk_projectile> bombList;
    float rapidFireDelay = 0.0f;
    float firingTimer = 0.0f;
    int bombType = 0;
    bool swarmMissileLauncher = false;
    int projectileSimFire = 1;
    bool Torque = false;
    float Tor_min = 0.0f;
    float Tor_max = 0.0f;
    bool MinorRotate = false;
    bool MajorRotate = false;
    int seq = 0;

    // Automatic fire (for kinds with rapidFire) while on.
    bool firing() const { return firing_; }
    void setFiring(bool on);

    void Awake() override;
    void Start() override;
    void Update() override;

    void FireHandGun(int damage);
    void FireMachineGun(int damage);
    void Fire();
    // One step of the small and of the large jitter cycle (they share `seq`).
    void RandomizeRotation();
    void Major_RandomizeRotation();

private:
    void shoot(bool writeDamage, int damage);
    // Turns the unit about its own axes by the degrees given (z, then x, then y).
    void rotateSelf(const engine::Vec3& degrees);
    const tk_projectile* currentKind() const;

    bool firing_ = false;
};

}  // namespace com::FarrowTK
