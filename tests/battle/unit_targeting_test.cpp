// Units: target acquisition through the sensor, re-targeting and the 0.7 rule, the scream,
// walking between the ends, the leap, field-wide sensing and the victory dance.

#include <cmath>

#include "UnitFixture.h"

namespace battle_test {
namespace {

using com::FarrowTK::EnemyType;
using com::FarrowTK::UnitType;

class UnitTargeting : public UnitFixture {};

TEST_F(UnitTargeting, FirstDetectionBecomesTheTargetAndStaysUntilItDies) {
    UnitController* soldier = spawn(UnitList::StickFootSoldier, Vec3(0, 0, 0));
    UnitController* first = spawn(UnitList::ZombieFootSoldier, Vec3(-3, 0, 0));
    UnitController* second = spawn(UnitList::ZombieFootSoldier, Vec3(-3, 0, 3));
    makeDummy(first, 1000);
    makeDummy(second, 1000);
    second->gameObject().setActive(false);  // out of the field until the first is taken
    eng.step();
    startBattle({soldier});
    runSeconds(0.3f);  // one sensor pulse
    ASSERT_EQ(soldier->getCurrentTarget(), &first->gameObject());
    EXPECT_TRUE(soldier->agent->hasPath()) << "a foot soldier walks at its target";
    EXPECT_TRUE(soldier->agent->updatePosition);

    second->gameObject().setActive(true);
    soldier->attackTarget(&second->gameObject(), soldier->_sensor);
    EXPECT_EQ(soldier->getCurrentTarget(), &first->gameObject()) << "a later detection does not switch";

    first->unitDied();
    soldier->attackTarget(&second->gameObject(), soldier->_sensor);
    EXPECT_EQ(soldier->getCurrentTarget(), &second->gameObject()) << "after the target died it does";
}

TEST_F(UnitTargeting, AZombieScreamsOnceAtItsFirstTargetWithItsGrowl) {
    UnitController* zombie = spawn(UnitList::ZombieFootSoldier, Vec3(0, 0, 0));
    UnitController* a = spawn(UnitList::StickFootSoldier, Vec3(3, 0, 0));
    UnitController* b = spawn(UnitList::StickFootSoldier, Vec3(3, 0, 2));
    makeDummy(a, 1000);
    makeDummy(b, 1000);
    gc->soundEffectZombieNormal1 = {"Growl1", [](GameObject&) {}};
    gc->soundEffectZombieNormal2 = {"Growl2", [](GameObject&) {}};
    gc->soundEffectZombieNormal3 = {"Growl3", [](GameObject&) {}};
    eng.step();
    startBattle({zombie});

    zombie->attackTarget(&a->gameObject(), zombie->_sensor);
    EXPECT_TRUE(zombie->spotAndScreaming);
    EXPECT_TRUE(zombie->spotAndScreamingAlready);
    EXPECT_TRUE(endsWith(state(zombie), "_SpotAndScream"));
    EXPECT_FALSE(zombie->agent->updatePosition) << "it stands while it screams";
    const char* expectedGrowl = zombie->diceSoundEffectZombieGrowl == 1   ? "Growl2"
                                : zombie->diceSoundEffectZombieGrowl == 2 ? "Growl3"
                                                                          : "Growl1";
    EXPECT_EQ(eng.system<engine::Pools>().spawnedCount("SoundEffects"), 1u);
    EXPECT_NE(eng.find(expectedGrowl), nullptr);

    runSeconds(1.5f);  // the scream clip ends: it runs at its target
    EXPECT_FALSE(zombie->spotAndScreaming);
    EXPECT_FLOAT_EQ(zombie->agent->speed, zombie->speedRunning);

    a->unitDied();
    zombie->isAttacking = false;
    zombie->attackTarget(&b->gameObject(), zombie->_sensor);
    EXPECT_EQ(zombie->getCurrentTarget(), &b->gameObject());
    EXPECT_FALSE(zombie->spotAndScreaming) << "no second scream in one life";
    EXPECT_TRUE(zombie->agent->hasPath());
}

TEST_F(UnitTargeting, SoldiersNeverScreamWhateverTheirKind) {
    UnitController* soldier = spawn(UnitList::StickFootSoldier, Vec3(0, 0, 0));
    UnitController* zombie = spawn(UnitList::ZombieFootSoldier, Vec3(-3, 0, 0));
    makeDummy(zombie, 1000);
    soldier->unitSpecific = UnitList::ZombieBossSnapper;
    eng.step();
    soldier->attackTarget(&zombie->gameObject(), soldier->_sensor);
    EXPECT_FALSE(soldier->spotAndScreaming);
    EXPECT_FALSE(soldier->spotAndScreamingAlready);
}

TEST_F(UnitTargeting, MeleeCheckAttacksAValidTargetAtMostPointSevenAwayButDrawsStrictlyCloser) {
    UnitController* soldier = spawn(UnitList::StickFootSoldier, Vec3(0, 0, 0));
    UnitController* zombie = spawn(UnitList::ZombieFootSoldier, Vec3(-0.7f, 0, 0));
    makeDummy(zombie, 1000);
    soldier->_sensor->sensorRange = 2.0f;
    eng.step();
    startBattle({soldier});
    soldier->agent->updatePosition = false;
    auto place = [&] {
        soldier->transform().setPosition(Vec3(0, 0, 0));
        zombie->transform().setPosition(Vec3(-0.7f, 0, 0));
    };

    place();
    soldier->target = &zombie->gameObject();
    soldier->checkOpponentStatusBeforeAttack_Melee();
    EXPECT_TRUE(soldier->isAttacking) << "a valid target exactly 0.7 away is attacked";
    EXPECT_TRUE(soldier->isMeleeing);

    soldier->isAttacking = soldier->isMeleeing = false;
    eng.scheduler().kill(soldier->CHandle_fightTargetMelee);
    soldier->target.reset();
    place();
    soldier->_sensor->pulse();
    ASSERT_EQ(soldier->_sensor->getDetected().size(), 1u);
    soldier->target.reset();  // the pulse reported it; forget it again for the draw
    place();
    soldier->checkOpponentStatusBeforeAttack_Melee();
    EXPECT_EQ(soldier->getCurrentTarget(), &zombie->gameObject());
    EXPECT_FALSE(soldier->isAttacking) << "a newly drawn target exactly 0.7 away is chased";
    EXPECT_TRUE(endsWith(state(soldier), "_Run"));
    EXPECT_FLOAT_EQ(soldier->agent->speed, soldier->speedRunning);
}

TEST_F(UnitTargeting, NothingToFightSendsTheUnitBackToItsGoalAndPulsesTheSensor) {
    UnitController* soldier = spawn(UnitList::StickFootSoldier, Vec3(0, 0, 0));
    eng.step();
    startBattle({soldier});
    soldier->checkOpponentStatusBeforeAttack_Melee();
    EXPECT_EQ(soldier->getCurrentTarget(), nullptr);
    EXPECT_TRUE(endsWith(state(soldier), "_Walk"));
    EXPECT_FLOAT_EQ(soldier->agent->speed, 1.0f);
    EXPECT_NEAR(soldier->agent->destination().x, -18.0f, 0.01f);

    gc->stageStart = false;
    soldier->agent->speed = 3.0f;
    soldier->checkOpponentStatusBeforeAttack_Melee();
    soldier->checkOpponentStatusBeforeAttack_Range();
    EXPECT_FLOAT_EQ(soldier->agent->speed, 3.0f) << "no re-targeting before the armies are placed";
}

TEST_F(UnitTargeting, GoalTagsFollowTheLayerAndSwapAtTheGoal) {
    UnitController* soldier = spawn(UnitList::StickFootSoldier, Vec3(0, 0, 0));
    UnitController* zombie = spawn(UnitList::ZombieFootSoldier, Vec3(0, 0, 4));
    GameObject* neutral = eng.createObject("Neutral");
    neutral->setLayer(5);
    auto* walker = neutral->addComponent<UnitController>();
    EXPECT_EQ(soldier->getGoalTag(), "GoalSphere-Player");
    EXPECT_EQ(zombie->getGoalTag(), "GoalSphere-Enemy");
    EXPECT_EQ(walker->getGoalTag(), "GoalSphere-Player");

    eng.step();
    soldier->setReverseDestination();
    EXPECT_EQ(soldier->getGoalTag(), "GoalSphere-Enemy");
    EXPECT_NEAR(soldier->agent->destination().x, 18.0f, 0.01f);

    // A sphere of the other end lets the unit pass; its own end's sphere turns it back.
    GameObject* playerEnd = eng.findWithTag("GoalSphere-Player");
    playerEnd->getComponent<com::FarrowTK::TK_GoalSphereController>()->OnTriggerEnter(soldier->gameObject());
    EXPECT_EQ(soldier->getGoalTag(), "GoalSphere-Enemy");
    GameObject* enemyEnd = eng.findWithTag("GoalSphere-Enemy");
    enemyEnd->getComponent<com::FarrowTK::TK_GoalSphereController>()->OnTriggerEnter(soldier->gameObject());
    EXPECT_EQ(soldier->getGoalTag(), "GoalSphere-Player");
}

TEST_F(UnitTargeting, TheTonberrySensesTheWholeFieldAfterItsScreamAndWalks) {
    UnitController* tonberry = spawn(UnitList::ZombieTonberry, Vec3(0, 0, 0));
    UnitController* soldier = spawn(UnitList::StickFootSoldier, Vec3(0, 0, 8));  // out of its sight
    makeDummy(soldier, 1000);
    eng.step();
    startBattle({tonberry});
    runSeconds(1.2f);
    tonberry->attackTarget(&soldier->gameObject(), tonberry->_sensor);  // screams until ~2.7 s
    tonberry->agent->speed = 3.0f;
    runSeconds(1.0f);  // the 2 s tick falls in the scream
    EXPECT_TRUE(tonberry->spotAndScreaming);
    EXPECT_FLOAT_EQ(tonberry->agent->speed, 1.0f) << "a tick during the scream sets speed 1";
    runSeconds(0.6f);
    EXPECT_FALSE(tonberry->spotAndScreaming);
    EXPECT_FLOAT_EQ(tonberry->_sensor->sensorRange, 999.0f);
    EXPECT_FLOAT_EQ(tonberry->agent->speed, 1.0f) << "it keeps its speed";
    tonberry->checkOpponentStatusBeforeAttack_Melee();
    EXPECT_TRUE(endsWith(state(tonberry), "_Walk"));
    EXPECT_FLOAT_EQ(tonberry->agent->speed, 1.0f);
}

// A Tonberry touched while it screams strikes at once, and the melee clip cuts the scream short
// (its end event never comes). The scream must be over then, with the field-wide sensing its end
// brings: a unit left "screaming" is held still by every periodic check, and a Tonberry whose
// last opponents stood beyond its first sensor range stood there to the end of the battle.
TEST_F(UnitTargeting, ATonberryTouchedWhileItScreamsIsDoneScreamingAndGoesOnAfterTheFight) {
    UnitController* tonberry = spawn(UnitList::ZombieTonberry, Vec3(0, 0, 0));
    UnitController* near = spawn(UnitList::StickFootSoldier, Vec3(3, 0, 0));
    UnitController* far = spawn(UnitList::StickFootSoldier, Vec3(0, 0, 8));  // beyond its range of 4
    makeDummy(near, 1000);
    makeDummy(far, 1000);
    eng.step();
    startBattle({tonberry});
    tonberry->attackTarget(&near->gameObject(), tonberry->_sensor);
    ASSERT_TRUE(tonberry->spotAndScreaming);

    near->transform().setPosition(Vec3(0.6f, 0, 0));  // the touch
    runSeconds(0.5f);                                 // pre-fight wait, then the melee clip
    ASSERT_TRUE(tonberry->isAttacking);
    ASSERT_TRUE(endsWith(state(tonberry), "_MeleeAttack"));
    EXPECT_FALSE(tonberry->spotAndScreaming) << "the melee clip ended the scream";
    EXPECT_TRUE(tonberry->spotAndScreamingAlready);
    EXPECT_FLOAT_EQ(tonberry->_sensor->sensorRange, 999.0f) << "its end's field-wide sensing comes all the same";

    near->unitDied();
    runSeconds(5.0f);  // the strike ends, a periodic check or two
    EXPECT_EQ(tonberry->getCurrentTarget(), &far->gameObject());
    EXPECT_TRUE(tonberry->agent->hasPath()) << "it walks at its next opponent";
    EXPECT_TRUE(tonberry->agent->updatePosition);
    EXPECT_LT(engine::distance(tonberry->transform().position(), far->transform().position()), 7.5f)
        << "and has covered ground";
}

// Units standing to fight are obstacles to the crowd, and a chase steers straight at its target:
// ringed by standing opponents, a unit whose target is beyond the ring cannot come any closer.
// Once its chase has stalled it turns on an opponent of the ring within reach instead of walking
// on the spot for good: a world-5 Tonberry held that way while the ring struck it took nearly two
// hours to fall.
TEST_F(UnitTargeting, AUnitWhoseChaseComesNoCloserDrawsAnewAndStrikesWhatIsInReach) {
    UnitController* tonberry = spawn(UnitList::ZombieTonberry, Vec3(0, 0, 0));
    std::vector<UnitController*> ring;
    for (int i = 0; i < 6; ++i) {
        const float angle = static_cast<float>(i) * 3.14159265f / 3.0f;
        ring.push_back(spawn(UnitList::StickFootSoldier, Vec3(0.62f * std::cos(angle), 0, 0.62f * std::sin(angle))));
    }
    UnitController* beyond = spawn(UnitList::StickFootSoldier, Vec3(1.8f, 0, 0));
    makeDummy(beyond, 1000);
    eng.step();
    for (UnitController* soldier : ring) {
        // Standing in the crowd without striking, sensing or walking off.
        eng.scheduler().kill(soldier->CHandle_SlowUpdate);
        soldier->agent->resetPath();
        soldier->agent->updatePosition = false;
        soldier->_sensor->gameObject().setActive(false);
        soldier->anim->fireEvents = false;
    }
    startBattle({tonberry});
    runSeconds(4.0f);  // it senses, screams and deals with the first touches
    tonberry->isAttacking = tonberry->isMeleeing = false;
    eng.scheduler().kill(tonberry->CHandle_fightTargetMelee);
    tonberry->anim->play(tonberry->animationWalkRun->name());
    int ringHealth = 0;
    for (UnitController* soldier : ring) ringHealth += healthOf(soldier);

    tonberry->target = &beyond->gameObject();
    tonberry->checkOpponentStatusBeforeAttack_Melee();
    ASSERT_FALSE(tonberry->isAttacking) << "the target beyond the ring is chased first";
    runSeconds(10.0f);
    const GameObject* target = tonberry->getCurrentTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_NE(target, &beyond->gameObject()) << "a target out of reach gives way";
    EXPECT_LE(engine::distance(tonberry->transform().position(), target->transform().position()), 0.7f);
    int ringHealthAfter = 0;
    for (UnitController* soldier : ring) ringHealthAfter += healthOf(soldier);
    EXPECT_LT(ringHealthAfter, ringHealth) << "it strikes the ring";
}

// A soldier chasing a zombie 3.5 away at that running speed, five more zombies in sight off to
// the side (none within reach), checked four times 1.5 s apart: it keeps its target at each check.
// Returns the distance left between the two.
float chaseThroughFourChecks(UnitTargeting& field, float speedRunning) {
    UnitController* soldier = field.spawn(UnitList::StickFootSoldier, Vec3(0, 0, 0));
    UnitController* chased = field.spawn(UnitList::ZombieFootSoldier, Vec3(-3.5f, 0, 0));
    field.makeDummy(chased, 1000);
    for (int i = 0; i < 5; ++i) {
        field.makeDummy(field.spawn(UnitList::ZombieFootSoldier, Vec3(-1.0f - 0.5f * static_cast<float>(i), 0, 2.2f)),
                        1000);
    }
    soldier->speedRunning = speedRunning;
    field.eng.step();
    field.startBattle({soldier});
    soldier->target = &chased->gameObject();
    soldier->checkOpponentStatusBeforeAttack_Melee();
    for (int check = 0; check < 4; ++check) {
        field.runSeconds(1.5f);
        EXPECT_EQ(soldier->getCurrentTarget(), &chased->gameObject()) << "check " << check;
        if (soldier->getCurrentTarget() != &chased->gameObject()) break;
        soldier->checkOpponentStatusBeforeAttack_Melee();
    }
    return engine::distance(soldier->transform().position(), chased->transform().position());
}

// Without a stall nothing changes: a chase that closes in keeps its target, however many opponents
// the unit senses besides (a draw among them would rarely give the same one again).
TEST_F(UnitTargeting, AChaseThatClosesInKeepsItsTarget) {
    EXPECT_LT(chaseThroughFourChecks(*this, 0.4f), 1.5f);  // slow enough to take several checks
}

// A stall alone is no reason to give up a target: with no opponent within reach the unit chases
// on, whatever else it senses farther off.
TEST_F(UnitTargeting, AStalledChaseWithNoOpponentInReachKeepsItsTarget) {
    chaseThroughFourChecks(*this, 0.0f);  // it chases on the spot: the chase comes no closer
}

TEST_F(UnitTargeting, AJumperLeapsAfterItsScreamAndLandsWithAccelerationFive) {
    UnitController* jumper = spawn(UnitList::ZombieJumperSoldier, Vec3(0, 0, 0));
    UnitController* soldier = spawn(UnitList::StickFootSoldier, Vec3(6, 0, 0));
    makeDummy(soldier, 1000);
    jumper->agent->acceleration = 12.0f;
    eng.step();
    startBattle({jumper});
    jumper->attackTarget(&soldier->gameObject(), jumper->_sensor);
    jumper->TKSpotAndScreamEndEvent();
    EXPECT_TRUE(jumper->jumpingAtEnemy);
    EXPECT_TRUE(endsWith(state(jumper), "_JumpAtEnemy"));
    EXPECT_FLOAT_EQ(jumper->agent->speed, jumper->speedJumping);
    EXPECT_FLOAT_EQ(jumper->agent->acceleration, jumper->accelerationJumping);
    runSeconds(1.0f);  // the leap clip ends
    EXPECT_FALSE(jumper->jumpingAtEnemy);
    EXPECT_FLOAT_EQ(jumper->agent->acceleration, 5.0f);
    EXPECT_FLOAT_EQ(jumper->agent->speed, jumper->speedRunning);
}

TEST_F(UnitTargeting, OnlyLivingSoldiersDanceAndDancingStopsTheirPeriodicCheck) {
    UnitController* soldier = spawn(UnitList::StickHandGun, Vec3(0, 0, 0));
    UnitController* fallen = spawn(UnitList::StickFootSoldier, Vec3(0, 0, 3));
    UnitController* zombie = spawn(UnitList::ZombieFootSoldier, Vec3(-8, 0, 0));
    eng.step();
    startBattle({soldier, fallen, zombie});
    fallen->unitDied();
    eng.time().setTimeScale(0.0f);
    for (UnitController* unit : {soldier, fallen, zombie}) unit->gameObject().sendMessage("VictoryDance");

    EXPECT_FALSE(soldier->CHandle_SlowUpdate.isRunning());
    EXPECT_TRUE(endsWith(state(soldier), "_Happy"));
    EXPECT_EQ(soldier->anim->updateMode(), engine::AnimatorUpdateMode::UnscaledTime);
    EXPECT_FALSE(soldier->agent->updatePosition);
    const float before = soldier->anim->stateTime();
    eng.step();
    EXPECT_GT(soldier->anim->stateTime(), before) << "it dances while the game clock stands";

    EXPECT_TRUE(zombie->CHandle_SlowUpdate.isRunning());
    EXPECT_FALSE(endsWith(state(zombie), "_Happy"));
    EXPECT_FALSE(endsWith(state(fallen), "_Happy"));
}

}  // namespace
}  // namespace battle_test
