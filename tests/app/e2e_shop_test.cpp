// End-to-end: the shop, exchange and video panels of the three preparation screens and the
// in-app store played through `stick-legion play --headless`: gems exchanged for coins with an
// army chosen, the video reward draw, a coin and a gem pack bought and a purchase declined on
// every screen that sells them, and the store offline on those screens and in battle.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "app/E2ePlay.h"

using e2e::Dump;
using e2e::Piece;
using e2e::play;
using e2e::stored;
using e2e::Vars;
using test_support::TempDir;

namespace {

// The three preparation screens, each opened from the title (sandbox.prefs opens the sandbox).
struct Screen {
    const char* opening;   // the piece that opens it
    const char* mainView;  // the view the panels cover and restore
};
const std::vector<Screen> kScreens = {
    {"open_stage_selection.play", "viewMain"},
    {"open_training.play", "viewSelectChar"},
    {"open_sandbox.play", "viewSelectChar"},
};

}  // namespace

// The stage map with an army of 60 coins chosen: 1 gem for 90 coins raises the coin line by 90,
// and the departure still charges only 30 (half the army), so the stored balance ends 60 above
// where it started.
TEST(E2eShop, GemsExchangedForCoinsWithAnArmyChosenLeaveTheArmysPriceAlone) {
    TempDir dir;
    e2e::prepare(dir, "exchange.prefs");
    const auto run = play(dir, {"title.play", "open_stage_selection.play", "exchange_with_army.play"});
    ASSERT_EQ(run.exitCode, 0) << run.describe();
    const auto dumps = run.of("exchange_with_army.play");
    ASSERT_EQ(dumps.size(), 6u) << run.describe();

    EXPECT_TRUE(dumps[0].shows("viewAskExchange"));
    EXPECT_EQ(dumps[0].label("text_ExchangeAmount"), "Do you want to change\n10 Gems for 1000 Coins?");

    EXPECT_TRUE(dumps[1].shows("viewShop")) << "no leads back to the shop";
    EXPECT_EQ(dumps[1].coins(), 100) << "a yes after the no exchanges nothing";
    EXPECT_EQ(dumps[1].gems(), 11);

    EXPECT_TRUE(dumps[2].shows("viewConfirmExchange"));
    EXPECT_EQ(dumps[2].coins(), 190);
    EXPECT_EQ(dumps[2].gems(), 10);
    EXPECT_EQ(dumps[2].label("text_PlayerCoinsTemp"), "130") << "40 left after the army, plus 90";
    EXPECT_EQ(dumps[2].label("text_PlayerGems"), "10");

    EXPECT_TRUE(dumps[3].shows("viewExchangeNotEnough"));
    EXPECT_EQ(dumps[3].gems(), 10) << "too few gems: nothing changes";
    EXPECT_EQ(dumps[3].coins(), 190);

    EXPECT_TRUE(dumps[4].shows("viewSelectChar")) << "closing the shop returns to the army view";
    EXPECT_TRUE(dumps[4].offers("toGameScreen"));
    EXPECT_EQ(dumps[4].label("text_Count_StickFootSoldier"), "3");

    EXPECT_EQ(dumps[5].scene(), "5_SCENE_Game");
    EXPECT_EQ(dumps[5].coins(), 160);
    EXPECT_EQ(dumps[5].session("onHold_Coins").get<long long>(), 30);
    EXPECT_EQ(stored(dir, "NO_PLAYERCOINS"), "160");
    EXPECT_EQ(stored(dir, "NO_PLAYERGEMS"), "10");
}

// Three videos watched to the end on each screen, then one closed early. Each reward is one of
// the draw's four amounts, announced on the reward panel and credited whole.
TEST(E2eShop, TheVideoRewardDrawPaysTheAnnouncedCoinsOnEveryPreparationScreen) {
    const std::regex announcement("Congratulations!\n You get (\\d+) Coins!");
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.opening);
        TempDir dir;
        e2e::prepare(dir, "sandbox.prefs");
        const auto run = play(dir, {"title.play", screen.opening, "video_reward.play", "video_reward.play",
                                    "video_reward.play", "video_closed_early.play"});
        ASSERT_EQ(run.exitCode, 0) << run.describe();
        EXPECT_TRUE(run.last(screen.opening).offers("showUI_ViewAdPrompt"));

        int coins = 100;
        for (const Dump& reward : run.of("video_reward.play")) {
            EXPECT_TRUE(reward.shows("viewAdResult")) << reward.line();
            std::smatch amount;
            const std::string text = reward.label("text_FreeCoins").value_or("");
            ASSERT_TRUE(std::regex_match(text, amount, announcement)) << text;
            const int won = std::stoi(amount[1]);
            EXPECT_TRUE(won == 200 || won == 100 || won == 80 || won == 50) << won;
            coins += won;
            EXPECT_EQ(reward.coins(), coins);
            EXPECT_EQ(reward.label("text_PlayerCoinsTemp"), std::to_string(coins));
        }
        EXPECT_EQ(run.of("video_reward.play").size(), 3u);

        const Dump failed = run.at("video_closed_early.play", 1);
        EXPECT_TRUE(failed.shows("viewAdFail")) << failed.line();
        EXPECT_EQ(failed.coins(), coins) << "a video closed early pays nothing";
        EXPECT_TRUE(run.at("video_closed_early.play", 2).shows(screen.mainView));
        EXPECT_EQ(stored(dir, "NO_PLAYERCOINS"), std::to_string(coins));
    }
}

TEST(E2eShop, ACoinAndAGemPackBoughtAndAPurchaseDeclinedOnEveryPreparationScreen) {
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.opening);
        TempDir dir;
        e2e::prepare(dir, "sandbox.prefs");
        const auto run = play(dir, {"title.play", screen.opening, "shop_packs.play"});
        ASSERT_EQ(run.exitCode, 0) << run.describe();
        const auto dumps = run.of("shop_packs.play");
        ASSERT_EQ(dumps.size(), 5u) << run.describe();

        EXPECT_EQ(dumps[0].coins(), 100) << "nothing is credited while the purchase dialog is open";
        EXPECT_TRUE(dumps[1].shows("viewSuccess"));
        EXPECT_EQ(dumps[1].coins(), 300);
        EXPECT_EQ(dumps[1].label("text_PlayerCoinsTemp"), "300");
        EXPECT_TRUE(dumps[2].shows("viewShop"));
        EXPECT_TRUE(dumps[2].offers("BuyConsumable", "com.farrowtk.gravemarcharena.shop_gems18_12_99"));
        EXPECT_EQ(dumps[2].gems(), 6);
        EXPECT_EQ(dumps[2].label("text_PlayerGems"), "6");
        EXPECT_TRUE(dumps[3].shows("viewFail")) << "a declined purchase ends on the failure panel";
        EXPECT_EQ(dumps[3].gems(), 6);
        EXPECT_EQ(dumps[3].coins(), 300);
        EXPECT_TRUE(dumps[4].shows(screen.mainView));
        EXPECT_FALSE(dumps[4].shows("viewShop"));

        EXPECT_EQ(stored(dir, "NO_PLAYERCOINS"), "300");
        EXPECT_EQ(stored(dir, "NO_PLAYERGEMS"), "6");
        EXPECT_NE(run.err.find("PurchaseFailureReason: UserCancelled"), std::string::npos) << run.err;
    }
}

TEST(E2eShop, WithTheStoreOfflineAPackFindsNoConnectionAndOpensNoPurchase) {
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.opening);
        TempDir dir;
        e2e::prepare(dir, "sandbox.prefs");
        const auto run = play(dir, {"title.play", "store_offline.play", screen.opening, "shop_offline.play"});
        ASSERT_EQ(run.exitCode, 0) << run.describe();
        EXPECT_TRUE(run.at("shop_offline.play", 1).shows("viewNoConnection"));
        const Dump pressed = run.at("shop_offline.play", 2);
        EXPECT_TRUE(pressed.shows("viewNoConnection")) << pressed.line();
        EXPECT_EQ(pressed.coins(), 100);
        EXPECT_NE(run.err.find("BuyProductID FAIL. Not initialized."), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Purchasing product"), std::string::npos) << "no purchase was started";
    }
}

// The battle's store initialises when the battle begins; offline, the end-of-battle gem store
// finds no connection and closing it returns to the offer, which can still be declined.
TEST(E2eShop, WithTheStoreOfflineTheBattlesGemStoreLeadsBackToTheOffer) {
    TempDir dir;
    e2e::prepare(dir, "returning_player.prefs");
    e2e::setStored(dir, "NO_PLAYERCOINS", "50");
    const Vars victory = {{"OFFER", "DoubleCoins"}};
    const auto run = play(dir, {"title.play", "open_stage_selection.play", "store_offline.play", "victory_1_1.play",
                                Piece("offer_gem_store_offline.play", victory), Piece("offer_declined.play", victory)});
    ASSERT_EQ(run.exitCode, 0) << run.describe();
    EXPECT_FALSE(run.last("victory_1_1.play").shows("viewNoConnection"))
        << "the battle shows store notices only while its offer is open";
    const Dump noConnection = run.at("offer_gem_store_offline.play", 1);
    EXPECT_TRUE(noConnection.shows("viewNoConnection")) << noConnection.line();
    EXPECT_EQ(noConnection.gems(), 0);
    EXPECT_TRUE(run.at("offer_gem_store_offline.play", 2).shows("viewDoubleCoins"));
    EXPECT_EQ(run.last("offer_declined.play").coins(), 30 + 30 + 20);
}
