// The battle controller's set-up: formations, placement of both armies, the merged enemy mesh,
// the countdown and its clock, and the decision of the outcome.

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "GameControllerFixture.h"
#include "battle/Formation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/ui/UIView.h"

using namespace battle_test;

namespace {

// Row (1 to 5) of a position on the player side, or 0.
int playerRowOf(const engine::Vec3& p) {
    // Soldiers stand exactly on their slots, so a tight tolerance is enough. Enemies are jittered
    // by up to half a unit and need the wider test used in the sandbox case.
    for (int r = 1; r <= 5; ++r) {
        if (std::abs(p.x - playerRowX(r)) < 1e-4f) return r;
    }
    // A soldier off the grid is counted under key 0, which makes the exact map comparisons in the
    // tests fail.
    return 0;
}

}  // namespace

TEST(Formation, RowSlotsStopOneStepShortOfTheSecondMarker) {
    // The markers differ in all three coordinates to show which one is used. From z -4 to z 6
    // there are ten steps of one unit, giving slots at -4 to 5; z 6 itself is left out. The height
    // is 0, neither 7 nor 2.
    const auto slots = com::FarrowTK::Formation::rowSlots({3.0f, 7.0f, -4.0f}, {9.0f, 2.0f, 6.0f});
    ASSERT_EQ(slots.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        const auto& s = slots[static_cast<std::size_t>(i)];
        EXPECT_FLOAT_EQ(s.x, 3.0f) << "x of the first marker";
        EXPECT_FLOAT_EQ(s.y, 0.0f);
        EXPECT_FLOAT_EQ(s.z, -4.0f + static_cast<float>(i)) << i;
    }
}

TEST(Formation, TakesFromTheFirstRowWithSlotsInTheGivenOrder) {
    std::vector<engine::Vec3> rows[5];
    rows[1] = {{1, 0, 0}};
    rows[3] = {{3, 0, 0}, {3, 0, 1}};
    // The list holds pointers, so taking a slot shortens the caller's own row.
    const std::array<std::vector<engine::Vec3>*, 5> list = {&rows[0], &rows[1], &rows[2], &rows[3], &rows[4]};
    // The seed does not affect the result: both slots of rows[3] have x 3, so either pick passes.
    engine::Random random(3);
    // Walking from the back, rows[4] is empty and rows[3] gives one of its two slots.
    EXPECT_EQ(com::FarrowTK::Formation::takeRandomSlot(list, true, random)->x, 3.0f) << "back row first";
    // Walking from the front, rows[0] is empty and rows[1] gives its single slot. The next call
    // finds rows[1] empty as well and goes on to the last slot of rows[3].
    EXPECT_EQ(com::FarrowTK::Formation::takeRandomSlot(list, false, random)->x, 1.0f);
    EXPECT_EQ(com::FarrowTK::Formation::takeRandomSlot(list, false, random)->x, 3.0f);
    EXPECT_EQ(rows[3].size(), 0u);
    // With no slot left in any row the result is empty, so a caller has to test it before use.
    EXPECT_FALSE(com::FarrowTK::Formation::takeRandomSlot(list, false, random));
}

TEST(ControllerSetup, FootSoldiersFillRowOneThenShareRowTwoWithHandGunners) {
    BattleRig rig;
    // Twelve foot soldiers are two more than a row holds, so the overflow has to share row 2 with
    // the three hand gunners.
    auto& c = rig.build({.stage = "1_1", .foot = 12, .hand = 3});
    rig.engine.step();
    std::map<int, int> footRows, handRows;
    for (auto* u : rig.units("StickFootSoldier")) ++footRows[playerRowOf(u->transform().position())];
    for (auto* u : rig.units("StickHandGun")) ++handRows[playerRowOf(u->transform().position())];
    EXPECT_EQ(footRows, (std::map<int, int>{{1, 10}, {2, 2}}));
    EXPECT_EQ(handRows, (std::map<int, int>{{2, 3}}));
    EXPECT_TRUE(c.initPlayerPosRow1.empty());
    // Used slots are removed: row 2 began with ten and gave up two to foot soldiers and three to
    // hand gunners, which leaves five. The untouched rows keep ten.
    EXPECT_EQ(c.initPlayerPosRow2.size(), 5u);
    EXPECT_EQ(c.initPlayerPosRow3.size(), 10u);
    EXPECT_EQ(c.initPlayerPosRow5.size(), 10u);
    // Reports of losses lower noPlayerUnits later on; right after placement both counts equal the
    // 12 + 3 soldiers ordered.
    EXPECT_EQ(c.noPlayerUnits, 15);
    EXPECT_EQ(c.noPlayerUnitsInit, 15);
    for (auto* u : rig.units("StickFootSoldier")) {
        // For two unit vectors a dot product of 1 means the same direction.
        EXPECT_NEAR(glm::dot(u->transform().forward(), engine::Vec3(-1, 0, 0)), 1.0f, 1e-5f) << "soldiers face -x";
    }
}

TEST(ControllerSetup, EveryKindIsPlacedSoPlacedSoldiersEqualTheLossCounter) {
    BattleRig rig;
    // Five kinds of ten soldiers fill the five rows of ten slots exactly.
    auto& c = rig.build({.stage = "1_1", .foot = 10, .hand = 10, .machine = 10, .rail = 10, .bazooka = 10});
    rig.engine.step();
    EXPECT_EQ(rig.units("StickRailGun").size(), 10u);
    EXPECT_EQ(rig.units("StickBazooka").size(), 10u);
    // units() without a name covers both sides, so the single zombie of stage 1_1 is subtracted. A
    // loss counter above the number placed could not reach zero through real deaths.
    EXPECT_EQ(static_cast<int>(rig.units().size()) - 1, c.noPlayerUnits) << "50 soldiers and the one zombie";
    for (int r = 1; r <= 5; ++r) EXPECT_TRUE(c.playerRow(r).empty()) << r;
    std::map<int, int> railRows;
    for (auto* u : rig.units("StickRailGun")) ++railRows[playerRowOf(u->transform().position())];
    // Ten soldiers of a kind take a whole row, so the fourth kind in the order lands on row 4 and
    // nowhere else.
    EXPECT_EQ(railRows, (std::map<int, int>{{4, 10}})) << "rail gunners after the machine gunners";
}

TEST(ControllerSetup, SoldiersBeyondFiftySlotsAreNotPlaced) {
    BattleRig rig;
    // Five rows of ten slots hold 50 soldiers, so the 51st finds no place.
    rig.build({.stage = "1_1", .foot = 51});
    rig.engine.step();
    EXPECT_EQ(rig.units("StickFootSoldier").size(), 50u);
}

TEST(ControllerSetup, CampaignForceStandsWithinHalfAUnitOfItsSlots) {
    BattleRig rig;
    auto& c = rig.build({.stage = "1_BOSS", .foot = 1});
    rig.engine.step();
    const auto force = com::FarrowTK::EnemyForces::campaignForce("1_BOSS");
    std::vector<engine::GameObject*> enemies;
    for (auto* u : rig.units()) {
        // rfind with start position 0 can match only at the beginning, so this tests for the
        // prefix "Zombie" and leaves the soldier out.
        if (u->getComponent<StandInUnit>()->kind.rfind("Zombie", 0) == 0) enemies.push_back(u);
    }
    // Fatal because the loop uses one index for both lists. The pairing also needs units() to
    // return the enemies in the order of the force.
    ASSERT_EQ(enemies.size(), force.size());
    EXPECT_EQ(c.noEnemyUnits, 52);
    // A single enemy may draw an offset close to zero, so one clear offset among the 52 is enough.
    bool anyOffset = false;
    for (std::size_t i = 0; i < force.size(); ++i) {
        const auto p = enemies[i]->transform().position();
        const float slotX = enemyRowX(force[i].row), slotZ0 = slotZ(force[i].slot);
        // The extra 1e-5 absorbs float rounding for a draw at the very edge of the half unit.
        EXPECT_LE(std::abs(p.x - slotX), 0.5f + 1e-5f) << i;
        EXPECT_LE(std::abs(p.z - slotZ0), 0.5f + 1e-5f) << i;
        anyOffset = anyOffset || std::abs(p.x - slotX) > 1e-3f;
        EXPECT_NEAR(glm::dot(enemies[i]->transform().forward(), engine::Vec3(1, 0, 0)), 1.0f, 1e-5f) << "face +x";
    }
    EXPECT_TRUE(anyOffset) << "positions are jittered";
    EXPECT_EQ(c.initEnemyPosRow1.size(), 10u) << "campaign slots are read, never removed";
    EXPECT_TRUE(c.stageStart);
    EXPECT_EQ(c.enemyMeshCombiner->memberCount(), 52u) << "one active skinned mesh per enemy";
    // The 52 meshes go in with a single apply rather than one rebuild per enemy.
    EXPECT_EQ(c.enemyMeshCombiner->applyCount(), 1);
    auto* renderer = c.enemyMeshCombiner->resultRenderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_FALSE(renderer->shadowCasting);
    EXPECT_FALSE(renderer->receiveShadows);
    EXPECT_FALSE(renderer->lightProbes);
    EXPECT_FALSE(renderer->reflectionProbes);
    EXPECT_FALSE(renderer->skinnedMotionVectors);
}

TEST(ControllerSetup, JitterDrawsXThenZFromTheEngineRandom) {
    BattleRig rig;
    // With no soldiers ordered there are no random slot picks that could use up draws before the
    // zombie's jitter.
    auto& c = rig.build({.stage = "1_1", .foot = 0});
    // A second generator with the same seed predicts the engine's draws. This holds only while the
    // rig seeds its engine with 7 and nothing else draws first.
    engine::Random expected(7);
    // The two draws are separate statements because their order is what is tested: the first
    // becomes the x offset, the second the z offset.
    const float dx = expected.range(-0.5f, 0.5f);
    const float dz = expected.range(-0.5f, 0.5f);
    rig.engine.step();
    auto zombies = rig.units("ZombieFootSoldier");
    ASSERT_EQ(zombies.size(), 1u);
    EXPECT_FLOAT_EQ(zombies[0]->transform().position().x, enemyRowX(1) + dx);
    // The lone zombie of stage 1_1 belongs to row 1, slot 5, so the expected position is that slot
    // plus the two draws.
    EXPECT_FLOAT_EQ(zombies[0]->transform().position().z, slotZ(5) + dz);
    EXPECT_EQ(c.noEnemyUnits, 1);
}

TEST(ControllerSetup, TonberryStandsAloneAtRowOneSlotFive) {
    BattleRig rig;
    // Stage 1_BOSS would normally bring 52 enemies, which makes it plain that the Tonberry
    // replaces the force instead of joining it.
    auto& c = rig.build({.stage = "1_BOSS", .foot = 3, .tonberry = true});
    rig.engine.step();
    EXPECT_EQ(c.noEnemyUnits, 1);
    EXPECT_EQ(rig.units("ZombieTonberry").size(), 1u);
    EXPECT_EQ(rig.units().size(), 4u) << "three soldiers and the Tonberry, nothing of the stage's force";
    const auto p = rig.units("ZombieTonberry")[0]->transform().position();
    // The Tonberry may be jittered like other enemies, hence half a unit of tolerance around row
    // 1, slot 5.
    EXPECT_NEAR(p.x, enemyRowX(1), 0.5f);
    EXPECT_NEAR(p.z, slotZ(5), 0.5f);
    EXPECT_TRUE(c.stageStart);
}

TEST(ControllerSetup, SandboxFillsLikeTheArmyWithSnappersFromTheBackRow) {
    BattleRig rig;
    auto& c = rig.build({.stage = "1_3", .foot = 2, .sandbox = true, .zFoot = 12, .zSnapper = 2});
    rig.engine.step();
    // The session names stage 1_3, but sandbox mode replaces it as the current stage.
    EXPECT_EQ(c.currStage, "SANDBOX");
    EXPECT_EQ(c.noEnemyUnits, 14);
    std::map<int, int> footRows, snapperRows;
    // Enemies stand up to half a unit off their row, so this accepts that distance. The answer is
    // unambiguous only while rows lie more than one unit apart.
    const auto rowOf = [](const engine::Vec3& p) {
        for (int r = 1; r <= 5; ++r) {
            if (std::abs(p.x - enemyRowX(r)) <= 0.5f + 1e-5f) return r;
        }
        return 0;
    };
    for (auto* u : rig.units("ZombieFootSoldier")) ++footRows[rowOf(u->transform().position())];
    for (auto* u : rig.units("ZombieBossSnapper")) ++snapperRows[rowOf(u->transform().position())];
    EXPECT_EQ(footRows, (std::map<int, int>{{1, 10}, {2, 2}}));
    EXPECT_EQ(snapperRows, (std::map<int, int>{{5, 2}}));
    // Unlike campaign placement, the sandbox uses slots up: row 1 gave all ten, row 2 gave two to
    // foot zombies, and row 5 gave two to the Snappers.
    EXPECT_EQ(c.initEnemyPosRow1.size(), 0u);
    EXPECT_EQ(c.initEnemyPosRow2.size(), 8u);
    EXPECT_EQ(c.initEnemyPosRow5.size(), 8u);
    EXPECT_FALSE(c.stageStart) << "the sandbox force is ready two seconds later";
    EXPECT_EQ(c.enemyMeshCombiner->memberCount(), 14u);
}

TEST(ControllerSetup, StageWithoutAForceNeverStartsTheCountdown) {
    BattleRig rig;
    auto& c = rig.build({.stage = "2_3", .foot = 3});
    // About ten seconds at 60 frames a second, far beyond the 1.5 seconds after which a campaign
    // battle shows its get-ready view.
    rig.engine.runFrames(600);
    EXPECT_EQ(c.noEnemyUnits, 0);
    // An empty force leaves stageStart false although gameStart is set, so the two flags have to
    // be read separately.
    EXPECT_FALSE(c.stageStart);
    EXPECT_TRUE(c.gameStart);
    EXPECT_FALSE(c.viewGameStart->isVisible());
}

TEST(ControllerSetup, EveryStageCountsExactlyTheEnemiesItPlaces) {
    for (const char* stage : {"1_1", "1_2", "1_3", "1_4", "1_5", "1_6", "1_7", "1_8", "1_9", "1_BOSS"}) {
        // A new rig for each stage keeps units of the previous pass out of the count.
        BattleRig rig;
        auto& c = rig.build({.stage = stage, .foot = 1});
        rig.engine.step();
        // One foot soldier was ordered and units() covers both sides, so the rest are enemies.
        const auto placed = static_cast<int>(rig.units().size()) - 1;
        // The battle is won when this counter reaches zero. If it were higher than the number
        // placed, killing every enemy would not end the stage.
        EXPECT_EQ(placed, c.noEnemyUnits) << stage;
        EXPECT_EQ(placed, com::FarrowTK::EnemyForces::campaignEnemyCount(stage)) << stage;
        EXPECT_TRUE(c.stageStart) << stage;
    }
}

TEST(ControllerCountdown, GetReadyViewAppearsAfterTheQuietTimeOnTheRealClock) {
    // readyAfter is in real seconds, measured from the end of the first step.
    struct Case {
        Session session;
        double readyAfter;
    };
    // The sandbox force is ready two seconds later, so its quiet time is 1.5 + 2 = 3.5 seconds.
    const Case cases[] = {
        {{.stage = "1_2", .foot = 2}, 1.5},
        {{.stage = "1_2", .foot = 2, .sandbox = true, .zTank = 1}, 3.5},
    };
    for (const Case& kase : cases) {
        SCOPED_TRACE(kase.readyAfter);
        BattleRig rig;
        auto& c = rig.build(kase.session);
        rig.engine.step();
        // Scaled time does not advance at time scale 0, so the countdown can be measured only on
        // the unscaled clock.
        const double started = rig.engine.time().unscaledTime();
        EXPECT_EQ(rig.engine.time().timeScale(), 0.0f) << "the clock stands still while setting up";
        rig.runUntil([&] { return c.viewGameStart->isVisible(); }, 10.0f, "get-ready view");
        // Conditions are seen at frame ends, so the tolerance is one and a half frames at 60
        // frames a second.
        EXPECT_NEAR(rig.engine.time().unscaledTime() - started, kase.readyAfter, 1.5 / 60.0);
        EXPECT_TRUE(c.gameStart);
        EXPECT_EQ(rig.engine.time().timeScale(), 0.0f);
        rig.runUntil([&] { return !c.viewGameStart->isVisible(); }, 4.0f, "get-ready view hides");
        // The view stays up for three seconds: the campaign case shows it at 1.5 and hides it at
        // 4.5, and the battle runs from 4.7.
        EXPECT_NEAR(rig.engine.time().unscaledTime() - started, kase.readyAfter + 3.0, 1.5 / 60.0);
        rig.runCountdown();
        EXPECT_NEAR(rig.engine.time().unscaledTime() - started, kase.readyAfter + 3.2, 1.5 / 60.0);
        EXPECT_EQ(rig.engine.time().timeScale(), 1.0f);
        // Exactly 1, so a unit that is told twice that the countdown has ended fails as well as
        // one that is missed.
        for (auto* unit : rig.units()) EXPECT_EQ(unit->getComponent<StandInUnit>()->preStartEnd, 1);
        EXPECT_EQ(c.allUnits.size(), rig.units().size());
    }
}

TEST(ControllerCountdown, ReadyAndStartSoundsPlayOnTheSceneSource) {
    BattleRig rig;
    rig.build({.stage = "1_1", .foot = 1});
    rig.runCountdown();
    std::vector<std::string> clips;
    for (const auto& play : rig.engine.system<engine::Audio>().recentPlays()) clips.push_back(play.clipName);
    // Comparing the whole list checks the order and also fails on an extra or repeated sound.
    EXPECT_EQ(clips, (std::vector<std::string>{"ready", "start"}));
}

TEST(ControllerOutcome, GameTimeCountsOnlyTheBattle) {
    BattleRig rig;
    auto& c = rig.build({.stage = "1_1", .foot = 1});
    rig.runCountdown();
    // The countdown runs on the real clock and must leave nothing in the battle time.
    EXPECT_EQ(c.gameTime, 0.0f);
    rig.engine.runFrames(600);
    // Stage 1_1 has one enemy, so this report decides the battle after 600 frames, or ten seconds.
    c.minusEnemyUnits(1);
    const float decided = c.gameTime;
    EXPECT_NEAR(decided, 10.0f, 2.0f / 60.0f);
    // Two more seconds pass with the clock running; the exact comparison below shows that none of
    // it is added.
    rig.engine.runFrames(120);
    EXPECT_EQ(c.gameTime, decided) << "frozen after the outcome";
    EXPECT_EQ(rig.engine.time().timeScale(), 1.0f) << "the clock keeps running after the outcome";
}

TEST(ControllerOutcome, FirstDecidingReportWinsAndLaterOnesAreIgnored) {
    struct Case {
        bool enemyFirst;
        bool won;
    };
    for (const Case kase : {Case{true, true}, Case{false, false}}) {
        BattleRig rig;
        auto& c = rig.build({.stage = "1_2", .foot = 2});
        rig.runCountdown();
        rig.engine.system<engine::Audio>();
        // Starting from 4, a second count for the late report would give 6 instead of 5.
        GameMgr::Instance().noTonberryPreReqStages = 4;
        // Stage 1_2 has three enemies, so 3 - 2 leaves one and the battle stays open.
        c.minusEnemyUnits(2);
        EXPECT_FALSE(c.gameCompleted) << "one of three enemies left";
        if (kase.enemyFirst) {
            c.minusEnemyUnits(1);
            c.minusPlayerUnits(2);
        } else {
            c.minusPlayerUnits(2);
            c.minusEnemyUnits(1);
        }
        EXPECT_TRUE(c.gameCompleted);
        EXPECT_EQ(c.gameWon, kase.won);
        EXPECT_EQ(GameMgr::Instance().noTonberryPreReqStages, 5) << "counted once";
        // When the enemies fall first, the later report of two lost soldiers changes nothing and
        // the count stays at 2. In the other order it is the deciding report and brings 2 down to
        // 0.
        EXPECT_EQ(c.noPlayerUnits, kase.enemyFirst ? 2 : 0) << "a report after the outcome is ignored";
    }
}

TEST(ControllerOutcome, ReportsDrivingACountBelowZeroStillEndTheBattleOnce) {
    BattleRig rig;
    auto& c = rig.build({.stage = "1_1", .foot = 2});
    rig.runCountdown();
    // Five losses from two soldiers give -3, so the outcome has to be decided at zero or below,
    // not at exactly zero. The counter itself is not clamped.
    c.minusPlayerUnits(5);
    EXPECT_TRUE(c.gameCompleted);
    EXPECT_FALSE(c.gameWon);
    EXPECT_EQ(c.noPlayerUnits, -3);
}

TEST(ControllerOutcome, TonberryCounterResetsOnTonberryBattlesAndStaysInTheSandbox) {
    struct Case {
        Session session;
        bool playerWins;
        int expected;
    };
    // From a start of 3 the three results can be told apart: a Tonberry battle resets to 0 whether
    // won or lost, a campaign battle counts up to 4 even when lost, and the sandbox leaves 3.
    const Case cases[] = {
        {{.stage = "1_4", .foot = 1, .tonberry = true}, true, 0},
        {{.stage = "1_4", .foot = 1, .tonberry = true}, false, 0},
        {{.stage = "1_4", .foot = 1}, false, 4},
        {{.stage = "1_4", .foot = 1, .sandbox = true, .zFoot = 1}, true, 3},
        {{.stage = "1_4", .foot = 1, .sandbox = true, .zFoot = 1}, false, 3},
    };
    for (const Case& kase : cases) {
        BattleRig rig;
        auto& c = rig.build(kase.session);
        GameMgr::Instance().noTonberryPreReqStages = 3;
        rig.runCountdown();
        if (kase.playerWins) {
            // Reporting the whole counter at once ends the battle in one call, whatever the size
            // of the force.
            c.minusEnemyUnits(c.noEnemyUnits);
        } else {
            c.minusPlayerUnits(1);
        }
        EXPECT_EQ(GameMgr::Instance().noTonberryPreReqStages, kase.expected)
            << kase.session.stage << " tonberry " << kase.session.tonberry << " sandbox " << kase.session.sandbox;
    }
}

TEST(ControllerOutcome, DeadEnemiesLeaveTheMergedMeshInOneBatchPerFrame) {
    BattleRig rig;
    auto& c = rig.build({.stage = "1_2", .foot = 1});
    rig.engine.step();
    auto* combiner = c.enemyMeshCombiner.get();
    ASSERT_EQ(combiner->memberCount(), 3u);
    auto zombies = rig.units("ZombieFootSoldier");
    // The getter hands out the controller's own queue. The test adds the body mesh by hand, so no
    // unit has to die for it.
    c.getEnemyMeshObjsToRemove().emplace_back(
        zombies[0]->transform().find("Body")->gameObject().sharedAs<engine::GameObject>());
    rig.engine.step();
    EXPECT_EQ(combiner->memberCount(), 3u) << "nothing leaves the mesh before the battle runs";
    rig.runCountdown();
    rig.engine.step();
    // The entry queued before the battle was kept and is handled once the battle runs, taking
    // three members down to two.
    EXPECT_EQ(combiner->memberCount(), 2u);
    // The apply count is read before the next two entries are queued, so that the step which
    // removes both can be shown to add just one.
    const int applies = combiner->applyCount();
    for (int i = 1; i < 3; ++i) {
        c.getEnemyMeshObjsToRemove().emplace_back(zombies[static_cast<std::size_t>(i)]
                                                      ->transform()
                                                      .find("Body")
                                                      ->gameObject()
                                                      .sharedAs<engine::GameObject>());
    }
    rig.engine.step();
    EXPECT_EQ(combiner->memberCount(), 0u);
    EXPECT_EQ(combiner->applyCount(), applies + 1);
    // The queue is emptied as it is handled, so the same mesh is not removed again on the next
    // frame.
    EXPECT_TRUE(c.getEnemyMeshObjsToRemove().empty());
}

TEST(ControllerSetup, SceneStartShowsTheBalancesAndClaimsTheVideoResults) {
    for (const bool sandbox : {false, true}) {
        BattleRig rig;
        // The balances are saved before the scene is built, because the labels are filled when it
        // starts.
        GameMgr::Instance().saveNo_PlayerCoins(12345);
        GameMgr::Instance().saveNo_PlayerGems(7);
        // The type is set to Sandbox first, so finding Game afterwards proves that the scene start
        // changed it, in sandbox mode too.
        GameMgr::Instance().gameType = com::FarrowTK::GameType::Sandbox;
        auto& c = rig.build({.stage = "1_1", .foot = 1, .sandbox = sandbox, .zFoot = 1});
        rig.engine.step();
        // These labels do not use the thousands grouping of StageRewards::formatN0, which would
        // give "12,345".
        EXPECT_EQ(c.text_PlayerCoins->text, "12345") << "plain digits, no grouping";
        EXPECT_EQ(c.text_PlayerGems->text, "7");
        EXPECT_EQ(GameMgr::Instance().gameType, com::FarrowTK::GameType::Game) << "sandbox " << sandbox;
        EXPECT_EQ(c.sandboxMode, sandbox);
    }
}
