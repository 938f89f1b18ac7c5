#pragma once
// Rides on each bullet: when the bullet touches a living unit on layer 11 ("EnemyUnits") it shows
// the impact effect, goes back to "BulletsHandGun" and hands its damage to that unit. One unit per
// bullet; everything else it touches is ignored. Wherever the bullet stops (a hit, or the end of
// its flight) it leaves a cue for the window, named by the kind that fired it.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "state/GameTypes.h"

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
}  // namespace engine

namespace com::FarrowTK {

class TK_ExplodingProjectile : public engine::Component {
public:
    static constexpr int kDefaultEnemyLayerMask = 2048;  // the bit of layer 11

    TK_ExplodingProjectile();

    UnitList sourceUnitWeapon = UnitList::StickHandGun;  // the kind that fired it, written at each shot
    std::string poolName;                                // where Explode() gives the bullet back; empty: destroyed
    int weaponDamage = 1;
    int enemyLayerMask = kDefaultEnemyLayerMask;
    engine::Template impactEffect;     // taken from "BulletImpactsHandGun"
    engine::Template explosionEffect;  // taken from "ImpactFlares"
    // Self-propelled missile values; no rule of the game uses them.
    float thrust = 0.0f;
    engine::Rigidbody* projectileRigidbody = nullptr;
    engine::Collider* projectileCollider = nullptr;
    bool missileEnabled = true;
    engine::Ref<engine::GameObject> homingTarget;
    float missileSpeed = 0.0f;
    float missileSpeedMultiplier = 1.0f;
    bool timedExplosion = false;
    bool timedExplosionStarted = false;
    float timedExplosionDelay = 0.0f;
    float runningTimer = 0.0f;
    engine::Vec3 previousPosition{0.0f};

    void setDamage(int inVal) { weaponDamage = inVal; }
    void Explode();
    void OnTriggerEnter(engine::GameObject& other) override;
    void OnDisable() override;

    // The window's cue for the spot where a round of this kind stops ("RoundEndBazooka").
    static const char* roundEndCue(UnitList shooter);

private:
    bool spent_ = false;  // has struck a unit since it was handed out
};

}  // namespace com::FarrowTK
