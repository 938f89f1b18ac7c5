// The shop, gem exchange and video panels, the same on all three preparation screens, and the
// points where they differ: the view they cover, the play button, the store manager.

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/UILabel.h"
#include "preparation/PreparationRules.h"
#include "preparation/PreparationScreen.h"
#include "preparation/SandboxSelectStageController.h"
#include "preparation/SelectStageController.h"
#include "services/LocalPurchaseService.h"
#include "PreparationRig.h"

using com::FarrowTK::PreparationScreen;
using preparation_test::PreparationRig;

namespace {

// One row of the table that drives the parameterised tests. The name does three jobs: open()
// compares it to set the mode flags, mainView() compares it to choose a view, and it becomes the
// suffix of the generated test name. The scene and tag go straight to the rig.
struct ScreenCase {
    const char* name;
    const char* scene;
    const char* tag;
};

// A row added here runs all the TEST_P cases on that screen. The names "Training" and "Sandbox"
// must match the comparisons in open(); with another name both mode flags stay false, which is how
// stage selection is opened.
const ScreenCase kScreens[] = {
    {"SelectStage", preparation_test::kSelectStageScene, "SelectStageController"},
    {"Training", preparation_test::kTrainingScene, "TrainingController"},
    {"Sandbox", preparation_test::kSandboxScene, "SandboxSelectStageController"},
};

// Fixture for the behaviour the three screens share. A test sets withAdManager if it needs
// adverts, calls open() with its balances, then presses buttons by handler name through the rig
// and reads views, labels and stored balances back.
class ShopPanelsTest : public testing::TestWithParam<ScreenCase> {
protected:
    // Builds a new rig on each call, so a test may open the screen repeatedly with other seeds.
    // The previous rig is destroyed by the assignment, and references obtained from it must not be
    // used afterwards. Balances, mode flags and the advertising manager are put in place before
    // the scene opens, so the screen starts with them.
    PreparationScreen& open(int coins, int gems, std::uint32_t seed = 3) {
        rig = std::make_unique<PreparationRig>(seed);
        rig->mgr().saveNo_PlayerCoins(coins);
        rig->mgr().saveNo_PlayerGems(gems);
        const std::string screen = GetParam().name;
        // Both flags are assigned from the same name, so at most one of them is true.
        rig->mgr().gameTrainingModeSelectStage = screen == "Training";
        rig->mgr().gameSandboxModeSelectStage = screen == "Sandbox";
        if (withAdManager) rig->addAdManager();
        screenUnderTest = &rig->open<PreparationScreen>(GetParam().scene, GetParam().tag);
        return *screenUnderTest;
    }
    // The view the panels cover on this screen when no army view is open.
    std::string mainView() const {
        // The name is wrapped in std::string so that the text is compared and not two pointer
        // addresses.
        return std::string(GetParam().name) == "SelectStage" ? "viewMain" : "viewSelectChar";
    }
    // Two buttons share the showShopView handler and are told apart by their argument, so both are
    // checked along with the back button.
    bool screenButtonsShown() {
        return rig->buttonShown("pressBackButton") && rig->buttonShown("showShopView", "Coins") &&
               rig->buttonShown("showShopView", "Gems");
    }

    // Read inside open(), so it has to be set before that call. While it is false the video button
    // stays hidden even when no panel covers the screen.
    bool withAdManager = false;
    // Empty until open() is called; it owns the engine and scene that a test works on.
    std::unique_ptr<PreparationRig> rig;
    // Points at the screen opened through the rig and does not own it. It is replaced together
    // with the rig.
    PreparationScreen* screenUnderTest = nullptr;
};

// Follows one visit to the shop: open on the gem tab, change tabs, close. Opening must hide the
// covered view and its buttons as well as show the shop, and closing must bring them back.
TEST_P(ShopPanelsTest, TheShopCoversTheScreenAndOpensOnTheNamedTab) {
    open(10, 0);
    rig->press("showShopView", "Gems");
    EXPECT_TRUE(rig->viewShown("viewShop"));
    EXPECT_FALSE(rig->viewShown(mainView()));
    EXPECT_FALSE(rig->buttonShown("pressBackButton"));
    EXPECT_FALSE(rig->buttonShown("showShopView"));
    EXPECT_FALSE(rig->objectShown("btnVideo"));
    EXPECT_TRUE(rig->objectShown("tabGemFocus"));
    EXPECT_TRUE(rig->objectShown("pageGems"));
    EXPECT_FALSE(rig->objectShown("tabCoinFocus"));
    EXPECT_FALSE(rig->objectShown("pageCoins"));

    rig->press("changeShopTab", "Coins");
    EXPECT_TRUE(rig->objectShown("pageCoins"));
    EXPECT_FALSE(rig->objectShown("pageGems"));
    // The gem tab is selected first so that the unknown text has to move the selection. Starting
    // from the coin tab, the check would pass even if the call did nothing.
    screenUnderTest->changeShopTab("Gems");
    screenUnderTest->changeShopTab("anything else");
    EXPECT_TRUE(rig->objectShown("tabCoinFocus")) << "any text but Gems selects the coin tab";

    rig->press("hideShopView");
    EXPECT_FALSE(rig->viewShown("viewShop"));
    EXPECT_TRUE(rig->viewShown(mainView()));
    EXPECT_TRUE(screenButtonsShown());
    EXPECT_FALSE(rig->objectShown("btnVideo")) << "no advertising manager";
}

// The balance of 9 is one gem short of the 10 asked for, so the refusal is tested right at its
// edge. It comes at the prompt, before the question panel is shown.
TEST_P(ShopPanelsTest, TooFewGemsShowTheNotEnoughPanelAndChangeNothing) {
    open(50, 9);
    rig->press("showShopView", "Coins");
    rig->press("exchangeGemsForCoinsPrompt", "10");
    EXPECT_TRUE(rig->viewShown("viewExchangeNotEnough"));
    EXPECT_FALSE(rig->viewShown("viewShop"));
    EXPECT_FALSE(rig->viewShown("viewAskExchange"));
    EXPECT_EQ(rig->storedGems(), 9);
    EXPECT_EQ(rig->storedCoins(), 50);
    // Panels return one level at a time: closing this one uncovers the shop, while the screen's
    // own view stays hidden until the shop is closed too.
    rig->press("hideViewExchangeNotEnough");
    EXPECT_TRUE(rig->viewShown("viewShop"));
    EXPECT_FALSE(rig->viewShown(mainView())) << "still covered";
}

// With exactly 10 gems the exchange is allowed and leaves zero. The 1000 coins are added to the 50
// already held, giving 1050 in the store, on the coin line and in the screen's own total.
TEST_P(ShopPanelsTest, AnExchangeAsksThenMovesGemsToCoins) {
    PreparationScreen& s = open(50, 10);
    rig->press("showShopView", "Coins");
    rig->press("exchangeGemsForCoinsPrompt", "10");
    EXPECT_TRUE(rig->viewShown("viewAskExchange"));
    EXPECT_EQ(rig->label("text_ExchangeAmount"), "Do you want to change\n10 Gems for 1000 Coins?");
    EXPECT_EQ(s.getCurrExchangeAmount(), "10");
    rig->press("exchangeGemsForCoinsYes");
    EXPECT_EQ(rig->storedGems(), 0);
    EXPECT_EQ(rig->storedCoins(), 1050);
    EXPECT_EQ(rig->label("text_PlayerGems"), "0");
    EXPECT_EQ(rig->label("text_PlayerCoinsTemp"), "1050");
    EXPECT_EQ(s.getPlayerCoins(), 1050);
    // The pending amount is emptied once the exchange is done, so the finished offer does not
    // remain for a later confirmation.
    EXPECT_EQ(s.getCurrExchangeAmount(), "");
    EXPECT_TRUE(rig->viewShown("viewConfirmExchange"));
    EXPECT_FALSE(rig->viewShown("viewAskExchange"));
    rig->press("hideViewExchangeSuccess");
    EXPECT_TRUE(rig->viewShown("viewShop"));
}

// Answering no must drop the remembered amount as well as close the question.
TEST_P(ShopPanelsTest, SayingNoClearsThePendingOffer) {
    PreparationScreen& s = open(50, 100);
    rig->press("showShopView", "Coins");
    rig->press("exchangeGemsForCoinsPrompt", "100");
    EXPECT_EQ(rig->label("text_ExchangeAmount"), "Do you want to change\n100 Gems for 12000 Coins?");
    rig->press("exchangeGemsForCoinsNo");
    EXPECT_TRUE(rig->viewShown("viewShop"));
    EXPECT_FALSE(rig->viewShown("viewAskExchange"));
    // The question panel is reopened directly, without a prompt, so that yes is answered with no
    // amount pending. The 100 gems would still cover the earlier offer, so an unchanged balance
    // shows that the empty amount stopped the exchange.
    s.showViewAskExchange();
    s.exchangeGemsForCoinsYes();
    EXPECT_EQ(rig->storedGems(), 100);
    EXPECT_EQ(rig->storedCoins(), 50);
    EXPECT_FALSE(rig->viewShown("viewConfirmExchange"));
}

TEST_P(ShopPanelsTest, AVideoRewardFollowsTheDrawAndRaisesBothBalances) {
    // Repeats with 25 seeds to reach different draws. Each round opens a fresh rig with 100 coins,
    // so rewards do not add up between rounds.
    for (std::uint32_t seed = 1; seed <= 25; ++seed) {
        PreparationScreen& s = open(100, 0, seed);
        // The gap between the total and the coin line is what a chosen army costs. A reward has to
        // raise both by the same sum, so the gap is taken before and compared after.
        const int before = s.getPlayerCoins() - s.getPlayerCoinsTemp();
        s.completedVideoSuccess();
        // The expected reward is worked out from the draw the screen kept, using the shared rule.
        // The test therefore checks that label, store and total agree with that draw, not which
        // sum belongs to it.
        const int coins = com::FarrowTK::freeCoinsForDraw(s.getDiceFreeCoins());
        ASSERT_GE(s.getDiceFreeCoins(), 0);
        ASSERT_LE(s.getDiceFreeCoins(), 99);
        EXPECT_EQ(s.getFreeCoins(), coins);
        EXPECT_EQ(rig->label("text_FreeCoins"), "Congratulations!\n You get " + std::to_string(coins) + " Coins!");
        EXPECT_TRUE(rig->viewShown("viewAdResult"));
        EXPECT_EQ(rig->storedCoins(), 100 + coins);
        EXPECT_EQ(rig->label("text_PlayerCoinsTemp"), std::to_string(100 + coins));
        EXPECT_EQ(s.getPlayerCoins() - s.getPlayerCoinsTemp(), before);
    }
}

TEST_P(ShopPanelsTest, AFailedVideoShowsTheFailurePanelUntilClosed) {
    // No advertising manager is added here. The prompt and the failure callback are called
    // directly, which tests the panels apart from any advert.
    PreparationScreen& s = open(10, 0);
    s.showUI_ViewAdPrompt();
    EXPECT_FALSE(rig->viewShown(mainView()));
    s.completedVideoFail();
    EXPECT_TRUE(rig->viewShown("viewAdFail"));
    rig->press("hideViewVideoFail");
    EXPECT_FALSE(rig->viewShown("viewAdFail"));
    EXPECT_TRUE(rig->viewShown(mainView()));
    EXPECT_TRUE(screenButtonsShown());
    EXPECT_EQ(rig->storedCoins(), 10);
}

TEST_P(ShopPanelsTest, AWatchedVideoPaysThroughTheAdvertisingManager) {
    // Must come before open(), which adds the manager ahead of the scene.
    withAdManager = true;
    PreparationScreen& s = open(10, 0);
    EXPECT_TRUE(rig->objectShown("btnVideo")) << "a video is loaded";
    rig->press("showUI_ViewAdPrompt");
    EXPECT_TRUE(rig->viewShown("viewAdPrompt"));
    EXPECT_FALSE(rig->buttonShown("pressBackButton"));
    rig->press("playVideo");
    EXPECT_FALSE(rig->viewShown("viewAdPrompt"));
    // The advert is on show after one engine step, so the test steps before asking the network
    // about it.
    rig->engine.step();
    ASSERT_TRUE(rig->adNetwork().isShowing());
    // Finishing the advert leads to the reward without a further step: the result panel and the
    // new balance are checked straight away.
    ASSERT_TRUE(rig->adNetwork().finishShowing());
    EXPECT_TRUE(rig->viewShown("viewAdResult"));
    EXPECT_EQ(rig->storedCoins(), 10 + s.getFreeCoins());
    rig->press("hideUI_ViewAdResult");
    EXPECT_TRUE(rig->viewShown(mainView()));
    EXPECT_TRUE(screenButtonsShown());
}

TEST_P(ShopPanelsTest, AVideoClosedEarlyEndsInTheFailurePanel) {
    withAdManager = true;
    open(10, 0);
    rig->press("showUI_ViewAdPrompt");
    rig->press("playVideo");
    rig->engine.step();
    // Closing early pays nothing. The failure panel is not there at the moment of closing and has
    // appeared once 1.1 seconds have run, so both moments are checked.
    ASSERT_TRUE(rig->adNetwork().closeShowing());
    EXPECT_FALSE(rig->viewShown("viewAdFail"));
    rig->runSeconds(1.1f);
    EXPECT_TRUE(rig->viewShown("viewAdFail"));
    EXPECT_EQ(rig->storedCoins(), 10);
    rig->press("hideViewVideoFail");
    // No video is loaded now: the button stays hidden and a new one is requested.
    EXPECT_FALSE(rig->objectShown("btnVideo"));
    // Gives the new request time to load. The shop is then opened and closed because uncovering
    // the screen brings its buttons back, now with a video available.
    rig->runSeconds(1.0f);
    rig->press("showShopView", "Coins");
    rig->press("hideShopView");
    EXPECT_TRUE(rig->objectShown("btnVideo")) << "the requested video has loaded";
}

TEST_P(ShopPanelsTest, PlayWithoutALoadedVideoFailsAtOnce) {
    withAdManager = true;
    PreparationScreen& s = open(10, 0);
    // Fill has to be switched off before the request, otherwise the replacement advert could load
    // and the video would play.
    rig->adNetwork().setFill(false);
    s.adManager()->RequestRewardedAd();  // replaces the loaded advert with one that never loads
    rig->runSeconds(1.0f);
    s.showUI_ViewAdPrompt();
    // No engine step follows, so the failure panel must come from this call itself, unlike the
    // delayed one after an advert closed early.
    s.playVideo();
    EXPECT_TRUE(rig->viewShown("viewAdFail"));
    EXPECT_FALSE(rig->adNetwork().isShowing());
}

TEST_P(ShopPanelsTest, AStoreCoinPackRaisesTheStoredBalanceAndTheCoinLine) {
    PreparationScreen& s = open(10, 0);
    rig->engine.step();  // the store manager's initialisation is reported
    rig->press("showShopView", "Coins");
    // The press only starts the purchase; the balance is checked after approve() has completed it.
    // The 200 coins on top of 10 give 210.
    rig->press("BuyConsumable", "com.farrowtk.gravemarcharena.shop_coins200_1_99");
    ASSERT_TRUE(rig->engine.system<engine::LocalPurchaseService>().approve());
    EXPECT_EQ(rig->storedCoins(), 210);
    EXPECT_EQ(rig->label("text_PlayerCoinsTemp"), "210");
    EXPECT_EQ(s.getPlayerCoins(), 210);
    EXPECT_TRUE(rig->viewShown("viewSuccess"));
    rig->press("hideViewSuccess");
    EXPECT_TRUE(rig->viewShown("viewShop"));

    // The gem tab can be used at once because closing the success panel led back to the shop. Six
    // gems on a balance of zero give the label "6".
    rig->press("changeShopTab", "Gems");
    rig->press("BuyConsumable", "com.farrowtk.gravemarcharena.shop_gems6_4_99");
    ASSERT_TRUE(rig->engine.system<engine::LocalPurchaseService>().approve());
    EXPECT_EQ(rig->label("text_PlayerGems"), "6");
}

// Runs the suite once for each table row. GoogleTest needs these suffixes to be unique and made of
// letters and digits, so a new row's name must keep to that.
INSTANTIATE_TEST_SUITE_P(Screens, ShopPanelsTest, testing::ValuesIn(kScreens),
                         [](const testing::TestParamInfo<ScreenCase>& param) { return std::string(param.param.name); });

// --- the points where the screens differ --------------------------------------------------------

TEST(ShopOnStageSelection, ClosingThePanelsReturnsToTheArmyViewWithItsPlayButton) {
    PreparationRig rig;
    rig.mgr().saveNo_PlayerCoins(100);
    auto& c =
        rig.open<com::FarrowTK::SelectStageController>(preparation_test::kSelectStageScene, "SelectStageController");
    // No stage is selected yet, so closing the shop has to return to the main view and not to the
    // army view.
    rig.press("showShopView", "Coins");
    rig.press("hideShopView");
    EXPECT_TRUE(rig.viewShown("viewMain"));
    EXPECT_FALSE(rig.viewShown("viewSelectChar"));

    // Selecting a stage opens the army view, which becomes the view to cover and restore from here
    // on.
    rig.press("selectStage", "1_1");
    rig.press("showShopView", "Coins");
    EXPECT_FALSE(rig.viewShown("viewSelectChar"));
    rig.press("hideShopView");
    EXPECT_TRUE(rig.viewShown("viewSelectChar"));
    EXPECT_FALSE(rig.viewShown("viewMain"));
    EXPECT_FALSE(rig.buttonShown("toGameScreen")) << "no army chosen";

    // One unit is enough for the play button to return with the view. While the shop is open the
    // button must be hidden even though an army is chosen.
    rig.press("addUnit_StickFootSoldier");
    rig.press("showShopView", "Coins");
    EXPECT_FALSE(rig.objectShown("btnPlay"));
    rig.press("hideShopView");
    EXPECT_TRUE(rig.buttonShown("toGameScreen"));
    EXPECT_EQ(c.getMaxUnits(), 1);
}

TEST(ShopOnStageSelection, CoinsReceivedWhileAnArmyIsChosenLeaveItsPriceUnchanged) {
    PreparationRig rig;
    rig.mgr().saveNo_PlayerCoins(100);
    rig.mgr().saveNo_PlayerGems(1);
    auto& c =
        rig.open<com::FarrowTK::SelectStageController>(preparation_test::kSelectStageScene, "SelectStageController");
    rig.press("selectStage", "1_1");
    rig.pressTimes(3, "addUnit_StickFootSoldier");  // price 60
    // Three soldiers at 20 cost 60, so the coin line stands at 40 when the shop opens. One gem
    // brings 90 coins: the line becomes 130 and the total 190, which keeps the gap at 60.
    rig.press("showShopView", "Coins");
    rig.press("exchangeGemsForCoinsPrompt", "1");
    rig.press("exchangeGemsForCoinsYes");
    EXPECT_EQ(rig.label("text_PlayerCoinsTemp"), "130");
    EXPECT_EQ(c.getPlayerCoins() - c.getPlayerCoinsTemp(), 60);
    rig.press("hideViewExchangeSuccess");
    rig.press("hideShopView");
    rig.press("toGameScreen");
    // Lets the start of the game run before the balances are read. Of the 190 coins, 30 are then
    // on hold and 160 remain stored.
    rig.runSeconds(3.6f);
    EXPECT_EQ(rig.mgr().onHold_Coins, 30);
    EXPECT_EQ(rig.storedCoins(), 100 + 90 - 30);
}

TEST(ShopOnSandbox, RestoringOffersPlayOnlyWithBothArmies) {
    PreparationRig rig;
    rig.mgr().saveNo_PlayerCoins(100);
    rig.mgr().gameSandboxModeSelectStage = true;
    auto& c = rig.open<com::FarrowTK::SandboxSelectStageController>(preparation_test::kSandboxScene,
                                                                    "SandboxSelectStageController");
    // Only one side has a unit, so closing the shop must leave the play button hidden.
    rig.press("addUnit_StickFootSoldier");
    rig.press("showShopView", "Coins");
    rig.press("hideShopView");
    EXPECT_FALSE(rig.buttonShown("toGameScreen"));
    rig.press("addUnit_ZombieFootSoldier");
    // The second round uses the video prompt instead of the shop, so the same rule is checked on
    // another panel. It is called directly because no advertising manager was added.
    c.showUI_ViewAdPrompt();
    EXPECT_FALSE(rig.objectShown("btnPlay"));
    c.hideUI_ViewAdPrompt();
    EXPECT_TRUE(rig.buttonShown("toGameScreen"));
}

}  // namespace
