// Weapons and small battlefield parts: bullets, the gun's shot and jitter, automatic fire, melee
// weapons, effect lifetimes, the plain walker and the layer rule.

#include <cmath>

#include "UnitFixture.h"
#include "battle/MeleeWeaponController.h"
#include "battle/TK_DestroyMe.h"
#include "battle/TK_ExplodingProjectile.h"
#include "battle/TK_ProjectileMain.h"
#include "battle/TK_SimpleMoveToGoal.h"
#include "content/UnitClips.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/EffectCues.h"
#include "state/Constants.h"

namespace battle_test {
namespace {

using com::FarrowTK::Constants;
using com::FarrowTK::MeleeWeaponController;
using com::FarrowTK::TK_ExplodingProjectile;
using com::FarrowTK::TK_ProjectileMain;
using com::FarrowTK::UnitType;

// The helpers work on the same "BulletsHandGun" pool the guns fire from, so a bullet made here and
// one fired by a gun are the same kind of pooled object and show up in the same counts.
class Weapons : public UnitFixture {
protected:
    engine::Pools& pools() { return eng.system<engine::Pools>(); }
    // Spawns far from the units, which stand near the origin, so the contacts in these tests come
    // from calling OnTriggerEnter directly. The damage is set on each call, since the pool may
    // hand back a bullet that carried another value.
    TK_ExplodingProjectile* bullet(int damage) {
        GameObject* b =
            pools().spawn("BulletsHandGun", content::bulletTemplate(), Vec3(30, 0, 30), engine::identityRotation());
        auto* projectile = b->getComponent<TK_ExplodingProjectile>();
        projectile->setDamage(damage);
        return projectile;
    }
    // Yaw is measured from +z towards +x: a forward of (0, 0, 1) gives 0 degrees and (1, 0, 0)
    // gives 90. The y part is ignored, so a pitched object still gives a yaw.
    float yawOf(const GameObject& object) {
        const Vec3 f = object.transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
};

TEST_F(Weapons, ABulletHandsItsDamageToTheLivingEnemyItTouchesAndGoesBack) {
    UnitController* zombie = spawn(UnitList::ZombieFootSoldier, Vec3(0, 0, 0));
    UnitController* other = spawn(UnitList::ZombieFootSoldier, Vec3(0, 0, 3));
    UnitController* soldier = spawn(UnitList::StickFootSoldier, Vec3(0, 0, -3));
    // The 30 is the hp the zombie starts with. The soldier's 0 leaves its health at the 50 checked
    // at the end.
    makeDummy(zombie, 30);
    makeDummy(other, 30);
    makeDummy(soldier, 0);
    eng.step();
    startBattle({zombie, other, soldier});

    TK_ExplodingProjectile* first = bullet(12);
    first->OnTriggerEnter(zombie->gameObject());
    // 30 - 12 = 18. The controller's hp and the health read by healthOf must agree after a hit.
    EXPECT_EQ(zombie->hp, 18);
    EXPECT_EQ(healthOf(zombie), 18);
    EXPECT_FALSE(first->gameObject().activeSelf()) << "back in its pool";
    EXPECT_EQ(pools().spawnedCount("BulletsHandGun"), 0u);
    EXPECT_EQ(pools().spawnedCount("BulletImpactsHandGun"), 1u);
    // The bullet is already inactive in its pool here, as it would be when it overlaps two units
    // in the same frame. The second contact must cost the other zombie nothing.
    first->OnTriggerEnter(other->gameObject());
    EXPECT_EQ(other->hp, 30) << "one unit per bullet";

    // Two bullets in one frame both count while the zombie lives.
    bullet(12)->OnTriggerEnter(zombie->gameObject());
    // The zombie goes from 18 to 6 with the first of these two and would reach -6 with the second,
    // so hp has to stop at 0.
    bullet(12)->OnTriggerEnter(zombie->gameObject());
    EXPECT_TRUE(zombie->isDead);
    EXPECT_EQ(zombie->hp, 0);

    // Soldiers, dead bodies and scenery are not hit; the bullet flies on.
    GameObject* rock = eng.createObject("Rock");
    // The zombie died just above and serves as the dead body here. Each target gets its own
    // bullet, so one that wrongly stopped could not hide the result of the next.
    for (GameObject* touched : {&soldier->gameObject(), &zombie->gameObject(), rock}) {
        TK_ExplodingProjectile* b = bullet(12);
        b->OnTriggerEnter(*touched);
        EXPECT_TRUE(b->gameObject().activeSelf()) << touched->name();
    }
    EXPECT_EQ(healthOf(soldier), 50);
}

TEST_F(Weapons, AShotFlashesEjectsAShellAndPushesABulletOnTheGroundPlaneFarEnough) {
    UnitController* gunner = spawn(UnitList::StickHandGun, Vec3(5, 0, 0));
    makeDummy(gunner, 0);
    eng.step();
    TK_ProjectileMain* gun = gunner->currProjectileMainController;
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->currUnitController, gunner);
    // The 17 is an unusual value on purpose of the check further down: it must arrive unchanged as
    // the bullet's weaponDamage.
    gun->FireHandGun(17);
    EXPECT_EQ(pools().spawnedCount("MuzzleFlaresHandGun"), 1u);
    EXPECT_EQ(pools().spawnedCount("BulletShellsHandGun"), 1u);
    ASSERT_EQ(pools().spawnedCount("BulletsHandGun"), 1u);
    EXPECT_NEAR(gun->dirBullet.x, -1.0f, 1e-5f) << "the gunner faces -x";
    EXPECT_FLOAT_EQ(gun->dirBullet.y, 0.0f);

    GameObject* shot = nullptr;
    // The instances are named "BulletHandGun" while their pool is "BulletsHandGun", so the search
    // goes by object name. Idle pooled bullets keep that name too, which is why activeSelf is
    // tested.
    for (GameObject* candidate : eng.findGameObjectsWithTag("Untagged")) {
        if (candidate->name() == "BulletHandGun" && candidate->activeSelf()) shot = candidate;
    }
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getComponent<TK_ExplodingProjectile>()->weaponDamage, 17);
    EXPECT_EQ(shot->layer(), Constants::LAYER_BULLETPLAYERUNITS);
    const Vec3 start = shot->transform().position();
    runSeconds(1.2f);
    // The bullet flies towards -x, so the distance covered is the start minus the current x.
    EXPECT_GT(start.x - shot->transform().position().x, 9.0f) << "reaches beyond the gunners' sight";
    // 1.6 s have now passed since the shot, which is past the bullet's lifetime.
    runSeconds(0.4f);
    EXPECT_FALSE(shot->activeSelf()) << "its lifetime over, the bullet is back in its pool";
}

// The window shows where each round stops, by the kind that fired it: at the unit it hits, or
// where its flight ends. Pooled bullets pass from gun to gun, so the mark is the last shooter's.
// Without a window there is no cue system and none is made.
TEST_F(Weapons, WhereARoundStopsItLeavesACueNamedByTheKindThatFiredIt) {
    UnitController* bazooka = spawn(UnitList::StickBazooka, Vec3(5, 0, 0));
    UnitController* gunner = spawn(UnitList::StickHandGun, Vec3(5, 0, 4));
    UnitController* zombie = spawn(UnitList::ZombieFootSoldier, Vec3(0, 0, 0));
    makeDummy(bazooka, 0);
    makeDummy(gunner, 0);
    makeDummy(zombie, 30);
    eng.step();
    startBattle({bazooka, gunner, zombie});
    // Fires one round and returns the first active bullet it finds. That is the round just fired
    // as long as no other bullet is in flight, so each shot must be over before the next call. The
    // null is cast because both returns of the lambda must have the same type.
    auto shotOf = [&](UnitController* shooter) {
        shooter->currProjectileMainController->FireHandGun(5);
        for (GameObject* candidate : eng.findGameObjectsWithTag("Untagged")) {
            if (candidate->name() == "BulletHandGun" && candidate->activeSelf()) {
                return candidate->getComponent<TK_ExplodingProjectile>();
            }
        }
        return static_cast<TK_ExplodingProjectile*>(nullptr);
    };

    // The first round ends before any cue system exists. findSystem looks one up without making
    // it, whereas the system call below creates it.
    TK_ExplodingProjectile* unseen = shotOf(bazooka);
    ASSERT_NE(unseen, nullptr);
    unseen->OnTriggerEnter(zombie->gameObject());
    EXPECT_EQ(eng.findSystem<engine::EffectCues>(), nullptr);

    engine::EffectCues& cues = eng.system<engine::EffectCues>();
    TK_ExplodingProjectile* rocket = shotOf(bazooka);
    ASSERT_NE(rocket, nullptr);
    // The zombie has to survive both hits for this: at 5 damage each it goes from 30 to 25 to 20,
    // and a dead unit would not stop the bullet.
    EXPECT_EQ(rocket, unseen) << "the same pooled bullet, fired again";
    EXPECT_EQ(rocket->sourceUnitWeapon, UnitList::StickBazooka);
    // Read before the contact, because the cue must mark where the bullet was and not where the
    // zombie stands.
    const Vec3 hitAt = rocket->transform().position();
    rocket->OnTriggerEnter(zombie->gameObject());
    // take() also empties the list, so the later calls see just the cues added since.
    auto taken = cues.take();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].name, "RoundEndBazooka");
    EXPECT_LT(glm::length(taken[0].at - hitAt), 1e-4f);

    TK_ExplodingProjectile* round = shotOf(gunner);
    ASSERT_EQ(round, rocket);
    // The same bullet still carried the bazooka's mark from its last flight, so firing has to
    // overwrite it or the cue would get the wrong name.
    EXPECT_EQ(round->sourceUnitWeapon, UnitList::StickHandGun);
    runSeconds(1.0f);
    EXPECT_TRUE(cues.take().empty()) << "still in flight";
    // The round touches nothing, so after 1.6 s in all its lifetime ends the flight and that
    // ending has to leave the cue.
    runSeconds(0.6f);
    taken = cues.take();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].name, "RoundEndHandGun");
    EXPECT_GT(glm::length(taken[0].at - Vec3(5, 0, 4)), 9.0f) << "where its flight ended";
}

TEST_F(Weapons, TheJitterCyclesTurnTheUnitAndShareTheirStep) {
    GameObject* unit = eng.createObject("Unit");
    auto* gun = unit->addComponent<TK_ProjectileMain>();
    gun->Major_RandomizeRotation();
    EXPECT_NEAR(yawOf(*unit), 25.0f, 1e-3f);
    gun->Major_RandomizeRotation();
    // The yaw is absolute, so the second step turns the unit by -50 degrees, from +25 to -25.
    EXPECT_NEAR(yawOf(*unit), -25.0f, 1e-3f);
    gun->Major_RandomizeRotation();
    gun->Major_RandomizeRotation();
    // A forward of (0, 0, 1) turned by +25 degrees about x points down, with y = -sin(25), about
    // -0.423.
    EXPECT_NEAR(unit->transform().forward().y, -std::sin(glm::radians(25.0f)), 1e-4f) << "25 degrees about its own x";
    gun->Major_RandomizeRotation();
    gun->Major_RandomizeRotation();
    // Six calls have run steps 0 to 5, and the step wraps back to 0.
    EXPECT_EQ(gun->seq, 0);
    // The absolute value is needed because a quaternion and its negative describe the same
    // rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(unit->transform().rotation(), engine::identityRotation())), 1.0f, 1e-5f)
        << "the large cycle returns the unit to where it was";

    gun->RandomizeRotation();
    EXPECT_NEAR(yawOf(*unit), 1.0f, 1e-3f) << "the small cycle starts with one degree of yaw";
    EXPECT_EQ(gun->seq, 1);

    gun->MinorRotate = gun->MajorRotate = true;
    gun->bombList.push_back({});  // a kind with nothing to spawn
    gun->Fire();
    // The step stood at 1 after the small cycle's call. One shot runs both cycles and each adds
    // one, giving 3.
    EXPECT_EQ(gun->seq, 3) << "with both cycles each shot advances the step by two";
    // The first value past the end of the cycle. Neither method may turn the unit, advance the
    // step or wrap it back.
    gun->seq = 6;
    const engine::Quat before = unit->transform().rotation();
    gun->RandomizeRotation();
    gun->Major_RandomizeRotation();
    EXPECT_EQ(gun->seq, 6);
    EXPECT_EQ(unit->transform().rotation(), before) << "a step outside 0 to 5 does nothing";
}

TEST_F(Weapons, ASpreadShotClonesOnePelletPerLocatorAndPushesEach) {
    GameObject* unit = eng.createObject("Unit");
    auto* gun = unit->addComponent<TK_ProjectileMain>();
    TK_ProjectileMain::tk_projectile spread;
    spread.pellet = content::pelletTemplate();
    // Equal bounds leave no spread in the push, so the speed check below does not depend on
    // chance.
    spread.min = spread.max = 30.0f;
    spread.shotgunBehavior = true;
    spread.shotgunPellets = 3;
    gun->bombList.push_back(spread);
    // One locator for each of the three pellets, turned 10 degrees apart and parented to the unit.
    for (float yaw : {-10.0f, 0.0f, 10.0f}) {
        GameObject* locator = eng.createObject("PelletLocator", unit);
        locator->transform().setLocalRotation(engine::yawDegrees(yaw));
        gun->shotgunLocator.push_back(&locator->transform());
    }
    gun->Fire();
    // The push shows in the bodies' velocity once a step has run.
    eng.step();
    std::vector<GameObject*> pellets;
    for (GameObject* o : eng.findGameObjectsWithTag("Untagged")) {
        if (o->name() == "Pellet") pellets.push_back(o);
    }
    ASSERT_EQ(pellets.size(), 3u);
    for (GameObject* pellet : pellets) {
        EXPECT_GT(glm::length(pellet->getComponent<engine::Rigidbody>()->velocity()), 5.0f);
    }
    EXPECT_EQ(pools().spawnedCount("BulletsHandGun"), 0u) << "pellets are not pooled";
}

TEST_F(Weapons, AutomaticFireOnlyWithRapidFireAndFiringOn) {
    UnitController* gunner = spawn(UnitList::StickMachineGun, Vec3(5, 0, 5));
    makeDummy(gunner, 0);
    eng.step();
    TK_ProjectileMain* gun = gunner->currProjectileMainController;
    // Without the jitter the gun does not turn the unit while it fires.
    gun->MinorRotate = false;
    runSeconds(1.0f);
    EXPECT_EQ(pools().spawnedCount("BulletsHandGun"), 0u) << "the battle's guns fire through events only";
    // rapidFire alone is not enough: the next second must stay silent until setFiring(true) is
    // called as well.
    gun->bombList[0].rapidFire = true;
    gun->bombList[0].rapidFireCooldown = 0.1f;
    runSeconds(1.0f);
    EXPECT_EQ(pools().spawnedCount("BulletsHandGun"), 0u) << "firing is off";
    gun->setFiring(true);
    runSeconds(1.0f);
    // Bullets are still in flight after one second, so the number spawned equals the number of
    // shots. A 0.1 s cooldown spans six frames; a shot every seventh frame, for example, gives
    // eight in 60 frames, inside the bounds.
    const std::size_t shots = pools().spawnedCount("BulletsHandGun");
    EXPECT_GE(shots, 7u);
    EXPECT_LE(shots, 9u);
}

TEST_F(Weapons, AMeleeWeaponStrikesOneUnitOfAnotherSideOnceWithItsOwnersAttack) {
    // The level is saved before the soldier is spawned, so its attack points come out as the
    // upgraded 10.
    com::FarrowTK::GameMgr::Instance().saveUnitCurrentLevel(
        std::string(Constants::CURRENT_STICKFOOTSOLDIERS_ATTACK_LEVEL), 2);
    UnitController* soldier = spawn(UnitList::StickFootSoldier, Vec3(0, 0, 0));
    UnitController* ally = spawn(UnitList::StickFootSoldier, Vec3(0, 0, 2));
    UnitController* zombie = spawn(UnitList::ZombieFootSoldier, Vec3(0, 0, 4));
    UnitController* boss = spawn(UnitList::ZombieBossSnapper, Vec3(0, 0, 6));
    for (UnitController* u : {soldier, ally, zombie, boss}) makeDummy(u, 100);
    eng.step();
    EXPECT_EQ(soldier->attackPointsMelee, 10) << "attack level 2";

    GameObject* holder = soldier->holderMeleeWeapon;
    auto* weapon = holder->getComponent<MeleeWeaponController>();
    holder->setActive(true);  // the strike event
    weapon->OnTriggerEnter(ally->gameObject());
    // The weapon must stay on after touching an ally, or the strike would be used up before it
    // reaches a zombie. The rock below is ignored for the same reason.
    EXPECT_TRUE(holder->activeSelf()) << "its own side is ignored";
    weapon->OnTriggerEnter(*eng.createObject("Rock"));
    weapon->OnTriggerEnter(zombie->gameObject());
    // 100 - 10 = 90.
    EXPECT_EQ(zombie->hp, 90) << "the upgraded attack, copied when the weapon first became active";
    EXPECT_FALSE(holder->activeSelf()) << "off at once";
    EXPECT_EQ(healthOf(ally), 50);

    // A zombie's weapon hurts a boss (their sides differ); a weapon without an owner never hurts.
    GameObject* zombieWeapon = zombie->holderMeleeWeapon;
    zombieWeapon->setActive(true);
    zombieWeapon->getComponent<MeleeWeaponController>()->OnTriggerEnter(boss->gameObject());
    EXPECT_EQ(boss->hp, 100 - zombie->attackPointsMelee);
    GameObject* loose = eng.createObject("LooseWeapon");
    loose->addComponent<MeleeWeaponController>()->OnTriggerEnter(zombie->gameObject());
    // Still the 90 left by the soldier's strike.
    EXPECT_EQ(zombie->hp, 90);
}

TEST_F(Weapons, APooledEffectLivesItsFullLifetimeAtEveryUseAndAnUnpooledOneIsDestroyed) {
    const engine::Template impact = content::bulletImpactTemplate();  // 0.4 s
    GameObject* fx = pools().spawn("BulletImpactsHandGun", impact, Vec3(0), engine::identityRotation());
    // The first check of each pass is at 0.35 s and the second at 0.45 s, either side of the 0.4 s
    // lifetime. The spawn that ends a pass starts the next use, so a timer that was not restarted
    // would switch the effect off too early in the second pass.
    for (int use = 0; use < 2; ++use) {
        runSeconds(0.35f);
        EXPECT_TRUE(fx->activeSelf()) << "use " << use;
        runSeconds(0.1f);
        EXPECT_FALSE(fx->activeSelf()) << "use " << use;
        EXPECT_EQ(pools().spawn("BulletImpactsHandGun", impact, Vec3(0), engine::identityRotation()), fx) << "reused";
    }
    EXPECT_EQ(pools().instanceCount("BulletImpactsHandGun"), 1u);

    GameObject* once = eng.createObject("Once");
    once->addComponent<TK_DestroyMe>(0.2f, std::string());
    // The Ref turns false once the object is gone, where the raw pointer would be left dangling.
    engine::Ref<GameObject> ref(once);
    runSeconds(0.25f);
    EXPECT_FALSE(ref) << "an empty pool name destroys";
}

TEST_F(Weapons, ExplodeShowsTheExplosionAndGoesBackOrIsDestroyed) {
    TK_ExplodingProjectile* pooled = bullet(1);
    pooled->Explode();
    EXPECT_FALSE(pooled->gameObject().activeSelf());
    EXPECT_EQ(pools().spawnedCount("ImpactFlares"), 1u);
    EXPECT_EQ(pools().spawnedCount("BulletsHandGun"), 0u);

    GameObject* plain = eng.createObject("Missile");
    plain->addComponent<TK_ExplodingProjectile>()->Explode();  // no pool named, no effect set
    // The Ref is taken after Explode(), which relies on the object staying valid until the next
    // step carries out the destruction.
    engine::Ref<GameObject> ref(plain);
    eng.step();
    EXPECT_FALSE(ref);
}

TEST_F(Weapons, LayerTwoIgnoresItselfOnly) {
    engine::Physics& physics = eng.system<engine::Physics>();
    EXPECT_TRUE(physics.getIgnoreLayerCollision(2, 2));
    // The rule covers the pair (2, 2) and not the whole layer: layer 2 must still collide with the
    // others.
    EXPECT_FALSE(physics.getIgnoreLayerCollision(2, 11));
    EXPECT_FALSE(physics.getIgnoreLayerCollision(11, 12));
}

TEST_F(Weapons, APlainWalkerHeadsForItsSideAndTurnsOnlyWhenTold) {
    GameObject* walker = eng.createObject("Walker");
    // The layer is set before the first step because the walker's side, and so its goal tag,
    // follows from it.
    walker->setLayer(Constants::LAYER_ENEMYUNITS);
    walker->addComponent<engine::NavMeshAgent>();
    const content::UnitClips& clips = content::unitClips(UnitList::ZombieFootSoldier);
    walker->addComponent<engine::Animator>(clips.mainController);
    auto* move = walker->addComponent<com::FarrowTK::TK_SimpleMoveToGoal>();
    move->walkrunAnimation = clips.walk->name();
    eng.step();
    EXPECT_EQ(move->getGoalTag(), "GoalSphere-Enemy");
    EXPECT_EQ(move->anim->currentStateName(), clips.walk->name());
    EXPECT_TRUE(move->anim->getBool("move"));
    EXPECT_NEAR(walker->getComponent<engine::NavMeshAgent>()->destination().x, 18.0f, 0.01f);
    // The new goal applies at once, without another step: the tag changes sides and the
    // destination goes from x = 18 to x = -18.
    move->setReverseDestination();
    EXPECT_EQ(move->getGoalTag(), "GoalSphere-Player");
    EXPECT_NEAR(walker->getComponent<engine::NavMeshAgent>()->destination().x, -18.0f, 0.01f);
}

}  // namespace
}  // namespace battle_test
