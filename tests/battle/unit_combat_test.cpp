// Units in combat: the range and melee cycles, contact, damage, the get-hit reaction and death.

#include <ostream>
#include <tuple>

#include "UnitFixture.h"
#include "battle/TK_ExplodingProjectile.h"
#include "engine/physics/PhysicsLayers.h"

namespace battle_test {
namespace {

using com::FarrowTK::TK_ExplodingProjectile;
using com::FarrowTK::UnitType;

// Fights are staged with units at fixed places, and the outcome is read from animator states,
// flags, hit points and pool counts. Most tests spawn their units, prepare the targets with
// makeDummy, and step one frame before they read values or call startBattle. After that, time
// moves through eng.step and runSeconds, or a test calls a handler such as OnTriggerEnter itself
// to hit an exact moment. stateTrail and runUntilState watch the animator frame by frame, and
// bullet supplies hits without a gun firing. Checks made with no step in between show what a call
// did by itself.
class UnitCombat : public UnitFixture {
protected:
    // The distinct states a unit passes through over `seconds`, from the first state ending in
    // `from` on.
    std::vector<std::string> stateTrail(UnitController* unit, float seconds, const std::string& from) {
        std::vector<std::string> trail;
        for (int frame = 0; frame < static_cast<int>(seconds * kFramesPerSecond); ++frame) {
            // The frame is stepped before the state is read, so the state held at the time of the
            // call is not recorded. Frames spent waiting for `from` count against `seconds`.
            eng.step();
            const std::string now = state(unit);
            if (trail.empty() && !endsWith(now, from)) continue;
            // Drops everything up to the first underscore, so a name ending in "_Stop" with a
            // plain prefix becomes "Stop". Without an underscore, find gives npos, npos + 1 wraps
            // to 0 and the whole name is kept.
            const std::string shortName = now.substr(now.find('_') + 1);
            // Frames in the same state collapse into one entry. A state that follows itself
            // directly therefore shows once, and two shots are told apart by the Stop between
            // them.
            if (trail.empty() || trail.back() != shortName) trail.push_back(shortName);
        }
        return trail;
    }

    // Steps frames until the unit's state ends in `tail`; false if it has not after `seconds`.
    bool runUntilState(UnitController* unit, const std::string& tail, float seconds) {
        // The state is read before each step, so a unit already in the wanted state returns true
        // without time passing.
        for (int frame = 0; frame < static_cast<int>(seconds * kFramesPerSecond); ++frame) {
            if (endsWith(state(unit), tail)) return true;
            eng.step();
        }
        // The last step of the loop has not been looked at yet, hence one more check.
        return endsWith(state(unit), tail);
    }

    // A bullet of the player side carrying `damage`, as a gun hands it out.
    TK_ExplodingProjectile* bullet(int damage) {
        // Spawned far from the units, which stand near the origin, so that the hit comes from the
        // test's own call to OnTriggerEnter and not from flight.
        GameObject* b = eng.system<engine::Pools>().spawn("BulletsHandGun", content::bulletTemplate(), Vec3(30, 0, 30),
                                                          engine::identityRotation());
        auto* projectile = b->getComponent<TK_ExplodingProjectile>();
        // A pooled bullet may have been used before, so its damage is set on each call.
        projectile->setDamage(damage);
        return projectile;
    }
};

TEST_F(UnitCombat, AGunnerStopsFiresTwiceReloadsAndFiresAgain) {
    UnitController* gunner = spawn(UnitList::StickHandGun, Vec3(0, 0, 0));
    UnitController* zombie = spawn(UnitList::ZombieFootSoldier, Vec3(-5, 0, 0));
    makeDummy(zombie, 1000);
    eng.step();
    ASSERT_EQ(gunner->noBulletsRange, 2) << "level-1 ammunition";
    // Battle starts for the gunner alone; the zombie is there to be shot at.
    startBattle({gunner});
    runSeconds(0.3f);
    ASSERT_EQ(gunner->getCurrentTarget(), &zombie->gameObject());
    EXPECT_TRUE(gunner->isAttackingRange);
    EXPECT_FALSE(gunner->agent->updatePosition) << "gunners fire from where they stand";
    const Vec3 standing = gunner->transform().position();

    const std::vector<std::string> trail = stateTrail(gunner, 8.0f, "_Stop");
    // Two shots use up the two bullets checked above. The reload follows the second shot directly,
    // and firing resumes only after another Stop.
    const std::vector<std::string> expected = {"Stop",   "RangeAttack", "Stop",       "RangeAttack",
                                               "Reload", "Stop",        "RangeAttack"};
    // This must abort the test: with a shorter trail, the iterator range below would run past the
    // end.
    ASSERT_GE(trail.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(trail.begin(), trail.begin() + static_cast<long>(expected.size())), expected);
    EXPECT_LT(engine::distance(gunner->transform().position(), standing), 0.01f);
    EXPECT_LT(zombie->hp, 1000) << "its bullets hit";
    // Three hits, for example, leave 970 and a difference of 30. A remainder would mean that
    // damage of another size got in.
    EXPECT_EQ((1000 - zombie->hp) % 10, 0) << "each bullet carries the gunner's attack of 10";
    EXPECT_EQ(zombie->hp, healthOf(zombie));
}

// A gunner touched while it fires or reloads strikes at once: the melee clip cuts the range or
// reload clip short, and that clip's end event never comes. Its cycle is over all the same. A
// flag left set kept every periodic check off the gunner: one whose chase after the strike lost
// its target ran on to the body and stood there for the rest of the battle.
struct CutCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* name;
    UnitList kind;
    const char* cutClip;  // playing at the touch
    // A pointer to member lets one test body read either flag, through gunner->*k.flag.
    bool UnitController::*flag;
};

// Each row pairs the clip to be cut with the flag that is set while it plays, for both kinds of
// gun.
const CutCase kCutCases[] = {
    {"HandGunFiring", UnitList::StickHandGun, "_RangeAttack", &UnitController::isFiring},
    {"HandGunReloading", UnitList::StickHandGun, "_Reload", &UnitController::isReloading},
    {"MachineGunFiring", UnitList::StickMachineGun, "_RangeAttack", &UnitController::isFiring},
    {"MachineGunReloading", UnitList::StickMachineGun, "_Reload", &UnitController::isReloading},
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in CutCase's
// namespace. Without it, failures would print the struct as raw bytes.
void PrintTo(const CutCase& each, std::ostream* out) { *out << each.name; }

// UnitCombat already derives from testing::Test, so only the parameter interface is added, which
// supplies GetParam.
class GunnerTouchedMidCycle : public UnitCombat, public testing::WithParamInterface<CutCase> {};

TEST_P(GunnerTouchedMidCycle, StrikesThenGoesOnToTheNextOpponentWhenItsTargetDies) {
    const CutCase& k = GetParam();
    UnitController* gunner = spawn(k.kind, Vec3(0, 0, 0));
    UnitController* first = spawn(UnitList::ZombieFootSoldier, Vec3(-5, 0, 0));   // sensed first: the target
    // Both zombies stand 5 from the gunner: here the square root of 3 * 3 + 4 * 4.
    UnitController* second = spawn(UnitList::ZombieFootSoldier, Vec3(-3, 0, 4));  // sensed all along
    makeDummy(first, 1000);
    makeDummy(second, 1000);
    eng.step();
    startBattle({gunner});
    // The limit has to cover the reload rows too, where the gunner first fires its bullets.
    ASSERT_TRUE(runUntilState(gunner, k.cutClip, 6.0f));
    ASSERT_EQ(gunner->getCurrentTarget(), &first->gameObject());
    ASSERT_TRUE(gunner->*k.flag);
    const int ammunition = gunner->noBulletsRange;

    // The handler is called directly while the zombie stays 5 away. Once the strike is over the
    // target is out of reach, which is what makes the gunner run below.
    gunner->OnTriggerEnter(first->gameObject());  // the touch
    ASSERT_TRUE(runUntilState(gunner, "_MeleeAttack", 0.5f));
    EXPECT_FALSE(gunner->*k.flag) << "the clip cut short is over";
    // Both flags are checked in every row, so clearing one while setting the other would fail.
    EXPECT_FALSE(gunner->isFiring);
    EXPECT_FALSE(gunner->isReloading);
    EXPECT_EQ(gunner->noBulletsRange, ammunition) << "a reload cut short refills nothing";

    ASSERT_TRUE(runUntilState(gunner, "_Run", 1.5f)) << "the strike over, it chases its target";
    // The target dies only once the chase is under way. No strike or range clip is then left to
    // end, and finding the next opponent falls to the periodic check.
    first->unitDied();
    runSeconds(5.0f);  // a periodic check or two
    EXPECT_EQ(gunner->getCurrentTarget(), &second->gameObject()) << "it draws the opponent it senses";
    EXPECT_TRUE(gunner->isAttacking) << "and fights it";
    EXPECT_LT(healthOf(second), 1000);
}

// The lambda turns each row's name into the test's suffix, so a failure reads HandGunReloading
// instead of an index.
INSTANTIATE_TEST_SUITE_P(UnitCombat, GunnerTouchedMidCycle, testing::ValuesIn(kCutCases),
                         [](const testing::TestParamInfo<CutCase>& each) { return std::string(each.param.name); });

// The other way round: a range attack started during a strike (a new detection after the target
// died, or a range attack begun before the touch whose wait ends now) cuts the melee clip short.
// The strike is over: a melee flag left set kept the periodic check off the gunner for good, and
// a weapon left out hurt the next zombie to walk into it without any strike.
TEST_F(UnitCombat, ARangeAttackThatCutsAStrikeShortEndsIt) {
    UnitController* gunner = spawn(UnitList::StickHandGun, Vec3(0, 0, 0));
    UnitController* zombie = spawn(UnitList::ZombieFootSoldier, Vec3(-5, 0, 0));
    // Waits 6 away, clear of the fight, until it is moved onto the weapon further down.
    UnitController* walker = spawn(UnitList::ZombieFootSoldier, Vec3(0, 0, 6));
    makeDummy(zombie, 1000);
    makeDummy(walker, 1000);
    eng.step();
    // With the sensor off, no detection can pick a target or start an attack, so the test decides
    // when each attack begins.
    gunner->_sensor->gameObject().setActive(false);
    startBattle({gunner});
    // The target is set by hand before the touch, since the sensor that would have supplied it is
    // off.
    gunner->target = &zombie->gameObject();
    gunner->OnTriggerEnter(zombie->gameObject());
    ASSERT_TRUE(runUntilState(gunner, "_MeleeAttack", 0.5f));
    while (!gunner->holderMeleeWeapon->activeSelf() && endsWith(state(gunner), "_MeleeAttack")) eng.step();
    // The loop above ends either when the weapon comes out or when the clip is left; this tells
    // the two apart.
    ASSERT_TRUE(gunner->holderMeleeWeapon->activeSelf()) << "struck, not yet at the clip's end";

    // No frame is stepped before the next four checks, so the strike has to be cleaned up inside
    // this call, not by a later event.
    gunner->fightTargetRange();
    EXPECT_TRUE(endsWith(state(gunner), "_Stop"));
    EXPECT_FALSE(gunner->isMeleeing) << "the strike cut short is over";
    EXPECT_FALSE(gunner->holderMeleeWeapon->activeSelf()) << "its weapon put away";
    EXPECT_TRUE(gunner->isFiring);

    // The walker is put exactly where the weapon is, so a weapon still switched on would touch it
    // during the following frames.
    walker->transform().setPosition(gunner->holderMeleeWeapon->transform().position());
    runSeconds(1.5f);
    EXPECT_EQ(healthOf(walker), 1000) << "no strike, no hurt";
    // The gunner began with 2 bullets, so fewer than 2 means at least one shot left the gun.
    EXPECT_LT(gunner->noBulletsRange, 2) << "it fires";
}

TEST_F(UnitCombat, AFootSoldierStrikesAgainAndAgainEachStrikeHurtingOnce) {
    UnitController* soldier = spawn(UnitList::StickFootSoldier, Vec3(0, 0, 0));
    // At 0.6 the zombie is already within striking distance, so no chase delays the first strike.
    UnitController* zombie = spawn(UnitList::ZombieFootSoldier, Vec3(-0.6f, 0, 0));
    makeDummy(zombie, 1000);
    eng.step();
    startBattle({soldier});
    int strikes = 0;
    bool inClip = false;
    for (int frame = 0; frame < 6 * kFramesPerSecond; ++frame) {
        eng.step();
        // The state can outlast its clip, so a normalized time of 1 or more counts as not
        // striking. That gap lets a replay of the same state count as a new strike on the next
        // line.
        const bool now = endsWith(state(soldier), "_MeleeAttack") && soldier->anim->normalizedTime() < 1.0f;
        if (now && !inClip) ++strikes;
        inClip = now;
    }
    EXPECT_TRUE(soldier->isAttacking);
    EXPECT_GE(strikes, 4);
    const int struck = 1000 - zombie->hp;
    // Each strike costs 5 once. The last one may have begun without landing when the loop ends, so
    // 6 strikes may show 30 or 25. A weapon hurting twice in one strike would exceed both.
    EXPECT_TRUE(struck == 5 * strikes || struck == 5 * (strikes - 1)) << struck << " after " << strikes << " strikes";
    EXPECT_FALSE(soldier->holderMeleeWeapon->activeSelf()) << "the weapon is off between strikes";
}

TEST_F(UnitCombat, TouchRuleByLayer) {
    UnitController* gunner = spawn(UnitList::StickHandGun, Vec3(0, 0, 0));
    UnitController* zombie = spawn(UnitList::ZombieFootSoldier, Vec3(-5, 0, 0));
    makeDummy(zombie, 1000);
    eng.step();
    gunner->target = &zombie->gameObject();
    // The gunner is put into its range attack by hand, so that the switch to melee can be seen
    // below.
    gunner->isAttackingRange = true;
    GameObject* toucher = eng.createObject("toucher");
    // Layer 11, the zombies' layer, must come last: its touch sets isAttacking, which would spoil
    // the checks expecting false. Layer 12 is the gunner's own side and 13 holds dead units.
    for (const auto& [layer, fights] : {std::tuple{17, false}, std::tuple{12, false}, std::tuple{0, false},
                                        std::tuple{13, false}, std::tuple{11, true}}) {
        toucher->setLayer(layer);
        gunner->OnTriggerEnter(*toucher);
        EXPECT_EQ(gunner->isAttacking, fights) << "layer " << layer;
    }
    EXPECT_FALSE(gunner->isAttackingRange) << "touched, a gunner turns to melee with ammunition left";
    EXPECT_EQ(gunner->noBulletsRange, 2);
    EXPECT_EQ(gunner->getCurrentTarget(), &zombie->gameObject()) << "the target stays";
    // A second melee start would store a new routine in this handle, so comparing it before and
    // after reveals one. The toucher is still on layer 11 from the loop's last pass.
    const auto routine = gunner->CHandle_fightTargetMelee;
    gunner->OnTriggerEnter(*toucher);
    EXPECT_EQ(gunner->CHandle_fightTargetMelee, routine) << "no second melee start while engaged";
}

TEST_F(UnitCombat, TwoUnitsThatMeetStartFightingByTouch) {
    UnitController* gunner = spawn(UnitList::StickHandGun, Vec3(0, 0, 0));
    UnitController* zombie = spawn(UnitList::ZombieFootSoldier, Vec3(-3, 0, 0));
    makeDummy(zombie, 1000);
    // The zombie needs its agent on to walk to the destination set below.
    zombie->agent->setEnabled(true);
    eng.step();
    zombie->agent->setDestination(Vec3(2, 0, 0));  // walks straight into the gunner
    // Without its sensor the gunner cannot spot the zombie on the way, so the fight has to start
    // by contact.
    gunner->_sensor->gameObject().setActive(false);
    runSeconds(3.5f);
    EXPECT_TRUE(gunner->isAttacking);
    EXPECT_TRUE(zombie->isAttacking);
}

TEST_F(UnitCombat, StrikeSoundsCycleWithTheFirstTwiceAndWeaponZombiesAlwaysClang) {
    UnitController* soldier = spawn(UnitList::StickFootSoldier, Vec3(0, 0, 0));
    UnitController* weaponZombie = spawn(UnitList::ZombieFootSoldierWeapon, Vec3(0, 0, 3));
    makeDummy(soldier, 0);
    makeDummy(weaponZombie, 100);
    // The builder does nothing because only the name matters: count finds the spawned objects by
    // it.
    auto sound = [](const char* name) { return engine::Template{name, [](GameObject&) {}}; };
    gc->soundEffectMelee1 = sound("Melee1");
    gc->soundEffectMelee2 = sound("Melee2");
    gc->soundEffectMelee3 = sound("Melee3");
    gc->soundEffectMeleeWeapon1 = sound("MeleeWeapon1");
    eng.step();
    // Goes through the objects tagged "Untagged" and counts those with the given name. It is
    // called with no frame stepped after the strikes, so no sound has had time to run out.
    auto count = [&](const std::string& name) {
        int n = 0;
        for (GameObject* o : eng.findGameObjectsWithTag("Untagged")) n += o->name() == name ? 1 : 0;
        return n;
    };
    // The counter's starting value can differ between units, so it is fixed here to make the
    // counts below exact.
    soldier->diceSoundEffectMelee = 0;
    // Eight strikes are two rounds of four, each with Melee1 twice and the others once: 4, 2 and
    // 2. The counter is then back at 0.
    for (int strike = 0; strike < 8; ++strike) soldier->TKAttackEvent();
    EXPECT_EQ(count("Melee1"), 4);
    EXPECT_EQ(count("Melee2"), 2);
    EXPECT_EQ(count("Melee3"), 2);
    EXPECT_EQ(soldier->diceSoundEffectMelee, 0);
    EXPECT_TRUE(soldier->holderMeleeWeapon->activeSelf()) << "the strike switches the weapon on";
    EXPECT_EQ(eng.system<engine::Pools>().spawnedCount("MeleeHitFX"), 8u);
    for (int strike = 0; strike < 3; ++strike) weaponZombie->TKAttackEvent();
    EXPECT_EQ(count("MeleeWeapon1"), 3);
    // Still 4 from the soldier, so the weapon zombie's three strikes took nothing from the cycle.
    EXPECT_EQ(count("Melee1"), 4);
}

TEST_F(UnitCombat, GetHitChanceByKind) {
    // clang-format off
    const std::vector<std::pair<UnitList, int>> chances = {
        {UnitList::StickFootSoldier, 0},         {UnitList::StickHandGun, 0},
        {UnitList::StickMachineGun, 0},          {UnitList::StickGatlingGun, 0},
        {UnitList::StickBazooka, 0},             {UnitList::ZombieFootSoldier, 50},
        {UnitList::ZombieFootSoldierWeapon, 50}, {UnitList::ZombieJumperSoldier, 50},
        {UnitList::ZombieTankSoldier, 10},       {UnitList::ZombieBossSnapper, 30},
        {UnitList::ZombieDog, 50},               {UnitList::ZombieDogGold, 40},
        {UnitList::ZombieHound, 20},             {UnitList::ZombieHoundBlack, 10},
        {UnitList::ZombieBossWolf, 30},          {UnitList::ZombieBossCommoner, 50},
        {UnitList::ZombieTonberry, 0}};
    // clang-format on
    std::vector<UnitController*> units;
    // The number of units already spawned gives the place, from z = -10 for the first to z = 6 for
    // the seventeenth, so no two share a spot.
    for (const auto& [kind, chance] : chances)
        units.push_back(spawn(kind, Vec3(0, 0, -10 + static_cast<float>(units.size()))));
    eng.step();
    for (std::size_t i = 0; i < chances.size(); ++i) {
        EXPECT_EQ(units[i]->unitProbabilityAnimationGetHit, chances[i].second) << static_cast<int>(chances[i].first);
    }
}

TEST_F(UnitCombat, ATankFlinchesOnRollsBelowTenOnlyAndTheTonberryNever) {
    UnitController* tank = spawn(UnitList::ZombieTankSoldier, Vec3(0, 0, 0));
    UnitController* tonberry = spawn(UnitList::ZombieTonberry, Vec3(0, 0, 4));
    // Enough hit points to outlast 400 hits of 1, since a death would end the flinching.
    makeDummy(tank, 100000);
    makeDummy(tonberry, 1);
    eng.step();
    startBattle({tank, tonberry});
    int flinches = 0;
    for (int hit = 0; hit < 400; ++hit) {
        // The flag stays set until the get-hit clip ends, and no frame is stepped here, so it is
        // cleared by hand before each hit.
        tank->isBeingHit = false;
        tank->TakeRangeDamage(1);
        // A roll of 9 flinches and a roll of 10 does not. The roll is printed if the two disagree.
        EXPECT_EQ(tank->isBeingHit, tank->diceProbabilityAnimationGetHit < 10) << tank->diceProbabilityAnimationGetHit;
        flinches += tank->isBeingHit ? 1 : 0;
        EXPECT_GE(tank->diceProbabilityAnimationGetHit, 0);
        EXPECT_LE(tank->diceProbabilityAnimationGetHit, 99);
        tonberry->TakeRangeDamage(1);
        EXPECT_FALSE(tonberry->isBeingHit);
    }
    // At 10 in 100, about 40 of 400 hits should flinch. The bounds are wide so that chance alone
    // does not fail the test.
    EXPECT_GT(flinches, 10);
    EXPECT_LT(flinches, 80);
    EXPECT_TRUE(endsWith(state(tank), "_GetHit"));
}

TEST_F(UnitCombat, AZombieHitDuringItsScreamRunsAtItsTargetWhenTheHitEnds) {
    UnitController* zombie = spawn(UnitList::ZombieFootSoldier, Vec3(0, 0, 0));
    UnitController* soldier = spawn(UnitList::StickFootSoldier, Vec3(5, 0, 0));
    makeDummy(soldier, 1000);
    zombie->hp = 1000;
    eng.step();
    startBattle({zombie});
    zombie->attackTarget(&soldier->gameObject(), zombie->_sensor);
    ASSERT_TRUE(zombie->spotAndScreaming);
    // Every roll is at most 99, so 100 makes the flinch certain. It is set after the first frame,
    // which would otherwise put the kind's own chance back.
    zombie->unitProbabilityAnimationGetHit = 100;
    zombie->TakeRangeDamage(1);
    ASSERT_TRUE(zombie->isBeingHit);
    EXPECT_TRUE(endsWith(state(zombie), "_GetHit"));
    runSeconds(0.7f);  // the get-hit clip ends
    EXPECT_FALSE(zombie->isBeingHit);
    // The hit replaced the scream clip, so the end of the get-hit clip has to finish the scream as
    // well.
    EXPECT_FALSE(zombie->spotAndScreaming);
    EXPECT_TRUE(zombie->spotAndScreamingAlready);
    EXPECT_TRUE(endsWith(state(zombie), "_Run"));
    EXPECT_FLOAT_EQ(zombie->agent->speed, zombie->speedRunning);
    EXPECT_TRUE(zombie->agent->updatePosition);
}

TEST_F(UnitCombat, ABulletKillEndsOnDefaultAndIsReportedOnceThreeRealSecondsLater) {
    UnitController* zombie = spawn(UnitList::ZombieFootSoldier, Vec3(0, 0, 0));
    makeDummy(zombie, 20);
    eng.step();
    startBattle({zombie});
    bullet(12)->OnTriggerEnter(zombie->gameObject());
    EXPECT_EQ(zombie->hp, 8);
    // 12 points against the 8 left: the hit points stop at 0 instead of going to -4.
    bullet(12)->OnTriggerEnter(zombie->gameObject());  // kills
    bullet(12)->OnTriggerEnter(zombie->gameObject());  // too late: ignored
    EXPECT_TRUE(zombie->isDead);
    EXPECT_EQ(zombie->hp, 0);
    EXPECT_EQ(zombie->gameObject().layer(), 0) << "Default";
    EXPECT_FALSE(zombie->_sensor->gameObject().activeSelf());
    EXPECT_FALSE(zombie->anim->fireEvents);
    // The dice counts from 0 and the state names from 1, so a dice of 0 plays _Death1.
    EXPECT_TRUE(endsWith(state(zombie), "_Death" + std::to_string(zombie->diceAnimationDeaths + 1)));

    eng.time().setTimeScale(0.0f);  // the death routine runs on real time
    // 2.9 and then 0.2 more seconds fall on either side of the three-second mark.
    runSeconds(2.9f);
    EXPECT_EQ(gc->noEnemyUnits, 100);
    EXPECT_TRUE(zombie->gameObject().activeSelf());
    runSeconds(0.2f);
    EXPECT_EQ(gc->noEnemyUnits, 99);
    EXPECT_FALSE(zombie->gameObject().activeSelf());
    // Longer than another full wait, so a second report started by the late bullet would show up
    // here.
    runSeconds(4.0f);
    EXPECT_EQ(gc->noEnemyUnits, 99) << "once";
}

TEST_F(UnitCombat, AMeleeKillEndsOnDeadUnitsAndTheMeshesLeaveTheCombinedMesh) {
    UnitController* soldier = spawn(UnitList::StickFootSoldier, Vec3(0, 0, 0));
    UnitController* boss = spawn(UnitList::ZombieBossSnapper, Vec3(0, 0, 5));
    makeDummy(soldier, 0);  // its hit points come from its upgrades: 50 at level 1
    makeDummy(boss, 10);
    eng.step();
    startBattle({soldier, boss});
    // 50 falls to 30, then 10, and the third hit kills. The fourth strikes a unit already dead,
    // and its loss must still be counted once.
    soldier->TakeDamage(20);
    soldier->TakeDamage(20);
    EXPECT_FALSE(soldier->isDead);
    soldier->TakeDamage(20);
    EXPECT_TRUE(soldier->isDead);
    soldier->TakeDamage(20);
    EXPECT_EQ(soldier->gameObject().layer(), 13) << "DeadUnits";
    boss->TakeDamage(10);
    EXPECT_TRUE(boss->isDead) << "exactly the remaining health kills";
    // Emptied first, so the entries checked below were added during the wait.
    gc->enemyMeshObjsToRemove.clear();
    runSeconds(3.1f);
    EXPECT_EQ(gc->noPlayerUnits, 99);
    EXPECT_EQ(gc->noEnemyUnits, 99) << "a boss counts as an enemy loss";
    ASSERT_EQ(gc->enemyMeshObjsToRemove.size(), 2u);
    EXPECT_EQ(gc->enemyMeshObjsToRemove[0].get()->name(), "Body");
}

}  // namespace
}  // namespace battle_test
