// End-to-end: the sandbox played through `stick-legion play --headless`: locked until "1_BOSS"
// is won (for real, by a strong army prepared with stored upgrades), then a sandbox battle that
// pays and credits nothing, and both ways back from its result panel.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/E2ePlay.h"

using e2e::Dump;
using e2e::Piece;
using e2e::play;
using e2e::stored;
using test_support::TempDir;

// One run covers the whole route, so the sandbox seen open at the end is unlocked by the victory
// in the same play and not by the prepared data.
TEST(E2eSandbox, LockedUntilTheFirstBossIsBeatenThenOpenWithTheMachineGunner) {
    TempDir dir;
    e2e::prepare(dir, "boss.prefs");
    // The order matters: the locked attempt has to come before the boss is beaten, and the battle
    // has to be left to the title because the sandbox is entered from there.
    const auto run = play(dir, {"title.play", "sandbox_locked.play", "open_stage_selection.play", "boss_1_boss.play",
                                "leave_battle_to_title.play", "open_sandbox.play"});
    ASSERT_EQ(run.exitCode, 0) << run.describe();

    const Dump locked = run.at("sandbox_locked.play", 1);
    EXPECT_EQ(locked.scene(), "2_SCENE_Title");
    EXPECT_EQ(locked.pendingScene(), "") << "nothing is loaded";
    EXPECT_EQ(locked.views(), std::vector<std::string>{"sandboxLocked"});
    EXPECT_EQ(run.at("sandbox_locked.play", 2).views(), (std::vector<std::string>{"title", "bottomElements"}));

    // After the victory the new unit is announced first and the coin offer follows, so the two
    // dumps of the boss piece are checked for different panels.
    const Dump announcement = run.at("boss_1_boss.play", 1);
    EXPECT_TRUE(announcement.shows("viewUnlockedNewUnit")) << announcement.line();
    EXPECT_EQ(announcement.label("text_NewUnit"), "Machine Gun Unit");
    EXPECT_EQ(announcement.label("txt_GameCoins"), "150") << "the first clear of the boss";
    EXPECT_EQ(announcement.session("gameSandboxModeUnlocked").get<long long>(), 1);
    const Dump offer = run.at("boss_1_boss.play", 2);
    EXPECT_TRUE(offer.shows("viewDoubleCoins"));
    EXPECT_EQ(offer.label("text_DoubleCoins"), "Double 150 Coins for 300 Coins?");

    const Dump sandbox = run.last("open_sandbox.play");
    EXPECT_EQ(sandbox.scene(), "6_SCENE_Sandbox");
    EXPECT_TRUE(sandbox.offers("addUnit_StickSoldierMachineGun")) << "the unlocked machine gunner joins the sandbox";
    EXPECT_TRUE(sandbox.session("gameSandboxModeSelectStage").get<bool>());

    EXPECT_EQ(stored(dir, "SANDBOX_MODE_UNLOCKED"), "1");
    EXPECT_EQ(stored(dir, "CLEARED_STAGE_1_BOSS"), "3");
    EXPECT_EQ(stored(dir, "UNLOCKED_UNIT_MACHINEGUN"), "Yea");
    // The sum follows the coins: 550 leave the balance for the army, the first clear pays 150 and
    // the 550 come back, giving 2150. Neither the doubled reward nor its price of 300 appears, so
    // the offer left no trace on the balance.
    EXPECT_EQ(stored(dir, "NO_PLAYERCOINS"), std::to_string(2000 - 550 + 150 + 550));
}

// Both exits are played from the same prepared data in separate folders, so only the EXIT variable
// handed to the battle piece differs and any difference in the last dump comes from the button
// pressed.
TEST(E2eSandbox, ASandboxBattlePaysTheFullPriceCreditsNothingAndLeadsBackEitherWay) {
    struct Case {
        const char* exit;
        const char* scene;
    };
    for (const Case& c : {Case{"toSelectStageScreen", "6_SCENE_Sandbox"}, Case{"toTitleScreen", "2_SCENE_Title"}}) {
        SCOPED_TRACE(c.exit);
        TempDir dir;
        e2e::prepare(dir, "sandbox.prefs");
        const auto run =
            play(dir, {"title.play", "open_sandbox.play", Piece("sandbox_battle.play", {{"EXIT", c.exit}})});
        ASSERT_EQ(run.exitCode, 0) << run.describe();
        const auto dumps = run.of("sandbox_battle.play");
        // The size is asserted before any indexing, since reading past the end of the vector would
        // be undefined behaviour and not a failed expectation.
        ASSERT_EQ(dumps.size(), 4u) << run.describe();

        EXPECT_TRUE(dumps[0].offers("toGameScreen")) << "both armies have a unit";
        // The prepared balance is 100, so both armies together cost 4. The label shows 96 before
        // departure and the balance is 96 in battle; holding only half the price, as a stage
        // battle does, would have left 98.
        EXPECT_EQ(dumps[0].label("text_PlayerCoinsTemp"), "96");
        EXPECT_EQ(dumps[0].label("text_MaxUnits"), "Max: 3/50");
        EXPECT_EQ(dumps[0].label("text_MaxUnitsEnemy"), "Max: 1/50");

        EXPECT_EQ(dumps[1].scene(), "5_SCENE_Game");
        EXPECT_EQ(dumps[1].coins(), 96) << "the sandbox charges the full price";
        EXPECT_TRUE(dumps[1].session("gameSandboxMode").get<bool>());
        EXPECT_EQ(dumps[1].session("noPlayerUnits").get<long long>(), 3);
        EXPECT_EQ(dumps[1].session("noEnemyUnits").get<long long>(), 1);
        EXPECT_EQ(dumps[1].session("noZombieFootSoldier").get<long long>(), 1);

        // The sandbox ends on a result panel of its own. The offers that follow a won or lost
        // stage must stay hidden, since they would let coins change hands, and the balance has to
        // stay at 96.
        EXPECT_TRUE(dumps[2].shows("viewStageCompleteSandbox")) << dumps[2].line();
        EXPECT_FALSE(dumps[2].shows("viewDoubleCoins"));
        EXPECT_FALSE(dumps[2].shows("viewHalfCoins"));
        EXPECT_FALSE(dumps[2].shows("viewStageCompleteSuccess"));
        EXPECT_EQ(dumps[2].coins(), 96);

        EXPECT_EQ(dumps[3].scene(), c.scene);
        // The scene is wrapped in std::string so the texts are compared; two const char pointers
        // would be compared by address. The expected flag is true for the first case and false for
        // the second.
        EXPECT_EQ(dumps[3].session("gameSandboxModeSelectStage").get<bool>(), c.scene == std::string("6_SCENE_Sandbox"))
            << "the sandbox route holds between the sandbox and its battles; the title clears it";
        EXPECT_EQ(dumps[3].coins(), 96);
        EXPECT_EQ(stored(dir, "NO_PLAYERCOINS"), "96");
        EXPECT_EQ(stored(dir, "CLEARED_STAGE_1_1"), "0") << "a sandbox battle earns no stars";
    }
}
