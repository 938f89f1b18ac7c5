// The stage-selection screen on its scene: opening, stage unlocking, enemy previews, buying the
// army, the payment at departure, the Tonberry and leaving.

#include <gtest/gtest.h>

#include <string>

#include "engine/render/Camera.h"
#include "engine/render/ImageEffects.h"
#include "engine/ui/UIImage.h"
#include "preparation/SelectStageController.h"
#include "preparation/Stage.h"
#include "PreparationRig.h"

using com::FarrowTK::SelectStageController;
using com::FarrowTK::Stage;
using preparation_test::PreparationRig;

namespace {

// Fixture around one stage-selection screen. Tests store coins, stars, unlocks and levels first,
// then call open(), and afterwards drive the screen through its buttons or by calling the
// controller directly. A direct call reaches a method even when its button is hidden, which is how
// the refusals during a departure are tested.
class SelectStageTest : public testing::Test {
protected:
    // Whatever the screen should read while opening has to be stored before this call. Opening
    // again gives a new controller, so the reference from the latest call is the one to use.
    SelectStageController& open() {
        controller = &rig.open<SelectStageController>(preparation_test::kSelectStageScene, "SelectStageController");
        return *controller;
    }
    // The foot soldier has no key in this list because its row is shown without one.
    void unlockAll() {
        for (const char* key :
             {"UNLOCKED_UNIT_HANDGUN", "UNLOCKED_UNIT_MACHINEGUN", "UNLOCKED_UNIT_RAILGUN", "UNLOCKED_UNIT_BAZOOKA"}) {
            rig.mgr().saveUnitUnlockStatus(key, "Yea");
        }
    }
    // Stores the result under the same key the stage rules use, for example CLEARED_STAGE_1_4. A
    // count of 0 is allowed and does not count as a win.
    void stars(const char* stage, int count) { rig.mgr().saveStageStars(std::string("CLEARED_STAGE_") + stage, count); }
    // The engine finds active objects only, so call this while the map and its buttons are shown.
    Stage& stageButton(const std::string& stage) {
        auto* object = rig.engine.find("Stage_" + stage);
        EXPECT_NE(object, nullptr) << stage;
        return *object->getComponent<Stage>();
    }
    // Runs the departure to its end (3.5 s and the scene change).
    void runDeparture() { rig.runSeconds(3.6f); }

    PreparationRig rig;
    SelectStageController* controller = nullptr;
};

TEST_F(SelectStageTest, AFreshInstallationOpensOnTheMapWithBasePricesAndOnlyTheFootSoldier) {
    rig.mgr().saveNo_PlayerCoins(250);
    rig.mgr().saveNo_PlayerGems(4);
    // Leftovers of an earlier visit: opening the screen has to clear the Tonberry flag and the
    // unit counts, or they would reach the next battle.
    rig.mgr().tonberryStage = true;
    rig.mgr().noStickHandGun = 7;
    SelectStageController& c = open();

    EXPECT_EQ(rig.mgr().gameType, com::FarrowTK::GameType::PreGame);
    EXPECT_FALSE(rig.mgr().tonberryStage);
    EXPECT_EQ(rig.mgr().noStickHandGun, 0);
    EXPECT_EQ(rig.label("text_PlayerCoinsTemp"), "250");
    EXPECT_EQ(rig.label("text_PlayerGems"), "4");
    EXPECT_EQ(rig.label("text_MaxUnits"), "Max: 0/50");
    EXPECT_TRUE(rig.viewShown("viewMain"));
    EXPECT_FALSE(rig.viewShown("viewSelectChar"));
    EXPECT_FALSE(rig.objectShown("btnPlay"));
    EXPECT_FALSE(rig.objectShown("btnVideo")) << "no advertising manager in the scene";

    const char* kinds[] = {"StickFootSoldier", "StickSoldierHandGun", "StickSoldierMachineGun", "StickSoldierRailGun",
                           "StickSoldierBazooka"};
    const int prices[] = {20, 30, 42, 20, 20};
    // The order of kinds[] is also the index order of unitPriceOf(), so each label is checked
    // against the controller's own price for the same kind.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rig.label(std::string("text_UnitPrice_") + kinds[i]), std::to_string(prices[i])) << kinds[i];
        EXPECT_EQ(rig.label(std::string("text_Count_") + kinds[i]), "0") << kinds[i];
        EXPECT_EQ(c.unitPriceOf(static_cast<std::size_t>(i)), prices[i]);
    }
    // The rows of the four locked kinds are hidden; the foot soldier's stays.
    c.selectStage("1_1");
    // The rows are looked at only after a stage is chosen, because a row counts as shown only when
    // the view around it is active. On the map a hidden row would prove nothing about the lock.
    EXPECT_TRUE(rig.objectShown("PlayerChar_1_StickFootSoldier"));
    for (const char* row : {"PlayerChar_2_StickSoldierHandGun", "PlayerChar_3_StickSoldierMachineGun",
                            "PlayerChar_4_StickSoldierRailGun", "PlayerChar_5_StickSoldierBazooka"}) {
        EXPECT_FALSE(rig.objectShown(row)) << row;
    }
}

TEST_F(SelectStageTest, UnlockedKindsShowTheirRowsAndPricesFollowTheStoredLevels) {
    unlockAll();
    rig.mgr().saveUnitCurrentLevel("CURRENT_STICKFOOTSOLDIERS_HP_LEVEL", 3);
    rig.mgr().saveUnitCurrentLevel("CURRENT_STICKFOOTSOLDIERS_ATTACK_LEVEL", 2);
    rig.mgr().saveUnitCurrentLevel("CURRENT_STICKMACHINEGUN_TECH_LEVEL", 2);
    // Levels and unlocks are stored before opening, so the rows and price labels are built from
    // them.
    open().selectStage("1_1");
    for (const char* row : {"PlayerChar_2_StickSoldierHandGun", "PlayerChar_3_StickSoldierMachineGun",
                            "PlayerChar_4_StickSoldierRailGun", "PlayerChar_5_StickSoldierBazooka"}) {
        EXPECT_TRUE(rig.objectShown(row)) << row;
    }
    // The levels add 9 to the foot soldier's base price of 20. Below, TECH level 2 adds 3 to the
    // machine gun's 42.
    EXPECT_EQ(rig.label("text_UnitPrice_StickFootSoldier"), "29");
    EXPECT_EQ(rig.label("text_UnitPrice_StickSoldierMachineGun"), "45");
}

TEST_F(SelectStageTest, StagesOpenInOrderByStarsOfTheStageBefore) {
    SelectStageController& c = open();
    // Tries a stage from the map and tells whether it opened. Both conditions are needed: the army
    // view must be showing, and the manager must hold this stage rather than the one chosen
    // before.
    const auto opens = [&](const char* stage) {
        if (c.getSelectCharOn()) c.pressBackButton();  // back to the map
        c.selectStage(stage);
        return c.getSelectCharOn() && rig.mgr().currStage == stage;
    };
    EXPECT_TRUE(opens("1_1"));
    // Stage 1_1 has no stars yet, so 1_2 is refused and the screen stays on the map.
    EXPECT_FALSE(opens("1_2"));
    EXPECT_FALSE(c.getSelectCharOn());
    EXPECT_TRUE(rig.viewShown("viewMain")) << "a closed stage changes nothing";

    stars("1_1", 1);
    EXPECT_TRUE(opens("1_2"));
    EXPECT_FALSE(opens("1_3"));
    EXPECT_FALSE(opens("1_BOSS"));
    // Only the stage directly before counts: 1_3 to 1_8 have no stars here, yet stars on 1_9 alone
    // open the boss stage.
    stars("1_9", 3);
    EXPECT_TRUE(opens("1_BOSS"));
    EXPECT_TRUE(opens("2_4")) << "stages outside the first chapter always open";
    // The back presses inside opens() went from the army view to the map, so none of them left for
    // the title.
    EXPECT_FALSE(c.getOnTitleScreen());
}

TEST_F(SelectStageTest, StageButtonsShowLockedOpenOrWonWithTheirStars) {
    stars("1_1", 2);
    // A stored count of 0 leaves 1_2 open because 1_1 is won, but not won itself, so 1_3 stays
    // locked.
    stars("1_2", 0);
    open();
    Stage& first = stageButton("1_1");
    EXPECT_EQ(first.stageName, "CLEARED_STAGE_1_1");
    EXPECT_EQ(first.frameImage->sprite, controller->stageCleared);
    EXPECT_TRUE(first.starStage->activeSelf());
    EXPECT_EQ(first.starImage->sprite, controller->starTwo);
    // The stage number stands at a different height when stars are shown with it, so both
    // positions are checked.
    EXPECT_FLOAT_EQ(first.textStage->transform().localPosition().y, Stage::kNumberHeightWithStars);

    Stage& second = stageButton("1_2");  // open, not yet won
    EXPECT_EQ(second.frameImage->sprite, controller->stageDefault);
    EXPECT_FALSE(second.starStage->activeSelf());
    EXPECT_TRUE(second.textStage->activeSelf());
    EXPECT_FLOAT_EQ(second.textStage->transform().localPosition().y, Stage::kNumberHeightWithoutStars);

    Stage& third = stageButton("1_3");  // locked
    EXPECT_EQ(third.frameImage->sprite, controller->stageLocked);
    EXPECT_FALSE(third.starStage->activeSelf());
    // A locked button hides its number as well as its stars; an open one without a win hides only
    // the stars.
    EXPECT_FALSE(third.textStage->activeSelf());
}

TEST_F(SelectStageTest, TheFirstStageButtonIsNeverLocked) {
    open();
    Stage& first = stageButton("1_1");
    // With no stars stored at all, 1_1 still has the default frame, since no stage comes before
    // it.
    EXPECT_EQ(first.frameImage->sprite, controller->stageDefault);
    EXPECT_TRUE(first.textStage->activeSelf());
    EXPECT_EQ(stageButton("1_BOSS").frameImage->sprite, controller->stageLocked);
}

TEST_F(SelectStageTest, TheEnemyPreviewFollowsTheStage) {
    // Stars on 1_4 and 1_8 open 1_5 and 1_9, the two stages previewed below that need an earlier
    // win.
    stars("1_4", 1);
    stars("1_8", 1);
    SelectStageController& c = open();
    // Works only for a slot that is active, as the engine does not find hidden objects. Slots that
    // should be empty are checked with objectShown() instead.
    const auto sprite = [&](const char* slot) {
        return rig.engine.find(slot)->getComponent<engine::UIImage>()->sprite;
    };

    c.selectStage("1_5");
    EXPECT_EQ(sprite("imgEnemyCentre"), c.enemyStill_2_ZombieTankSoldier);
    EXPECT_EQ(sprite("imgEnemyL1"), c.enemyStill_1_ZombieFootSoldier);
    EXPECT_EQ(sprite("imgEnemyR1"), c.enemyStill_1_ZombieFootSoldier);
    EXPECT_FALSE(rig.objectShown("imgEnemyL2"));
    EXPECT_FALSE(rig.objectShown("imgEnemyBoss"));

    c.pressBackButton();
    c.selectStage("1_9");
    EXPECT_EQ(sprite("imgEnemyCentre"), c.enemyStill_2_ZombieTankSoldier);
    EXPECT_EQ(sprite("imgEnemyL1"), c.enemyStill_3_ZombieHoodieSoldier);
    EXPECT_EQ(sprite("imgEnemyR1"), c.enemyStill_4_ZombieFootSoldierWithWeapon);

    c.pressBackButton();
    // Stage 3_2 opens without stars but has no preview, so the pictures of 1_9 remain in place.
    c.selectStage("3_2");  // outside the chapter: the slots keep what they showed
    EXPECT_EQ(sprite("imgEnemyL1"), c.enemyStill_3_ZombieHoodieSoldier);
    EXPECT_TRUE(rig.objectShown("imgEnemyR1"));

    c.pressBackButton();
    // A stage with a centre picture only has to hide the side slots that the earlier stages
    // switched on.
    c.selectStage("1_1");
    EXPECT_EQ(sprite("imgEnemyCentre"), c.enemyStill_1_ZombieFootSoldier);
    EXPECT_FALSE(rig.objectShown("imgEnemyL1"));
    EXPECT_FALSE(rig.objectShown("imgEnemyR1"));
}

TEST_F(SelectStageTest, BuyingAgainstTheWorkingBalanceWithinTheCapOfFifty) {
    // 29 coins pay for one foot soldier at 20 and leave 9, which is short of a second.
    rig.mgr().saveNo_PlayerCoins(29);
    open();
    rig.press("selectStage", "1_1");
    rig.press("addUnit_StickFootSoldier");
    rig.press("addUnit_StickFootSoldier");  // 9 coins left: refused
    EXPECT_EQ(rig.label("text_Count_StickFootSoldier"), "1");
    EXPECT_EQ(rig.label("text_PlayerCoinsTemp"), "9");
    EXPECT_EQ(rig.label("text_MaxUnits"), "Max: 1/50");
    EXPECT_EQ(rig.storedCoins(), 29) << "nothing is stored before the departure";
}

TEST_F(SelectStageTest, TheFiftyFirstUnitIsRefusedWhateverTheCoins) {
    rig.mgr().saveNo_PlayerCoins(100000);
    unlockAll();
    SelectStageController& c = open();
    rig.press("selectStage", "1_1");
    rig.pressTimes(30, "addUnit_StickFootSoldier");
    // 30 foot soldiers and 20 with bazookas fill the army exactly. The two direct calls that
    // follow must change neither the counts nor the balance.
    rig.pressTimes(20, "addUnit_StickSoldierBazooka");
    c.addUnit_StickSoldierHandGun();
    c.addUnit_StickFootSoldier();
    EXPECT_EQ(c.getMaxUnits(), 50);
    EXPECT_EQ(rig.label("text_MaxUnits"), "Max: 50/50");
    EXPECT_EQ(rig.label("text_Count_StickSoldierHandGun"), "0");
    // 600 for the foot soldiers and 400 for the bazookas leave 99000, so the refused units cost
    // nothing.
    EXPECT_EQ(c.getPlayerCoinsTemp(), 100000 - 30 * 20 - 20 * 20);

    // Removing one unit frees one place and returns its 20 coins; the hand-gun soldier then takes
    // the place for 30.
    rig.press("minusUnit_StickSoldierBazooka");
    rig.press("addUnit_StickSoldierHandGun");
    EXPECT_EQ(c.getMaxUnits(), 50);
    EXPECT_EQ(c.unitCount(1), 1);
    EXPECT_EQ(c.unitCount(4), 19);
    // The entry balance less the working balance is the price of the present army: 600 + 380 + 30
    // = 1010.
    EXPECT_EQ(c.getPlayerCoins() - c.getPlayerCoinsTemp(), 30 * 20 + 19 * 20 + 30);
}

TEST_F(SelectStageTest, PlayAppearsWithTheFirstUnitAndGoesWithTheLast) {
    rig.mgr().saveNo_PlayerCoins(100);
    SelectStageController& c = open();
    rig.press("selectStage", "1_1");
    EXPECT_FALSE(rig.buttonShown("toGameScreen"));
    rig.press("addUnit_StickFootSoldier");
    EXPECT_TRUE(rig.buttonShown("toGameScreen"));
    rig.press("addUnit_StickFootSoldier");
    // One of the two soldiers remains, so the play button has to stay. It goes only with the next
    // removal.
    rig.press("minusUnit_StickFootSoldier");
    EXPECT_TRUE(rig.buttonShown("toGameScreen"));
    rig.press("minusUnit_StickFootSoldier");
    EXPECT_FALSE(rig.buttonShown("toGameScreen"));
    // With a count of 0 this must not refund a price that was never paid, nor take the army size
    // below zero.
    c.minusUnit_StickFootSoldier();  // none left: ignored
    EXPECT_EQ(c.getPlayerCoinsTemp(), 100);
    EXPECT_EQ(c.getMaxUnits(), 0);
}

TEST_F(SelectStageTest, AnArmyChosenForOneStageStaysWhenAnotherIsChosen) {
    rig.mgr().saveNo_PlayerCoins(100);
    // Stars on 1_1 and 1_2 open both stages used here, 1_2 and 1_3.
    stars("1_1", 1);
    stars("1_2", 1);
    SelectStageController& c = open();
    rig.press("selectStage", "1_2");
    rig.pressTimes(2, "addUnit_StickFootSoldier");
    rig.press("pressBackButton");
    EXPECT_TRUE(rig.viewShown("viewMain"));
    // Back from the army view returns to the map only; it takes a second press there to leave the
    // screen.
    EXPECT_FALSE(c.getOnTitleScreen());
    rig.press("selectStage", "1_3");
    EXPECT_EQ(rig.mgr().currStage, "1_3");
    EXPECT_EQ(rig.label("text_Count_StickFootSoldier"), "2");
    // Two soldiers at 20 coins stay bought across the change of stage, so 100 - 40 = 60 is still
    // shown.
    EXPECT_EQ(rig.label("text_PlayerCoinsTemp"), "60");
}

// Departure charges half the army's price rounded up and holds the amount charged.
struct PaymentCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    int footTech;  // foot soldier TECH level (TECH 2 makes a foot soldier cost 21)
    // Number of foot soldiers bought.
    int foot;
    bool dearHandGun;  // one hand-gun soldier with every stat at level 3 (55 coins)
    // Full price of the army, as the difference between the entry and the working balance before
    // departure.
    int price;
    // Coins taken from the stored balance, and the same amount held in onHold_Coins.
    int charged;
};

// SelectStageTest already derives from testing::Test, so only the parameter interface is added
// here. Using TestWithParam would bring in a second Test base.
class DeparturePaymentTest : public SelectStageTest, public testing::WithParamInterface<PaymentCase> {};

// For Odd75 the army is one foot soldier at 20 and one hand-gun soldier at 55. Half of 75 rounded
// up is 38, so 1000 becomes 962 and 38 coins are held.
TEST_P(DeparturePaymentTest, ChargesHalfRoundedUpAndHoldsIt) {
    const PaymentCase& p = GetParam();
    rig.mgr().saveNo_PlayerCoins(1000);
    rig.mgr().saveUnitCurrentLevel("CURRENT_STICKFOOTSOLDIERS_TECH_LEVEL", p.footTech);
    if (p.dearHandGun) {
        rig.mgr().saveUnitUnlockStatus("UNLOCKED_UNIT_HANDGUN", "Yea");
        for (const char* stat : {"HP", "ATTACK", "AMMO", "TECH"}) {
            rig.mgr().saveUnitCurrentLevel(std::string("CURRENT_STICKHANDGUN_") + stat + "_LEVEL", 3);
        }
    }
    // Set as if a sandbox battle had come before, so that the check below shows the departure
    // clearing it.
    rig.mgr().gameSandboxMode = true;
    SelectStageController& c = open();
    rig.press("selectStage", "1_1");
    rig.pressTimes(p.foot, "addUnit_StickFootSoldier");
    if (p.dearHandGun) rig.press("addUnit_StickSoldierHandGun");
    // The price is settled before departing, so that a wrong unit price is not mistaken for a
    // wrong charge.
    ASSERT_EQ(c.getPlayerCoins() - c.getPlayerCoinsTemp(), p.price);

    rig.press("toGameScreen");
    rig.runSeconds(3.4f);
    EXPECT_EQ(rig.storedCoins(), 1000) << "paid only at the end of the departure";
    // Together with the 3.4 seconds above this runs well past the end of the departure, so the
    // payment and the scene change have both happened.
    runDeparture();
    EXPECT_EQ(rig.storedCoins(), 1000 - p.charged);
    EXPECT_EQ(rig.mgr().onHold_Coins, p.charged);
    EXPECT_EQ(rig.mgr().noPlayerUnits, p.foot + (p.dearHandGun ? 1 : 0));
    EXPECT_EQ(rig.mgr().noStickFootSoldier, p.foot);
    EXPECT_EQ(rig.mgr().noStickHandGun, p.dearHandGun ? 1 : 0);
    EXPECT_FALSE(rig.mgr().gameSandboxMode);
    EXPECT_EQ(rig.mgr().currStage, "1_1");
    EXPECT_EQ(rig.mgr().gameType, com::FarrowTK::GameType::PreGame);
    EXPECT_EQ(rig.engine.activeSceneName(), "5_SCENE_Game");
}

// The prices come from 20 + 55 = 75, 2 x 20 = 40, 3 x 21 = 63 and 1 x 21 = 21. The three odd ones
// show the rounding up; 40 halves evenly.
INSTANTIATE_TEST_SUITE_P(
    Prices, DeparturePaymentTest,
    testing::Values(PaymentCase{"Odd75", 1, 1, true, 75, 38}, PaymentCase{"Even40", 1, 2, false, 40, 20},
                    PaymentCase{"Odd63", 2, 3, false, 63, 32}, PaymentCase{"Odd21", 2, 1, false, 21, 11}),
    [](const testing::TestParamInfo<PaymentCase>& param) { return std::string(param.param.name); });

TEST_F(SelectStageTest, ADepartureHappensOnceWhateverIsPressedDuringIt) {
    rig.mgr().saveNo_PlayerCoins(100);
    SelectStageController& c = open();
    rig.press("selectStage", "1_1");
    rig.press("addUnit_StickFootSoldier");
    // The first call starts the departure and hides the views at once. The payment and the scene
    // change come only about 3.5 seconds later, and further calls must be ignored in that gap.
    c.toGameScreen();
    EXPECT_TRUE(c.getOnGameScreen());
    EXPECT_FALSE(rig.viewShown("viewTopElements"));
    EXPECT_FALSE(rig.viewShown("viewSelectChar"));
    // Kept to compare by address: a second departure would have put a new effect in its place.
    engine::GameObject* firstWarp = c.currentParticle();
    ASSERT_NE(firstWarp, nullptr);
    c.toGameScreen();
    c.pressBackButton();
    EXPECT_EQ(c.currentParticle(), firstWarp) << "no second departure effect";
    EXPECT_FALSE(c.getOnTitleScreen());

    rig.runSeconds(0.6f);
    EXPECT_TRUE(rig.viewShown("loadingText"));
    runDeparture();
    // Half of the single soldier's 20 coins is 10. A second charge would leave 80.
    EXPECT_EQ(rig.storedCoins(), 90) << "charged once";
    EXPECT_NE(rig.engine.find("BattleStandIn"), nullptr);
}

TEST_F(SelectStageTest, BackOnTheMapLeavesForTheTitleAndStoresNothing) {
    rig.mgr().saveNo_PlayerCoins(100);
    SelectStageController& c = open();
    rig.press("selectStage", "1_1");
    rig.pressTimes(3, "addUnit_StickFootSoldier");
    // The first press goes from the army view to the map, the second from the map to the title.
    rig.press("pressBackButton");
    rig.press("pressBackButton");
    EXPECT_TRUE(c.getOnTitleScreen());
    EXPECT_TRUE(rig.viewShown("loadingText"));
    EXPECT_FALSE(rig.viewShown("viewMain"));
    c.toGameScreen();  // too late: leaving has begun
    EXPECT_FALSE(c.getOnGameScreen());
    rig.engine.step();
    EXPECT_EQ(rig.engine.activeSceneName(), "2_SCENE_Title");
    // The army cost 60 of the working balance, but leaving this way never writes it, so the full
    // 100 remains stored.
    EXPECT_EQ(rig.storedCoins(), 100);
}

// --- the Tonberry ---------------------------------------------------------------------------

TEST_F(SelectStageTest, TheFreeTonberryComesOnTheFirstDepartureToStage13Only) {
    rig.mgr().saveNo_PlayerCoins(500);
    // Stars on 1_2 open stage 1_3, where the free appearance is given.
    stars("1_2", 1);
    SelectStageController& c = open();
    rig.press("selectStage", "1_3");
    rig.press("addUnit_StickFootSoldier");
    rig.press("toGameScreen");
    // Decided at the moment of departure, before any frame has run, and copied to the manager so
    // the battle can read it.
    EXPECT_TRUE(c.getTonberryAppears());
    EXPECT_TRUE(rig.mgr().tonberryStage);
    EXPECT_FALSE(rig.mgr().getFreeTonberryStage()) << "the free appearance is used";

    // The announcement: glitch on the camera, the Tonberry and its light shown.
    auto* glitch = c.mainCamera->imageEffect<engine::GlitchEffect>();
    ASSERT_NE(glitch, nullptr);
    // The effect is on the camera from the start but switched off; the announcement turns it on
    // during the departure.
    EXPECT_FALSE(glitch->enabled());
    rig.runSeconds(0.6f);
    EXPECT_TRUE(glitch->enabled());
    EXPECT_TRUE(rig.objectShown("zombieTonberry"));
    EXPECT_TRUE(rig.objectShown("zombieTonberryLight"));
    runDeparture();
    EXPECT_TRUE(rig.mgr().tonberryStage) << "carried into the battle";

    // Coming back: the screen resets the flag, and the second departure to 1_3 has no free one.
    SelectStageController& again = open();
    // Without this reset the flag from the first departure would bring the Tonberry into the next
    // battle too.
    EXPECT_FALSE(rig.mgr().tonberryStage);
    rig.press("selectStage", "1_3");
    rig.press("addUnit_StickFootSoldier");
    rig.press("toGameScreen");
    EXPECT_FALSE(again.getTonberryAppears());
    EXPECT_FALSE(rig.mgr().tonberryStage);
}

TEST_F(SelectStageTest, NoFreeTonberryOnOtherStages) {
    rig.mgr().saveNo_PlayerCoins(500);
    SelectStageController& c = open();
    rig.press("selectStage", "1_1");
    rig.press("addUnit_StickFootSoldier");
    rig.press("toGameScreen");
    EXPECT_FALSE(c.getTonberryAppears());
    // Departing to another stage must not use up the free appearance, or it would be lost before
    // 1_3 is reached.
    EXPECT_TRUE(rig.mgr().getFreeTonberryStage()) << "still waiting for stage 1_3";
    rig.runSeconds(0.6f);
    // By this time the announcement would have begun, as the departure to 1_3 shows.
    EXPECT_FALSE(rig.objectShown("zombieTonberry"));
}

// A departure from a fresh screen with that many finished battles since the last Tonberry.
struct TonberryDraw {
    bool appears = false;
    // Starts at a value outside the draw range of 0 to 99.
    int dice = -1;
};

// Builds a separate rig for each call, so the seed alone decides the draw. Stage 1_1 gives no free
// appearance, which leaves the draw as the only way for the Tonberry to come. The result holds
// plain values because the rig and its controller are gone once the function returns.
TonberryDraw departWith(std::uint32_t seed, int finishedBattles) {
    PreparationRig rig(seed);
    rig.mgr().saveNo_PlayerCoins(100);
    rig.mgr().saveFreeTonberryStage("Tonberry");
    rig.mgr().noTonberryPreReqStages = finishedBattles;
    auto& c = rig.open<SelectStageController>(preparation_test::kSelectStageScene, "SelectStageController");
    c.selectStage("1_1");
    c.addUnit_StickFootSoldier();
    c.toGameScreen();
    // The screen's own answer and the flag handed to the battle must agree.
    EXPECT_EQ(c.getTonberryAppears(), rig.mgr().tonberryStage);
    return {c.getTonberryAppears(), c.getDiceProbabilityTonberryAppears()};
}

TEST(TonberryDrawTest, ThreeFinishedBattlesNeverBringIt) {
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        const TonberryDraw draw = departWith(seed, 3);
        EXPECT_FALSE(draw.appears) << seed;
        // 0 is also a winning draw, so this value alone does not tell whether a draw was made;
        // that is why the appearance is checked separately above.
        EXPECT_EQ(draw.dice, 0) << "no draw made";
    }
}

TEST(TonberryDrawTest, FromFourFinishedBattlesADrawBelowFiveBringsIt) {
    int appeared = 0;
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        const TonberryDraw draw = departWith(seed, 4);
        ASSERT_GE(draw.dice, 0);
        ASSERT_LE(draw.dice, 99);
        // The outcome is compared with the value actually drawn, so the check holds for each seed
        // whatever it draws.
        EXPECT_EQ(draw.appears, draw.dice <= 4) << "seed " << seed << " drew " << draw.dice;
        appeared += draw.appears ? 1 : 0;
    }
    EXPECT_GT(appeared, 0);
    // At 5 in 100, about 10 of the 200 seeds should bring it. The limits are loose, and because
    // the seeds are fixed the count does not change between runs.
    EXPECT_LT(appeared, 40);
    // The same seed draws the same.
    EXPECT_EQ(departWith(17, 9).dice, departWith(17, 9).dice);
}

}  // namespace

namespace {

TEST(SelectStageToBattle, TheBattleSceneFieldsTheArmyBoughtHere) {
    PreparationRig rig(5, /*realBattleScene=*/true);
    rig.mgr().saveNo_PlayerCoins(100);
    rig.mgr().saveFreeTonberryStage("Tonberry");
    auto& c = rig.open<SelectStageController>(preparation_test::kSelectStageScene, "SelectStageController");
    c.selectStage("1_1");
    c.addUnit_StickFootSoldier();
    c.addUnit_StickFootSoldier();
    c.addUnit_StickFootSoldier();
    c.toGameScreen();
    rig.runSeconds(3.6f);
    ASSERT_EQ(rig.engine.activeSceneName(), "5_SCENE_Game");
    // Gives the battle scene a frame to run before its units are counted.
    rig.engine.step();
    int soldiers = 0;
    for (engine::GameObject* unit : rig.engine.findGameObjectsWithTag("AI")) {
        // The tag is not enough to pick out the player's soldiers, so the layer decides which
        // units count.
        soldiers += unit->layer() == 12 ? 1 : 0;  // PlayerUnits
    }
    EXPECT_EQ(soldiers, 3);
    // Three soldiers cost 60. Half of that is charged, leaving 70 stored and 30 on hold.
    EXPECT_EQ(rig.storedCoins(), 70);
    EXPECT_EQ(rig.mgr().onHold_Coins, 30);
}

}  // namespace
