// The sandbox set-up screen on its scene: both armies at sandbox prices, the caps, the single
// Snapper, the play button rule and the departure with the full price.

#include <gtest/gtest.h>

#include <string>

#include "preparation/SandboxSelectStageController.h"
#include "PreparationRig.h"

using com::FarrowTK::SandboxSelectStageController;
using preparation_test::PreparationRig;

namespace {

// Fixture that opens the sandbox screen with a chosen balance. Each test gets its own rig, so
// stored balances, unlocks and army counts do not carry over from one test to the next.
class SandboxTest : public testing::Test {
protected:
    // The balance and the mode flag are set before the scene loads, because the controller reads
    // its state while opening in the first frame. Opening again loads the scene anew, so use the
    // reference from the latest call.
    SandboxSelectStageController& open(int coins) {
        rig.mgr().saveNo_PlayerCoins(coins);
        rig.mgr().gameSandboxModeSelectStage = true;
        controller =
            &rig.open<SandboxSelectStageController>(preparation_test::kSandboxScene, "SandboxSelectStageController");
        return *controller;
    }
    // Looks for a visible button, so it is also false when the view that holds the button is
    // hidden, as during a departure.
    bool playOffered() { return rig.buttonShown("toGameScreen"); }

    PreparationRig rig;
    SandboxSelectStageController* controller = nullptr;
};

TEST_F(SandboxTest, OpensWithSandboxPricesAndEmptyArmies) {
    // A count left in the manager before opening, so that the last check can tell whether opening
    // the screen touches it.
    rig.mgr().noZombieTankSoldier = 4;
    open(30);
    EXPECT_EQ(rig.mgr().gameType, com::FarrowTK::GameType::Sandbox);
    EXPECT_EQ(rig.label("text_MaxUnits"), "Max: 0/50");
    EXPECT_EQ(rig.label("text_MaxUnitsEnemy"), "Max: 0/50");
    EXPECT_EQ(rig.label("text_PlayerCoinsTemp"), "30");
    for (std::size_t i = 0; i < SandboxSelectStageController::kKindCount; ++i) {
        const std::string kind(SandboxSelectStageController::kindName(i));
        EXPECT_EQ(rig.label("text_UnitPrice_" + kind), kind == "ZombieBoss_Snapper" ? "10" : "1") << kind;
        EXPECT_EQ(rig.label("text_Count_" + kind), "0") << kind;
    }
    EXPECT_FALSE(playOffered());
    EXPECT_FALSE(rig.objectShown("PlayerChar_2_StickSoldierHandGun")) << "locked kinds are hidden";
    EXPECT_TRUE(rig.objectShown("EnemyChar_1_ZombieBoss_Snapper")) << "zombie rows are always shown";
    EXPECT_EQ(rig.mgr().noZombieTankSoldier, 4) << "zombie counts are only written at departure";
}

TEST_F(SandboxTest, WithNoCoinsNothingCanBeBoughtAndOneCoinBuysOneUnit) {
    SandboxSelectStageController& c = open(0);
    // Called directly rather than through the button, so the refusal has to come from the method
    // itself.
    c.addUnit_StickFootSoldier();
    c.addUnit_ZombieFootSoldier();
    EXPECT_EQ(c.getMaxUnits() + c.getMaxUnitsEnemy(), 0);

    SandboxSelectStageController& d = open(1);
    rig.press("addUnit_StickFootSoldier");
    // Both armies are paid from one balance: the foot soldier took the only coin, so this press is
    // accepted by the button but buys nothing.
    rig.press("addUnit_ZombieFootSoldier");
    EXPECT_EQ(d.getMaxUnits(), 1);
    EXPECT_EQ(d.getMaxUnitsEnemy(), 0);
    EXPECT_EQ(rig.label("text_PlayerCoinsTemp"), "0");
}

TEST_F(SandboxTest, PlayIsOfferedOnlyWhileBothArmiesHaveAUnit) {
    open(100);
    rig.press("addUnit_StickFootSoldier");
    EXPECT_FALSE(playOffered());
    rig.press("addUnit_ZombieTankSoldier");
    EXPECT_TRUE(playOffered());
    rig.press("minusUnit_StickFootSoldier");
    EXPECT_FALSE(playOffered());
    rig.press("addUnit_StickFootSoldier");
    EXPECT_TRUE(playOffered());
    // The balance still has plenty of coins here, so the button goes only because the enemy army
    // is empty again.
    rig.press("minusUnit_ZombieTankSoldier");
    EXPECT_FALSE(playOffered());
    EXPECT_EQ(rig.label("text_MaxUnitsEnemy"), "Max: 0/50");
}

TEST_F(SandboxTest, OneSnapperAtMost) {
    SandboxSelectStageController& c = open(100);
    rig.press("addUnit_ZombieBoss_Snapper");
    // The button still accepts the press, but the count stays at 1 and no second 10 coins are
    // taken: 100 - 10 = 90.
    rig.press("addUnit_ZombieBoss_Snapper");
    EXPECT_EQ(c.unitCount(9), 1);
    EXPECT_EQ(c.getPlayerCoinsTemp(), 90);
    // Removing the Snapper gives its 10 coins back and frees its place, so the next press buys it
    // again and the balance returns to 90.
    rig.press("minusUnit_ZombieBoss_Snapper");
    rig.press("addUnit_ZombieBoss_Snapper");
    EXPECT_EQ(c.unitCount(9), 1);
    EXPECT_EQ(c.getPlayerCoinsTemp(), 90);
    EXPECT_EQ(rig.label("text_Count_ZombieBoss_Snapper"), "1");
}

TEST_F(SandboxTest, FiftyOnEachSide) {
    SandboxSelectStageController& c = open(1000);
    // The 51st press is refused by the cap, not by the balance, which would still pay for it.
    rig.pressTimes(51, "addUnit_StickFootSoldier");
    rig.pressTimes(50, "addUnit_ZombieFootSoldier");
    // The Snapper counts towards the enemy army's fifty like other zombies, so the full army shuts
    // it out.
    c.addUnit_ZombieBoss_Snapper();
    EXPECT_EQ(c.getMaxUnits(), 50);
    EXPECT_EQ(c.getMaxUnitsEnemy(), 50);
    EXPECT_EQ(c.unitCount(9), 0) << "no room for the Snapper";
    EXPECT_EQ(rig.label("text_MaxUnits"), "Max: 50/50");
    EXPECT_EQ(rig.label("text_MaxUnitsEnemy"), "Max: 50/50");
    // 50 units on each side at 1 coin make 100, so nothing was charged for the two refused units.
    EXPECT_EQ(c.getPlayerCoinsTemp(), 900);
}

TEST_F(SandboxTest, BackDropsTheArmiesAndKeepsTheStoredBalance) {
    SandboxSelectStageController& c = open(40);
    rig.pressTimes(5, "addUnit_StickFootSoldier");
    rig.press("pressBackButton");
    EXPECT_TRUE(c.getOnTitleScreen());
    // Leaving for the title has already begun, so this call must not start a departure as well.
    c.toGameScreen();
    EXPECT_FALSE(c.getOnGameScreen());
    rig.engine.step();
    EXPECT_EQ(rig.engine.activeSceneName(), "2_SCENE_Title");
    // The five coins were taken from the working balance only; the stored one is not written on
    // the way back.
    EXPECT_EQ(rig.storedCoins(), 40);
}

TEST_F(SandboxTest, DepartureChargesTheFullPriceAndHandsOverBothArmies) {
    // Unlocks the hand-gun row, without which its add button below would not be visible to press.
    rig.mgr().saveUnitUnlockStatus("UNLOCKED_UNIT_HANDGUN", "Yea");
    rig.mgr().noStickMachineGun = 3;  // left over from an earlier battle
    SandboxSelectStageController& c = open(100);
    rig.pressTimes(10, "addUnit_StickFootSoldier");
    rig.pressTimes(2, "addUnit_StickSoldierHandGun");
    rig.pressTimes(2, "addUnit_ZombieHoodieSoldier");
    rig.press("addUnit_ZombieFootSoldierWithWeapon");
    rig.press("addUnit_ZombieBoss_Snapper");
    rig.press("toGameScreen");
    EXPECT_FALSE(playOffered()) << "the army view is hidden during the departure";
    // A second call while the departure is running. If it counted, the price would be charged
    // twice.
    c.toGameScreen();
    EXPECT_TRUE(rig.mgr().gameSandboxMode);
    EXPECT_NE(c.currentParticle(), nullptr);
    // 3.4 seconds is just short of the end of the departure, so the stored balance must still be
    // untouched.
    rig.runSeconds(3.4f);
    EXPECT_EQ(rig.storedCoins(), 100);
    rig.runSeconds(0.2f);
    // The price is 10 + 2 + 2 + 1 for the ordinary units and 10 for the Snapper, 25 in all, and
    // the sandbox takes all of it: 100 - 25 = 75.
    EXPECT_EQ(rig.storedCoins(), 75);
    com::FarrowTK::GameMgr& m = rig.mgr();
    EXPECT_EQ(m.noPlayerUnits, 12);
    EXPECT_EQ(m.noStickFootSoldier, 10);
    EXPECT_EQ(m.noStickHandGun, 2);
    // The leftover 3 is overwritten with 0, because kinds that were not chosen are written too.
    // Otherwise the battle would field soldiers nobody bought.
    EXPECT_EQ(m.noStickMachineGun, 0);
    // Two hoodie zombies, one with a weapon and the Snapper.
    EXPECT_EQ(m.noEnemyUnits, 4);
    EXPECT_EQ(m.noZombieFootSoldier, 0);
    EXPECT_EQ(m.noZombieHoodieSoldier, 2);
    EXPECT_EQ(m.noZombieFootSoldierWeapon, 1);
    EXPECT_EQ(m.noZombieBossSnapper, 1);
    rig.engine.step();
    EXPECT_EQ(rig.engine.activeSceneName(), "5_SCENE_Game");
}

}  // namespace
