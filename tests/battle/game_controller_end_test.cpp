// The end of a battle: victory celebration, result views, stars, coins with the saved record,
// unlocks, the defeat's held-coin count-up and the sandbox result.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameControllerFixture.h"
#include "engine/audio/Audio.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIView.h"
#include "state/Constants.h"

using namespace battle_test;
using com::FarrowTK::Constants;

namespace {

// Decides battles on a test rig and checks what the controller then shows, pays and records.
// Campaign victories go through win(), which fixes the survivors and the battle time before it
// empties the enemy side; defeats and sandbox battles call the controller's minus methods
// themselves. A test then steps the engine until battleResult() reports the stage it needs:
// coinsComputed for stars and coins, settled for the announcement or the offer. Progress lives in
// the GameMgr singleton, so earlier records and unlocks are saved there after build() and before
// the battle is decided.
const std::string kRecord1_1(Constants::CLEARED_STAGE_1_1);
const std::string kRecord1_5(Constants::CLEARED_STAGE_1_5);
const std::string kRecordBoss(Constants::CLEARED_STAGE_1_BOSS);
const std::string kHandGun(Constants::UNLOCKED_UNIT_HANDGUN);
const std::string kMachineGun(Constants::UNLOCKED_UNIT_MACHINEGUN);

// Counts the star objects that are active, so the display can be compared with
// battleResult().stars and with the star flags, which may differ from it.
int starsShown(const GameController& c) {
    int shown = 0;
    for (const auto& star : c.starsStageCompleteSuccess) shown += star->activeSelf() ? 1 : 0;
    return shown;
}

// Wins the battle after `seconds` of battle time with `alive` soldiers standing.
void win(BattleRig& rig, int alive, float seconds) {
    auto& c = *rig.controller;
    rig.runCountdown();
    // Removes the difference: of 10 soldiers, alive = 3 takes away 7. alive must be at least 1, or
    // the player's side is empty before the enemy's.
    c.minusPlayerUnits(c.noPlayerUnits - alive);
    c.gameTime = seconds;
    // Goes last, because losing the remaining enemies decides the battle with the survivors and
    // the time set above.
    c.minusEnemyUnits(c.noEnemyUnits);
}

}  // namespace

TEST(ControllerVictory, CelebrationThenResultPanelThenStarsCoinsAndAnnouncement) {
    BattleRig rig;
    auto& c = rig.build({.stage = "1_5", .foot = 10});
    win(rig, 3, 70.0f);

    // Exactly 1 also rules out a celebration that is started twice.
    for (auto* unit : rig.units()) EXPECT_EQ(unit->getComponent<StandInUnit>()->victoryDance, 1);
    EXPECT_FALSE(c.mainCameraGrp->activeSelf());
    EXPECT_TRUE(c.victoryCameraGrp->activeSelf());
    EXPECT_EQ(rig.engine.system<engine::Audio>().recentPlays().back().clipName, "victory");

    // Taken at the decision, since the view is due 5 unscaled seconds later. The tolerance is two
    // frames, because runUntil sees the view only after a whole step.
    const double decided = rig.engine.time().unscaledTime();
    rig.runUntil([&] { return c.viewStageCompleteSuccess->isVisible(); }, 6.0f, "victory view");
    EXPECT_NEAR(rig.engine.time().unscaledTime() - decided, 5.0, 2.0 / 60.0);
    EXPECT_FALSE(c.btnSelectStage->gameObject().activeSelf()) << "exits stay inactive until the offer closes";
    EXPECT_FALSE(c.btnHome->gameObject().activeSelf());

    // Stars, coins and the saved record are checked at this earlier stage, before waiting for the
    // announcement.
    rig.runUntil([&] { return c.battleResult().coinsComputed; }, 5.0f, "coins");
    // With 3 of 10 alive after 70 s, one of the two extra stars joins the star for winning; two
    // stars on 1_5 pay 30.
    EXPECT_EQ(starsShown(c), 2);
    EXPECT_TRUE(c.star2reached);
    EXPECT_FALSE(c.star3reached);
    EXPECT_EQ(c.gameCoins, 30);
    EXPECT_EQ(c.battleResult().stars, 2);
    EXPECT_EQ(GameMgr::Instance().getStageStars(kRecord1_5), 2);
    // Full scale and full alpha show that the opening tween has ended by the time the coins are
    // computed.
    EXPECT_FLOAT_EQ(c.popupPanelStageCompleteSuccess->transform().localScale().y, 1.0f);
    EXPECT_FLOAT_EQ(c.backFadeStageCompleteSuccess->alpha(), 1.0f);

    rig.runUntil([&] { return c.battleResult().settled(); }, 5.0f, "announcement");
    EXPECT_TRUE(c.viewUnlockedNewUnit->isVisible());
    EXPECT_EQ(c.text_NewUnit->text, "Hand Gun Unit");
    EXPECT_EQ(c.img_NewUnit->sprite, "unit_handgun");
    EXPECT_TRUE(GameMgr::Instance().getUnitUnlockStatus(kHandGun));
    EXPECT_FALSE(c.viewDoubleCoins->isVisible()) << "the chain waits for the announcement's button";
    // settled() is already true while the announcement is open, but stageCompleted turns true only
    // with the coin offer, so one cannot replace the other.
    EXPECT_FALSE(c.stageCompleted);

    c.hideViewUnlockedNewUnit();
    rig.engine.step();
    EXPECT_FALSE(c.viewUnlockedNewUnit->isVisible());
    EXPECT_TRUE(c.viewDoubleCoins->isVisible());
    EXPECT_EQ(c.text_DoubleCoins->text, "Double 30 Coins for 60 Coins?");
    EXPECT_TRUE(c.stageCompleted);
}

TEST(ControllerVictory, StarRulesOnTheField) {
    struct Case {
        const char* stage;
        int army, alive;
        float time;
        int stars;
        int coins;
    };
    // The rows sit around the limits: 1 of 3 alive earns a star and 1 of 4 does not; 59 s earns
    // the time star and 60 s does not. Two stars pay 30 on 1_6 but 20 on 1_1, so the pay also
    // depends on the stage.
    const Case cases[] = {
        {"1_6", 3, 1, 80.0f, 2, 30},  // 33 % alive
        {"1_1", 4, 2, 60.0f, 2, 20},  // 50 %, exactly 60 s: no time star
        {"1_1", 4, 1, 59.0f, 2, 20},  // 25 %, only the time star
        {"1_1", 4, 4, 10.0f, 3, 30}, {"1_2", 4, 1, 61.0f, 1, 10},
    };
    for (const Case& kase : cases) {
        SCOPED_TRACE(kase.stage);
        // Three rows play 1_1 and expect first-clear pay, so a new rig must start without the
        // record saved by the row before.
        BattleRig rig;
        auto& c = rig.build({.stage = kase.stage, .foot = kase.army});
        win(rig, kase.alive, kase.time);
        rig.runUntil([&] { return c.battleResult().coinsComputed; }, 12.0f, "coins");
        EXPECT_EQ(starsShown(c), kase.stars);
        EXPECT_EQ(c.battleResult().stars, kase.stars);
        EXPECT_EQ(c.gameCoins, kase.coins);
    }
}

TEST(ControllerVictory, ReplayPaysTheRepeatAmountAndKeepsTheRecord) {
    BattleRig rig;
    auto& c = rig.build({.stage = "1_1", .foot = 2});
    // Saved before the win, so the controller finds a three-star record when it works out the pay:
    // 15 instead of the 30 of a first clear.
    GameMgr::Instance().saveStageStars(kRecord1_1, 3);
    win(rig, 2, 10.0f);
    rig.runUntil([&] { return c.battleResult().settled(); }, 12.0f, "offer");
    EXPECT_EQ(c.gameCoins, 15);
    EXPECT_EQ(GameMgr::Instance().getStageStars(kRecord1_1), 3);
    EXPECT_TRUE(c.viewDoubleCoins->isVisible()) << "no announcement on 1_1";
}

TEST(ControllerVictory, CountUpShowsOneValuePerFrame) {
    BattleRig rig;
    auto& c = rig.build({.stage = "1_1", .foot = 4});
    GameMgr::Instance().saveStageStars(kRecord1_1, 1);
    win(rig, 1, 70.0f);  // one star on a 1-star record: 5 coins
    rig.runUntil([&] { return c.battleResult().coinsComputed; }, 12.0f, "coins");
    // The first sample is the text of the frame in which the coins were computed, already "1". Six
    // more steps give seven samples, and the last two show that the count holds at 5.
    std::vector<std::string> perFrame{c.txt_GameCoins->text};
    for (int i = 0; i < 6; ++i) {
        rig.engine.step();
        perFrame.push_back(c.txt_GameCoins->text);
    }
    EXPECT_EQ(perFrame, (std::vector<std::string>{"1", "2", "3", "4", "5", "5", "5"}));
    EXPECT_EQ(c.gameCoins, 5);
}

TEST(ControllerVictory, BossClearUnlocksTheSandboxAndTheMachineGunnerOnce) {
    for (const bool secondClear : {false, true}) {
        SCOPED_TRACE(secondClear);
        BattleRig rig;
        auto& c = rig.build({.stage = "1_BOSS", .foot = 50});
        if (secondClear) {
            GameMgr::Instance().saveStageStars(kRecordBoss, 3);
            // With the unit already unlocked there is nothing to announce, so the second clear
            // goes straight to the offer.
            GameMgr::Instance().saveUnitUnlockStatus(kMachineGun, "Yea");
        }
        // 1 of 50 alive after 500 s would miss both extra stars under the field rules, yet the
        // boss stage gives three.
        win(rig, 1, 500.0f);
        rig.runUntil([&] { return c.battleResult().settled(); }, 12.0f, "settled");
        EXPECT_EQ(starsShown(c), 3);
        EXPECT_EQ(c.gameCoins, secondClear ? 50 : 150);
        EXPECT_EQ(GameMgr::Instance().getStageStars(kRecordBoss), 3);
        EXPECT_GE(GameMgr::Instance().gameSandboxModeUnlocked, 1);
        EXPECT_TRUE(GameMgr::Instance().getUnitUnlockStatus(kMachineGun));
        EXPECT_EQ(c.viewUnlockedNewUnit->isVisible(), !secondClear);
        EXPECT_EQ(c.viewDoubleCoins->isVisible(), secondClear);
        if (!secondClear) {
            EXPECT_EQ(c.text_NewUnit->text, "Machine Gun Unit");
        }
    }
}

TEST(ControllerVictory, AnnouncementIsShownOncePerUnit) {
    BattleRig rig;
    auto& c = rig.build({.stage = "1_5", .foot = 10});
    // Only the unit is marked as unlocked, not the stage as cleared, so the pay is still the
    // first-clear 50 for three stars while the announcement is left out.
    GameMgr::Instance().saveUnitUnlockStatus(kHandGun, "Yea");
    win(rig, 10, 10.0f);
    rig.runUntil([&] { return c.battleResult().settled(); }, 12.0f, "offer");
    EXPECT_FALSE(c.viewUnlockedNewUnit->isVisible());
    EXPECT_TRUE(c.viewDoubleCoins->isVisible());
    EXPECT_EQ(c.gameCoins, 50);
}

TEST(ControllerVictory, TonberryShowsThreeStarsPaysByWorldAndLeavesProgressAlone) {
    BattleRig rig;
    auto& c = rig.build({.stage = "1_5", .foot = 5, .tonberry = true});
    win(rig, 1, 100.0f);
    rig.runUntil([&] { return c.battleResult().settled(); }, 12.0f, "offer");
    // Three stars are shown although 1 of 5 survived and both star flags stay false, so here the
    // display does not follow the field rules.
    EXPECT_EQ(starsShown(c), 3);
    EXPECT_FALSE(c.star2reached);
    EXPECT_FALSE(c.star3reached);
    EXPECT_EQ(c.gameCoins, 100);
    EXPECT_EQ(GameMgr::Instance().getStageStars(kRecord1_5), 0);
    EXPECT_FALSE(GameMgr::Instance().getUnitUnlockStatus(kHandGun));
    EXPECT_FALSE(c.viewUnlockedNewUnit->isVisible());
    EXPECT_TRUE(c.viewDoubleCoins->isVisible());
    EXPECT_EQ(c.text_DoubleCoins->text, "Double 100 Coins for 200 Coins?");
}

TEST(ControllerVictory, EndSequenceRunsWhileTheClockIsStopped) {
    BattleRig rig;
    auto& c = rig.build({.stage = "1_1", .foot = 2});
    win(rig, 2, 10.0f);
    // Stopped after the decision, so the countdown still runs normally, while the celebration, the
    // tweens and the coin count must advance on unscaled time.
    rig.engine.time().setTimeScale(0.0f);
    rig.runUntil([&] { return c.battleResult().settled(); }, 12.0f, "offer at time scale 0");
    EXPECT_FLOAT_EQ(c.popupPanelStageCompleteSuccess->transform().localScale().y, 1.0f);
    EXPECT_FLOAT_EQ(c.backFadeStageCompleteSuccess->alpha(), 1.0f);
}

TEST(ControllerDefeat, HeldCoinsCountUpNegativeThenTheSaveOffer) {
    BattleRig rig;
    auto& c = rig.build({.stage = "1_3", .foot = 2, .onHoldCoins = 45});
    rig.runCountdown();
    // Both soldiers fall in one call, and the view is checked before any frame runs, so the
    // controller has to open it within that call.
    c.minusPlayerUnits(2);
    EXPECT_TRUE(c.viewStageCompleteFail->isVisible()) << "the defeat view opens at once";
    EXPECT_FALSE(c.btnSelectStageFail->gameObject().activeSelf());
    EXPECT_FALSE(c.btnHomeFail->gameObject().activeSelf());
    EXPECT_EQ(c.backFadeStageCompleteFail->alpha(), 1.0f) << "not faded out before the first tween step";
    // The first step puts the tween at its start, which closes the panel to height 0 before it
    // grows.
    rig.engine.step();
    EXPECT_FLOAT_EQ(c.popupPanelStageCompleteFail->transform().localScale().y, 0.0f);

    rig.runUntil([&] { return c.battleResult().coinsComputed; }, 3.0f, "held coins");
    std::vector<std::string> perFrame{c.txt_GameCoinsFail->text};
    for (int i = 0; i < 6; ++i) {
        rig.engine.step();
        perFrame.push_back(c.txt_GameCoinsFail->text);
    }
    // The 45 held coins are counted in five steps of 9, and the first is already on the label when
    // coinsComputed turns true.
    EXPECT_EQ(perFrame, (std::vector<std::string>{"-9", "-18", "-27", "-36", "-45", "-45", "-45"}));
    rig.runUntil([&] { return c.battleResult().settled(); }, 3.0f, "save offer");
    EXPECT_TRUE(c.viewHalfCoins->isVisible());
    // The held amount is offered as it is: 45 is already the half and is not halved again.
    EXPECT_EQ(c.text_HalfCoins->text, "Save 50% for 45 Coins?");
    EXPECT_TRUE(c.stageCompleted);
    EXPECT_EQ(c.gameCoins, 0);
    EXPECT_EQ(c.battleResult().stars, 0);
    EXPECT_FALSE(c.viewStageCompleteSuccess->isVisible());
    for (const auto& star : c.starsStageCompleteSuccess) EXPECT_FALSE(star->activeSelf());
    for (auto* unit : rig.units()) EXPECT_EQ(unit->getComponent<StandInUnit>()->victoryDance, 0);
}

TEST(ControllerSandbox, WonSandboxCelebratesThenShowsTheSandboxResult) {
    BattleRig rig;
    auto& c = rig.build({.stage = "1_1", .foot = 2, .sandbox = true, .zFoot = 2});
    rig.runCountdown();
    c.minusEnemyUnits(2);
    EXPECT_TRUE(c.victoryCameraGrp->activeSelf());
    // The celebration lasts 300 frames at 60 per second, so after 298 the result must still be
    // hidden.
    rig.engine.runFrames(60 * 5 - 2);
    EXPECT_FALSE(c.viewStageCompleteSandbox->isVisible());
    rig.runUntil([&] { return c.battleResult().sandboxResultShown; }, 1.0f, "sandbox result");
    EXPECT_TRUE(c.viewStageCompleteSandbox->isVisible());
    EXPECT_FALSE(c.viewStageCompleteSuccess->isVisible());
    // One more second lets the panel and the backdrop finish their tween before their final values
    // are read.
    rig.engine.runFrames(60);
    EXPECT_FLOAT_EQ(c.popupPanelStageCompleteSandbox->transform().localScale().y, 1.0f);
    EXPECT_FLOAT_EQ(c.backFadeStageCompleteSandbox->alpha(), 1.0f);
    EXPECT_EQ(c.gameCoins, 0);
    EXPECT_FALSE(c.stageCompleted) << "no offer after a sandbox battle";
    // The same win in the campaign would leave a record on 1_1; a sandbox battle must not touch
    // it.
    EXPECT_EQ(GameMgr::Instance().getStageStars(kRecord1_1), 0);
    EXPECT_EQ(c.text_SandboxWinner->text, "Your Soldiers Win!");
}

TEST(ControllerSandbox, LostSandboxShowsTheSandboxResultAtOnce) {
    BattleRig rig;
    auto& c = rig.build({.stage = "1_1", .foot = 2, .sandbox = true, .zFoot = 2});
    rig.runCountdown();
    c.minusPlayerUnits(2);
    // Read without stepping a frame: a lost sandbox battle has no celebration to wait for, so the
    // main camera also stays on.
    EXPECT_TRUE(c.viewStageCompleteSandbox->isVisible());
    EXPECT_TRUE(c.battleResult().settled());
    EXPECT_FALSE(c.viewStageCompleteFail->isVisible());
    EXPECT_TRUE(c.mainCameraGrp->activeSelf());
    EXPECT_EQ(c.text_SandboxWinner->text, "The Zombies Win!");
}
