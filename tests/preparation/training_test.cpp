// The training screen on its scene: what a kind's panel shows, buying levels, the TECH cap,
// refused upgrades opening the shop, paging through the unlocked kinds, and leaving.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/Audio.h"
#include "preparation/SelectStageController.h"
#include "preparation/TrainingController.h"
#include "PreparationRig.h"

using com::FarrowTK::TrainingController;
using preparation_test::PreparationRig;

namespace {

// Fixture with one rig per test. Coins, levels and unlocks are saved first, then open() loads the
// screen from them, and the tests compare widgets with what is stored.
class TrainingTest : public testing::Test {
protected:
    // The rig is a member and so already exists here; the mode flag is set before any test can
    // open the scene.
    TrainingTest() { rig.mgr().gameTrainingModeSelectStage = true; }

    // Call this after saving the starting state. The returned reference gives access to handlers
    // whose buttons are hidden and cannot be pressed through the rig.
    TrainingController& open() {
        controller = &rig.open<TrainingController>(preparation_test::kTrainingScene, "TrainingController");
        return *controller;
    }
    // Builds the storage key around the given text: "STICKFOOTSOLDIERS_TECH" becomes
    // CURRENT_STICKFOOTSOLDIERS_TECH_LEVEL. It writes to the store without touching the widgets,
    // so the tests call it before open().
    void level(const std::string& stemAndStat, int value) {
        rig.mgr().saveUnitCurrentLevel("CURRENT_" + stemAndStat + "_LEVEL", value);
    }
    int storedLevel(const std::string& stemAndStat) {
        return rig.mgr().getUnitCurrentLevel("CURRENT_" + stemAndStat + "_LEVEL");
    }
    // An unlocked kind is stored as the text "Yea" under its key. Like the levels, it is saved
    // before the screen opens.
    void unlock(const char* key) { rig.mgr().saveUnitUnlockStatus(key, "Yea"); }
    // A stat widget of a kind: "StickFootSoldier", "1_HP", "value" -> text_StickFootSoldier_1_HP_value.
    std::string text(const std::string& kind, const std::string& stat, const std::string& part) {
        return rig.label("text_" + kind + "_" + stat + "_" + part);
    }
    // Looks at the visibility of one button, for example btn_StickFootSoldier_1_HP. A visible
    // button means the levels permit the upgrade, not that the player can afford it.
    bool upgradeOffered(const std::string& kind, const std::string& stat) {
        return rig.objectShown("btn_" + kind + "_" + stat);
    }
    // A running total since the engine started, so a test has to compare it with an earlier
    // reading.
    std::uint64_t plays() { return rig.engine.system<engine::Audio>().totalPlays(); }

    PreparationRig rig;
    // Not owned, and null until open() has run.
    TrainingController* controller = nullptr;
};

TEST_F(TrainingTest, AFreshInstallationShowsTheFootSoldierWithOnlyItsTechUpgrade) {
    // The 40 coins do not cover the TECH price of 100, yet its button is expected to be visible:
    // the price is checked on pressing. HP and attack are not offered because at level 1 they
    // already equal TECH.
    rig.mgr().saveNo_PlayerCoins(40);
    TrainingController& c = open();
    EXPECT_EQ(rig.mgr().gameType, com::FarrowTK::GameType::Training);
    EXPECT_EQ(rig.label("text_PlayerCoinsTemp"), "40");
    EXPECT_TRUE(rig.viewShown("viewUnit_StickFootSoldier"));
    EXPECT_FALSE(rig.viewShown("viewUnit_StickSoldierHandGun"));
    EXPECT_EQ(text("StickFootSoldier", "1_HP", "value"), "50");
    EXPECT_EQ(text("StickFootSoldier", "2_Attack", "value"), "5");
    EXPECT_EQ(rig.label("text_UnitPrice_StickFootSoldier"), "20");
    for (const char* stat : {"1_HP", "2_Attack", "4_Tech"}) {
        EXPECT_EQ(text("StickFootSoldier", stat, "currLevel"), "1 / 3") << stat;
    }
    EXPECT_TRUE(upgradeOffered("StickFootSoldier", "4_Tech"));
    EXPECT_EQ(text("StickFootSoldier", "4_Tech", "amtToUpgrade"), "100");
    EXPECT_FALSE(upgradeOffered("StickFootSoldier", "1_HP"));
    EXPECT_FALSE(upgradeOffered("StickFootSoldier", "2_Attack"));
    EXPECT_FALSE(rig.buttonShown("pressNextUnitButton")) << "the hand-gun soldier is locked";
    EXPECT_FALSE(rig.buttonShown("pressPreviousUnitButton"));
    // This is the index of the last unlocked kind, so 0 means that the foot soldier is the only
    // one.
    EXPECT_EQ(c.getTotalUnitsIndex(), 0);
}

TEST_F(TrainingTest, TooFewCoinsChargeNothingAndOpenTheShopOnItsCoinTab) {
    // One coin below the TECH price of 100. The press must leave both balance and level alone and
    // open the shop where coins are sold.
    rig.mgr().saveNo_PlayerCoins(99);
    open();
    rig.press("pressUpgradeTechButton");
    EXPECT_EQ(rig.storedCoins(), 99);
    EXPECT_EQ(storedLevel("STICKFOOTSOLDIERS_TECH"), 1);
    EXPECT_TRUE(rig.viewShown("viewShop"));
    EXPECT_TRUE(rig.objectShown("pageCoins"));
    EXPECT_FALSE(rig.objectShown("pageGems"));
    EXPECT_FALSE(rig.viewShown("viewSelectChar")) << "the shop covers the training view";
    EXPECT_FALSE(rig.buttonShown("pressBackButton"));
}

TEST_F(TrainingTest, BuyingTechPaysStoresAndOpensOneLevelOfEachCombatStat) {
    // Exactly the price, so the purchase must succeed and leave zero.
    rig.mgr().saveNo_PlayerCoins(100);
    open();
    // Read after open(), so sounds played while the scene loads are not counted as the upgrade
    // sound.
    const auto playsBefore = plays();
    rig.press("pressUpgradeTechButton");
    EXPECT_EQ(rig.storedCoins(), 0);
    EXPECT_EQ(rig.label("text_PlayerCoinsTemp"), "0");
    EXPECT_EQ(storedLevel("STICKFOOTSOLDIERS_TECH"), 2);
    EXPECT_EQ(text("StickFootSoldier", "4_Tech", "currLevel"), "2 / 3");
    EXPECT_EQ(text("StickFootSoldier", "4_Tech", "amtToUpgrade"), "200");
    // TECH is now 2 while HP and attack are still 1, which leaves room for one level of each. The
    // TECH level alone also raises the unit price from 20 to 21.
    EXPECT_TRUE(upgradeOffered("StickFootSoldier", "1_HP"));
    EXPECT_TRUE(upgradeOffered("StickFootSoldier", "2_Attack"));
    EXPECT_EQ(text("StickFootSoldier", "1_HP", "amtToUpgrade"), "50");
    EXPECT_EQ(text("StickFootSoldier", "2_Attack", "amtToUpgrade"), "50");
    EXPECT_EQ(rig.label("text_UnitPrice_StickFootSoldier"), "21");
    EXPECT_EQ(plays(), playsBefore + 1) << "the upgrade sound";
    EXPECT_NE(rig.engine.find("StarBurst2D"), nullptr) << "the star burst over the button";
    EXPECT_FALSE(rig.viewShown("viewShop"));
}

TEST_F(TrainingTest, CombatStatsStayAtOrBelowTech) {
    // Enough for all four purchases, which cost 500 together, so a missing upgrade button can only
    // come from the levels.
    rig.mgr().saveNo_PlayerCoins(1000);
    open();
    // The order matters: HP starts level with TECH, so TECH must rise before each HP purchase. The
    // button disappears when HP catches up at 2 and returns when TECH reaches 3.
    rig.press("pressUpgradeTechButton");  // TECH 2: 100
    rig.press("pressUpgradeHPButton");    // HP 2: 50
    EXPECT_EQ(text("StickFootSoldier", "1_HP", "value"), "100");
    EXPECT_FALSE(upgradeOffered("StickFootSoldier", "1_HP")) << "HP has reached TECH";
    rig.press("pressUpgradeTechButton");  // TECH 3: 200
    EXPECT_TRUE(upgradeOffered("StickFootSoldier", "1_HP"));
    EXPECT_EQ(text("StickFootSoldier", "1_HP", "amtToUpgrade"), "150");
    rig.press("pressUpgradeHPButton");  // HP 3: 150
    EXPECT_EQ(text("StickFootSoldier", "1_HP", "value"), "180");
    EXPECT_EQ(text("StickFootSoldier", "1_HP", "currLevel"), "3 / 3");
    EXPECT_FALSE(upgradeOffered("StickFootSoldier", "4_Tech")) << "TECH at its maximum";
    EXPECT_EQ(rig.storedCoins(), 1000 - 100 - 50 - 200 - 150);
    // With TECH and HP at 3 and attack still at 1, the price has risen by 11, from 20 to 31.
    EXPECT_EQ(rig.label("text_UnitPrice_StickFootSoldier"), std::to_string(20 + 7 + 4));
}

TEST_F(TrainingTest, AStatAtItsMaximumIsRefusedAndOpensTheShop) {
    // Far more than an upgrade costs, so the refusal must be due to the maximum level and not to
    // the balance.
    rig.mgr().saveNo_PlayerCoins(5000);
    level("STICKFOOTSOLDIERS_TECH", 3);
    TrainingController& c = open();
    EXPECT_FALSE(c.canUpgrade(0, com::FarrowTK::UnitStat::TECH));
    // Called directly because a stat at its maximum has no visible button. The refusal takes the
    // same way out as a lack of coins and opens the shop.
    c.pressUpgradeTechButton();
    EXPECT_TRUE(rig.viewShown("viewShop"));
    EXPECT_EQ(rig.storedCoins(), 5000);
    EXPECT_EQ(storedLevel("STICKFOOTSOLDIERS_TECH"), 3);
}

TEST_F(TrainingTest, TheRailGunGoesUpToLevelFive) {
    rig.mgr().saveNo_PlayerCoins(750);
    // The kinds before the rail gun are unlocked too, since paging passes through them: three
    // presses go from index 0 by way of 1 and 2 to 3.
    unlock("UNLOCKED_UNIT_HANDGUN");
    unlock("UNLOCKED_UNIT_MACHINEGUN");
    unlock("UNLOCKED_UNIT_RAILGUN");
    level("STICKRAILGUN_TECH", 4);
    level("STICKRAILGUN_HP", 4);
    open();
    // Read before any paging, so the widgets of a kind that is not on display must already be
    // filled in.
    EXPECT_EQ(text("StickSoldierRailGun", "4_Tech", "currLevel"), "4 / 5");
    EXPECT_EQ(text("StickSoldierRailGun", "1_HP", "value"), "140");
    rig.pressTimes(3, "pressNextUnitButton");
    EXPECT_TRUE(rig.viewShown("viewUnit_StickSoldierRailGun"));
    EXPECT_EQ(text("StickSoldierRailGun", "4_Tech", "amtToUpgrade"), "750");
    rig.press("pressUpgradeTechButton");
    EXPECT_EQ(rig.storedCoins(), 0);
    EXPECT_EQ(text("StickSoldierRailGun", "4_Tech", "currLevel"), "5 / 5");
    EXPECT_FALSE(upgradeOffered("StickSoldierRailGun", "4_Tech"));
    // HP was held at 4 by TECH 4 and is released by TECH 5. It is offered at 500 although the
    // balance is now 0.
    EXPECT_TRUE(upgradeOffered("StickSoldierRailGun", "1_HP"));
    EXPECT_EQ(text("StickSoldierRailGun", "1_HP", "amtToUpgrade"), "500");
}

TEST_F(TrainingTest, AHandGunSoldierWithEveryStatAtThree) {
    unlock("UNLOCKED_UNIT_HANDGUN");
    // The levels go into the store before the scene opens, so the values and the price of 55 must
    // be worked out on loading and not by purchases.
    for (const char* stat : {"HP", "ATTACK", "AMMO", "TECH"}) level(std::string("STICKHANDGUN_") + stat, 3);
    open();
    EXPECT_EQ(text("StickSoldierHandGun", "1_HP", "value"), "100");
    EXPECT_EQ(text("StickSoldierHandGun", "2_Attack", "value"), "25");
    EXPECT_EQ(text("StickSoldierHandGun", "3_Ammo", "value"), "4");
    EXPECT_EQ(rig.label("text_UnitPrice_StickSoldierHandGun"), "55");
    for (const char* stat : {"1_HP", "2_Attack", "3_Ammo", "4_Tech"}) {
        EXPECT_FALSE(upgradeOffered("StickSoldierHandGun", stat)) << stat;
    }
}

TEST_F(TrainingTest, PagingStaysWithinTheUnlockedKinds) {
    unlock("UNLOCKED_UNIT_HANDGUN");
    unlock("UNLOCKED_UNIT_MACHINEGUN");
    TrainingController& c = open();
    // Indexes start at 0, so two unlocked kinds after the foot soldier make 2 the last page.
    EXPECT_EQ(c.getTotalUnitsIndex(), 2);
    // Checks one page completely: the index, the visible panel and which paging buttons are
    // offered.
    const auto shows = [&](int index, bool previous, bool next) {
        EXPECT_EQ(c.getCurrCharIndex(), index);
        // Counting over all five kinds catches a panel left visible from the page before, which a
        // check of the current panel would miss.
        int visiblePanels = 0;
        for (const char* kind : {"StickFootSoldier", "StickSoldierHandGun", "StickSoldierMachineGun",
                                 "StickSoldierRailGun", "StickSoldierBazooka"}) {
            visiblePanels += rig.viewShown(std::string("viewUnit_") + kind) ? 1 : 0;
        }
        EXPECT_EQ(visiblePanels, 1);
        EXPECT_TRUE(c.unitViews[static_cast<std::size_t>(index)]->isVisible()) << index;
        EXPECT_EQ(rig.buttonShown("pressPreviousUnitButton"), previous) << index;
        EXPECT_EQ(rig.buttonShown("pressNextUnitButton"), next) << index;
    };
    // Walks to the last page and back. The previous button is missing at index 0 and the next
    // button at index 2, so paging can neither leave the range nor wrap round.
    shows(0, false, true);
    rig.press("pressNextUnitButton");
    shows(1, true, true);
    rig.press("pressNextUnitButton");
    shows(2, true, false);
    rig.press("pressPreviousUnitButton");
    shows(1, true, true);
    rig.press("pressPreviousUnitButton");
    shows(0, false, true);
}

TEST_F(TrainingTest, TheAmmoButtonDoesNothingForTheFootSoldier) {
    // With no coins, an ordinary refused upgrade would open the shop. That it stays closed shows
    // the press is ignored before the price is considered.
    rig.mgr().saveNo_PlayerCoins(0);
    TrainingController& c = open();
    c.pressUpgradeAmmoButton();
    EXPECT_FALSE(rig.viewShown("viewShop")) << "not even the shop";
    EXPECT_EQ(rig.storedCoins(), 0);
}

TEST_F(TrainingTest, ALevelBoughtHereRaisesThePriceOnStageSelection) {
    // Pays for exactly TECH 2 at 100 and attack 2 at 50. The unit price goes from 20 to 21 and
    // then to 23.
    rig.mgr().saveNo_PlayerCoins(150);
    open();
    rig.press("pressUpgradeTechButton");
    rig.press("pressUpgradeAttackButton");
    EXPECT_EQ(rig.label("text_UnitPrice_StickFootSoldier"), "23");
    // The flag is cleared before the next scene opens. The rig is kept, so the bought levels and
    // the spent balance carry over to stage selection.
    rig.mgr().gameTrainingModeSelectStage = false;
    auto& stage =
        rig.open<com::FarrowTK::SelectStageController>(preparation_test::kSelectStageScene, "SelectStageController");
    EXPECT_EQ(rig.label("text_UnitPrice_StickFootSoldier"), "23");
    EXPECT_EQ(stage.unitPriceOf(0), 23);
    EXPECT_EQ(rig.label("text_PlayerCoinsTemp"), "0");
}

TEST_F(TrainingTest, BackLeavesForTheTitleOnce) {
    TrainingController& c = open();
    rig.press("pressBackButton");
    EXPECT_TRUE(c.getOnTitleScreen());
    EXPECT_TRUE(rig.viewShown("loadingText"));
    EXPECT_FALSE(rig.viewShown("viewSelectChar"));
    EXPECT_FALSE(rig.viewShown("viewTopElements"));
    // A second press while the screen is already leaving must do no harm. It is called directly
    // because the top elements are hidden by now.
    c.pressBackButton();
    // The scene change takes effect during a step, so the active scene is read after it.
    rig.engine.step();
    EXPECT_EQ(rig.engine.activeSceneName(), "2_SCENE_Title");
}

}  // namespace
