// Balances at the largest int: every way coins or gems reach a preparation screen (gem exchange,
// video reward, store packs) and every departure that stores the screen's balance afterwards stops
// at the largest int, stored and shown, on each screen; the price of an army chosen stays its price.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "preparation/PreparationScreen.h"
#include "services/LocalPurchaseService.h"
#include "PreparationRig.h"

using com::FarrowTK::PreparationScreen;
using preparation_test::PreparationRig;

namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr const char* kCoins200 = "com.farrowtk.gravemarcharena.shop_coins200_1_99";
constexpr const char* kGems6 = "com.farrowtk.gravemarcharena.shop_gems6_4_99";

enum class Screen { SelectStage, Training, Sandbox };

struct Opened {
    PreparationRig& rig;
    PreparationScreen& screen;
};

void buy(PreparationRig& rig, const char* tab, const char* pack) {
    rig.press("showShopView", tab);
    rig.press("BuyConsumable", pack);
    ASSERT_TRUE(rig.engine.system<engine::LocalPurchaseService>().approve());
    rig.press("hideViewSuccess");
    rig.press("hideShopView");
}

void exchangeOneGem(PreparationRig& rig) {
    rig.press("showShopView", "Coins");
    rig.press("exchangeGemsForCoinsPrompt", "1");
    rig.press("exchangeGemsForCoinsYes");
    rig.press("hideViewExchangeSuccess");
    rig.press("hideShopView");
}

void watchVideo(PreparationRig& rig) {
    rig.press("showUI_ViewAdPrompt");
    rig.press("playVideo");
    rig.engine.step();
    ASSERT_TRUE(rig.adNetwork().finishShowing());
    rig.press("hideUI_ViewAdResult");
}

// Chooses an army (on the stage map for "1_1"), buys 200 coins and departs.
void departWithPack(PreparationRig& rig, Screen screen) {
    if (screen == Screen::SelectStage) rig.press("selectStage", "1_1");
    rig.pressTimes(3, "addUnit_StickFootSoldier");
    if (screen == Screen::Sandbox) rig.press("addUnit_ZombieFootSoldier");
    buy(rig, "Coins", kCoins200);
    rig.press("toGameScreen");
    rig.runSeconds(3.6f);
}

struct LimitCase {
    const char* name;
    Screen screen;
    int coins, gems;  // stored when the screen opens
    bool withVideo;
    std::function<void(PreparationRig&, Screen)> act;
    int coinsAfter, gemsAfter;  // stored afterwards; the lines show the same, less any army's price
};

// clang-format off
const LimitCase kCases[] = {
    {"ExchangeOnStageMap",  Screen::SelectStage, kMax - 50,  1,        false, [](auto& r, auto) { exchangeOneGem(r); }, kMax, 0},
    {"ExchangeInTraining",  Screen::Training,    kMax - 50,  1,        false, [](auto& r, auto) { exchangeOneGem(r); }, kMax, 0},
    {"ExchangeInSandbox",   Screen::Sandbox,     kMax - 50,  1,        false, [](auto& r, auto) { exchangeOneGem(r); }, kMax, 0},
    {"VideoOnStageMap",     Screen::SelectStage, kMax - 1,   0,        true,  [](auto& r, auto) { watchVideo(r); },     kMax, 0},
    {"VideoInTraining",     Screen::Training,    kMax - 1,   0,        true,  [](auto& r, auto) { watchVideo(r); },     kMax, 0},
    {"VideoInSandbox",      Screen::Sandbox,     kMax - 1,   0,        true,  [](auto& r, auto) { watchVideo(r); },     kMax, 0},
    {"CoinPackOnStageMap",  Screen::SelectStage, kMax - 100, 0,        false, [](auto& r, auto) { buy(r, "Coins", kCoins200); }, kMax, 0},
    {"CoinPackInTraining",  Screen::Training,    kMax - 100, 0,        false, [](auto& r, auto) { buy(r, "Coins", kCoins200); }, kMax, 0},
    {"CoinPackInSandbox",   Screen::Sandbox,     kMax - 100, 0,        false, [](auto& r, auto) { buy(r, "Coins", kCoins200); }, kMax, 0},
    {"GemPackOnStageMap",   Screen::SelectStage, 10,         kMax - 2, false, [](auto& r, auto) { buy(r, "Gems", kGems6); },    10,   kMax},
    {"GemPackInTraining",   Screen::Training,    10,         kMax - 2, false, [](auto& r, auto) { buy(r, "Gems", kGems6); },    10,   kMax},
    {"GemPackInSandbox",    Screen::Sandbox,     10,         kMax - 2, false, [](auto& r, auto) { buy(r, "Gems", kGems6); },    10,   kMax},
    // The stage map holds back half of the army's 60 coins; the sandbox charges its full price.
    {"DepartureFromStageMap", Screen::SelectStage, kMax - 100, 0,      false, departWithPack, kMax - 30, 0},
    {"DepartureFromSandbox",  Screen::Sandbox,     kMax - 100, 0,      false, departWithPack, kMax - 4,  0},
    {"UpgradeAfterAPack",   Screen::Training,    kMax - 100, 0,        false,
     [](auto& r, auto) { buy(r, "Coins", kCoins200); r.press("pressUpgradeTechButton"); }, kMax - 100, 0},
};
// clang-format on

class BalanceLimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(BalanceLimitTest, StopsAtTheLargestIntStoredAndShown) {
    const LimitCase& k = GetParam();
    PreparationRig rig;
    rig.mgr().saveNo_PlayerCoins(k.coins);
    rig.mgr().saveNo_PlayerGems(k.gems);
    rig.mgr().saveUnitUnlockStatus("UNLOCKED_UNIT_HANDGUN", "Yea");
    rig.mgr().gameTrainingModeSelectStage = k.screen == Screen::Training;
    rig.mgr().gameSandboxModeSelectStage = k.screen == Screen::Sandbox;
    if (k.withVideo) rig.addAdManager();
    const char* scenes[] = {preparation_test::kSelectStageScene, preparation_test::kTrainingScene,
                            preparation_test::kSandboxScene};
    const char* tags[] = {"SelectStageController", "TrainingController", "SandboxSelectStageController"};
    const auto index = static_cast<std::size_t>(k.screen);
    PreparationScreen& screen = rig.open<PreparationScreen>(scenes[index], tags[index]);
    rig.engine.step();  // the store manager's initialisation is reported

    k.act(rig, k.screen);
    EXPECT_EQ(rig.storedCoins(), k.coinsAfter);
    EXPECT_EQ(rig.storedGems(), k.gemsAfter);
    if (rig.engine.activeSceneName() != scenes[index]) return;  // departed
    EXPECT_EQ(screen.getPlayerCoins(), k.coinsAfter);
    EXPECT_EQ(rig.label("text_PlayerCoinsTemp"), std::to_string(k.coinsAfter));
    EXPECT_EQ(rig.label("text_PlayerGems"), std::to_string(k.gemsAfter));
}

INSTANTIATE_TEST_SUITE_P(Paths, BalanceLimitTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LimitCase>& param) { return std::string(param.param.name); });

// An army chosen before coins arrive at the limit keeps its price: the coin line shows the
// balance less the army, and the departure charges what the army costs.
TEST(BalanceLimit, AnArmyChosenBeforeAPackKeepsItsPrice) {
    PreparationRig rig;
    rig.mgr().saveNo_PlayerCoins(kMax - 100);
    auto& screen = rig.open<PreparationScreen>(preparation_test::kSelectStageScene, "SelectStageController");
    rig.engine.step();
    rig.press("selectStage", "1_1");
    rig.pressTimes(3, "addUnit_StickFootSoldier");
    ASSERT_EQ(screen.getPlayerCoins() - screen.getPlayerCoinsTemp(), 60);
    buy(rig, "Coins", kCoins200);
    EXPECT_EQ(rig.storedCoins(), kMax);
    EXPECT_EQ(screen.getPlayerCoins() - screen.getPlayerCoinsTemp(), 60);
    EXPECT_EQ(rig.label("text_PlayerCoinsTemp"), std::to_string(kMax - 60));
}

}  // namespace
