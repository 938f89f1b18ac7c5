// The coin offers at the end of a campaign battle, on the real battle scene with the advertising
// manager and the in-battle store: what each choice credits, that a battle credits its coins once
// whatever arrives afterwards, the store in place of a missing gem, the video option following
// the advert's state, and the ways out of the scene.

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>
#include <string>

#include "battle/GameController.h"
#include "content/ContentCatalog.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIView.h"
#include "services/FarrowAdMobMgr.h"
#include "services/LocalAdNetwork.h"
#include "services/LocalPurchaseService.h"
#include "state/GameMgr.h"
#include "state/SharedNames.h"

using com::FarrowTK::FarrowAdMobMgr;
using com::FarrowTK::GameController;
using com::FarrowTK::GameMgr;
using engine::UISystem;

namespace {

// Plays battles in the registered battle scene, answers the coin offer through its buttons and
// compares the balances kept by GameMgr with the expected credit. The usual path is
// addAdManager(), openOffer() and take(); the advertising manager has to exist before the battle
// scene loads, and tests without adverts leave it out. openOffer() itself runs startBattle(),
// which sets the launch state and loads the scene, and finishBattle(), which decides the battle
// and waits for the result to settle. Adverts and purchases come from local services that the
// tests answer by hand, so a report can be made to fail, arrive late or come twice.
constexpr int kStartCoins = 100;
constexpr int kHeldCoins = 12;    // half the army's price, paid at launch
constexpr int kStageReward = 30;  // a first three-star clear of "1_1"
constexpr const char* kGemPack2 = "com.farrowtk.gravemarcharena.shop_gems2_1_99";

// startBattle() uses Sandbox to choose the launch state; finishBattle() treats whatever is not
// Victory as a loss.
enum class Outcome { Victory, Defeat, Sandbox };

template <class Case>
std::string caseName(const testing::TestParamInfo<Case>& param) {
    // GoogleTest appends this to the test's name, so the names in a table must be unique and hold
    // only letters, digits and underscores.
    return param.param.name;
}
// The three video choices differ in the advert's end: a reward, a close without one, or a show
// that fails.
enum class Choice { Close, Gem, VideoWatched, VideoClosedEarly, VideoFailedToShow };

class OffersTest : public testing::Test {
protected:
    OffersTest() {
        content::registerGameContent(engine);
        // The scenes the exits lead to, as empty stand-ins that count their loads.
        for (const char* name : {"2_SCENE_Title", "3_SCENE_SelectStage", "6_SCENE_Sandbox"}) {
            // The callback writes to loads through this, so the fixture must outlive any scene
            // load of its engine.
            engine.registerScene(name, [this, name](engine::Engine&) { ++loads[name]; });
        }
        mgr.startGameMgr();
        // The manager carries stage, army and balances into the battle, so its object has to
        // survive the scene load.
        engine.dontDestroyOnLoad(&mgr.gameObject());
        mgr.saveNo_PlayerCoins(kStartCoins);
        // One gem pays for exactly one gem choice; the store tests set the balance to 0 first.
        mgr.saveNo_PlayerGems(1);
    }
    // quit() runs in the destructor's body, while loads and the other members that the scene
    // callbacks use still exist.
    ~OffersTest() override { engine.quit(); }

    // The boot scene's advertising manager, initialised, its first advert answered.
    void addAdManager() {
        engine::GameObject* object = engine.createObject(std::string(com::FarrowTK::SharedNames::kAdManagerObject));
        // Without this, loading the battle scene would destroy the manager and leave ads dangling.
        engine.dontDestroyOnLoad(object);
        ads = object->addComponent<FarrowAdMobMgr>();
        ads->init();
        // Waits a little longer than the network's load time, so the first request is answered
        // before a battle looks for an advert.
        runSeconds(engine::LocalAdNetwork::kLoadSeconds + 0.1);
    }

    // Loads the battle scene for a campaign stage (or the sandbox) and runs its first frame.
    void startBattle(Outcome outcome) {
        const bool sandbox = outcome == Outcome::Sandbox;
        // The launch state is complete before the scene loads below, so the controller already
        // finds it when it starts.
        mgr.currStage = sandbox ? "SANDBOX" : "1_1";
        mgr.gameSandboxMode = sandbox;
        mgr.tonberryStage = false;
        // The total and the count of the single unit kind are set together, so they agree on 4
        // soldiers.
        mgr.noPlayerUnits = mgr.noStickFootSoldier = 4;
        mgr.onHold_Coins = sandbox ? 0 : kHeldCoins;
        // A sandbox battle takes its enemies from the launch state; for the campaign stage these
        // counts are left alone.
        if (sandbox) mgr.noEnemyUnits = mgr.noZombieFootSoldier = 4;
        engine.loadSceneNow("5_SCENE_Game");
        // Looked up after the load, because the controller belongs to the scene. The pointer is
        // good only until another scene replaces this one.
        c = engine.findWithTag("GameController")->getComponent<GameController>();
        engine.step();
    }

    // Decides the battle once the countdown is over and runs the end sequence up to the offer
    // (the sandbox: up to its result view).
    void finishBattle(Outcome outcome) {
        // gameStart is true during the countdown and turns false when fighting begins. The limit
        // is 900 frames, 15 seconds.
        ASSERT_TRUE(engine.runUntil([this] { return !c->gameStart; }, 15 * 60));
        if (outcome == Outcome::Victory) {
            // No soldier has been taken away and hardly any battle time has passed, so the win
            // earns three stars and with them kStageReward.
            c->minusEnemyUnits(c->noEnemyUnits);
        } else {
            c->minusPlayerUnits(c->noPlayerUnits);
        }
        // A failed ASSERT leaves this helper only; the calling test goes on, so openOffer() checks
        // stageCompleted for itself.
        ASSERT_TRUE(engine.runUntil([this] { return c->battleResult().settled(); }, 20 * 60));
    }

    // Ends with the offer open, which stageCompleted marks; a sandbox battle makes no offer and
    // cannot be used here.
    void openOffer(Outcome outcome) {
        startBattle(outcome);
        finishBattle(outcome);
        ASSERT_TRUE(c->stageCompleted);
    }

    // won selects the operation names, since victory and defeat have their own offer views. The
    // offer must be open, because press() needs a button that can be clicked.
    void take(Choice choice, bool won) {
        auto& network = engine.system<engine::LocalAdNetwork>();
        switch (choice) {
            case Choice::Close: press(won ? "hideViewDoubleCoins" : "hideViewHalfCoinsLost"); break;
            case Choice::Gem: press(won ? "useGemToDoubleCoins" : "useGemToHalfCoinsLost"); break;
            case Choice::VideoWatched:
            case Choice::VideoClosedEarly:
                press(won ? "useVideoToDoubleCoins" : "useVideoToHalfCoinsLost");
                // The advert is looked for one frame after the press, before it is finished or
                // closed by hand.
                engine.step();
                ASSERT_TRUE(network.isShowing());
                if (choice == Choice::VideoWatched) {
                    network.finishShowing();
                } else {
                    network.closeShowing();
                }
                runSeconds(1.2);  // the manager's delayed close handling
                break;
            case Choice::VideoFailedToShow:
                // Set before the press, because it applies to the next show.
                network.setFailNextShow(true);
                press(won ? "useVideoToDoubleCoins" : "useVideoToHalfCoinsLost");
                runSeconds(0.2);
                break;
        }
    }

    // Every way the battle could credit again: the offer's buttons, and advert reports that come
    // twice or late.
    void tryEveryPathAgain() {
        // Calls the controller directly, since the buttons are hidden by now and press() would
        // fail. A true result says only that the operation was accepted; the caller compares the
        // balances.
        for (const char* operation :
             {"hideViewDoubleCoins", "hideViewHalfCoinsLost", "useGemToDoubleCoins", "useGemToHalfCoinsLost",
              "completedVideoSuccess", "completedVideoFail", "useVideoToDoubleCoins", "useVideoToHalfCoinsLost"}) {
            EXPECT_TRUE(c->invoke(operation)) << operation;
        }
        // Reward, failure and close go straight to the manager's handlers with no video showing.
        // ads must be set, so this helper needs addAdManager() first.
        ads->HandleUserEarnedReward(engine::Reward{});
        ads->HandleRewardedAdFailedToShow(engine::AdError{});
        ads->HandleRewardedAdClosed();
        runSeconds(1.2);
        EXPECT_FALSE(engine.system<engine::LocalAdNetwork>().isShowing()) << "no video once the coins are settled";
    }

    void press(const std::string& operation, const std::optional<std::string>& argument = std::nullopt) {
        // Requiring Clicked also proves that the button can be reached at this moment, which a
        // direct invoke() does not.
        EXPECT_EQ(ui().press(operation, argument), UISystem::PressResult::Clicked) << operation;
    }
    UISystem& ui() { return engine.system<UISystem>(); }
    bool visible(const std::string& view) { return ui().isViewVisible(view); }
    std::string label(const std::string& name) { return ui().labelText(name).value_or("<none>"); }
    int buySounds() {
        int n = 0;
        // Counts since the last clearLog(), so tests clear the log just before the action they
        // measure.
        for (const auto& play : engine.system<engine::Audio>().recentPlays()) n += play.clipName == "buy" ? 1 : 0;
        return n;
    }
    // The cast cuts off part frames and the added one makes up for it: 0.2 seconds become 13
    // frames, never fewer than asked for.
    void runSeconds(double seconds) { engine.runFrames(static_cast<int>(seconds * 60.0) + 1); }

    engine::Engine engine{11};
    GameMgr& mgr = GameMgr::Instance();
    // Stays null in tests that do not call addAdManager().
    FarrowAdMobMgr* ads = nullptr;
    GameController* c = nullptr;
    std::map<std::string, int> loads;
};

// --- what each choice credits, once ----------------------------------------------------------

struct CreditCase {
    const char* name;
    Outcome outcome;
    Choice choice;
    // A difference from the balance before the battle, with returned held coins included.
    int coinsCredited;
    int gemsSpent;
    const char* rewardText;  // txt_GameCoins after a victory, txt_GameCoinsFail after a defeat
    bool notice;             // viewVideoFail shown
    int buySounds;
};

// Only the reward is doubled, while the held 12 come back once: closing a victory credits 30 + 12
// = 42 and a gem 60 + 12 = 72. A defeat credits 12 or nothing. The reward text leaves the held
// coins out after a victory and shows the remaining loss, -12 or 0, after a defeat.
const CreditCase kCreditCases[] = {
    {"VictoryClosed", Outcome::Victory, Choice::Close, kStageReward + kHeldCoins, 0, "30", false, 0},
    {"VictoryGem", Outcome::Victory, Choice::Gem, 2 * kStageReward + kHeldCoins, 1, "60", false, 1},
    {"VictoryVideoWatched", Outcome::Victory, Choice::VideoWatched, 2 * kStageReward + kHeldCoins, 0, "60", false, 1},
    {"VictoryVideoClosedEarly", Outcome::Victory, Choice::VideoClosedEarly, kStageReward + kHeldCoins, 0, "30", true,
     0},
    {"VictoryVideoFailedToShow", Outcome::Victory, Choice::VideoFailedToShow, kStageReward + kHeldCoins, 0, "30", true,
     0},
    {"DefeatClosed", Outcome::Defeat, Choice::Close, 0, 0, "-12", false, 0},
    {"DefeatGem", Outcome::Defeat, Choice::Gem, kHeldCoins, 1, "0", false, 1},
    {"DefeatVideoWatched", Outcome::Defeat, Choice::VideoWatched, kHeldCoins, 0, "0", false, 1},
    {"DefeatVideoClosedEarly", Outcome::Defeat, Choice::VideoClosedEarly, 0, 0, "-12", true, 0},
    {"DefeatVideoFailedToShow", Outcome::Defeat, Choice::VideoFailedToShow, 0, 0, "-12", true, 0},
};

class OfferCreditTest : public OffersTest, public testing::WithParamInterface<CreditCase> {};

TEST_P(OfferCreditTest, CreditsTheChoiceOnceAndNothingAfterwards) {
    const CreditCase& k = GetParam();
    const bool won = k.outcome == Outcome::Victory;
    addAdManager();
    openOffer(k.outcome);
    ASSERT_TRUE(visible(won ? "viewDoubleCoins" : "viewHalfCoins"));
    EXPECT_EQ(mgr.getNo_PlayerCoins(), kStartCoins) << "nothing is credited before the choice";

    // Drops the sounds of the battle and its end, so the count below belongs to the choice.
    engine.system<engine::Audio>().clearLog();
    take(k.choice, won);
    EXPECT_EQ(mgr.getNo_PlayerCoins(), kStartCoins + k.coinsCredited);
    EXPECT_EQ(mgr.getNo_PlayerGems(), 1 - k.gemsSpent);
    EXPECT_EQ(label(won ? "txt_GameCoins" : "txt_GameCoinsFail"), k.rewardText);
    EXPECT_EQ(visible("viewVideoFail"), k.notice);
    EXPECT_EQ(buySounds(), k.buySounds);
    EXPECT_FALSE(visible(won ? "viewDoubleCoins" : "viewHalfCoins"));
    EXPECT_TRUE(visible(won ? "viewStageCompleteSuccess" : "viewStageCompleteFail"));
    // True for each choice, even for a closed defeat offer that credits nothing: the flag marks
    // the offer as settled, not coins as paid.
    EXPECT_TRUE(c->returnedCoins);
    // The notice is closed first, and then the exits are looked up.
    if (k.notice) press("hideViewVideoFail");
    EXPECT_FALSE(visible("viewVideoFail"));
    EXPECT_NE(ui().findVisibleButton("toSelectStageScreen"), nullptr) << "the exits are active";
    EXPECT_NE(ui().findVisibleButton("toTitleScreen"), nullptr);

    tryEveryPathAgain();
    EXPECT_EQ(mgr.getNo_PlayerCoins(), kStartCoins + k.coinsCredited) << "credited once";
    EXPECT_EQ(mgr.getNo_PlayerGems(), 1 - k.gemsSpent) << "no further gem spent";
    EXPECT_EQ(label(won ? "txt_GameCoins" : "txt_GameCoinsFail"), k.rewardText);
}

// Covers both TEST_P bodies of this fixture, including the one defined below, so ten cases run as
// twenty tests.
INSTANTIATE_TEST_SUITE_P(Offers, OfferCreditTest, testing::ValuesIn(kCreditCases), caseName<CreditCase>);

// A balance near the largest int takes each choice's credit and stops there.
TEST_P(OfferCreditTest, CreditsStopAtTheLargestBalance) {
    const CreditCase& k = GetParam();
    // Leaves room for 20 coins: the victory credits of 42 and 72 must stop at the limit, while a
    // defeat's 12 fits and ends 8 below it.
    constexpr int kNearLimit = std::numeric_limits<int>::max() - 20;
    addAdManager();
    mgr.saveNo_PlayerCoins(kNearLimit);
    openOffer(k.outcome);
    take(k.choice, k.outcome == Outcome::Victory);
    // The sum is evaluated only when it fits, so the expected value itself cannot overflow an int.
    EXPECT_EQ(mgr.getNo_PlayerCoins(),
              k.coinsCredited > 20 ? std::numeric_limits<int>::max() : kNearLimit + k.coinsCredited);
}

TEST_F(OffersTest, TheOffersAskTheirQuestionsAndNoReportArrivesBeforeThem) {
    addAdManager();
    startBattle(Outcome::Victory);
    // The cast converts the controller to the interface the manager stores, so both sides compare
    // as the same pointer type.
    EXPECT_EQ(ads->_gameController_GO.get(), static_cast<com::FarrowTK::VideoResultReceiver*>(c));
    EXPECT_EQ(ads->currentScreen(), nullptr) << "the battle takes video results only while an offer is open";
    finishBattle(Outcome::Victory);
    EXPECT_EQ(label("text_DoubleCoins"), "Double 30 Coins for 60 Coins?");
    // The controller is known to the manager from the start but becomes its current screen only
    // with the offer, which keeps earlier video results away from it.
    EXPECT_EQ(ads->currentScreen(), static_cast<com::FarrowTK::VideoResultReceiver*>(c));
    EXPECT_TRUE(c->videoSectionStageCompleteSuccess->activeSelf()) << "an advert is ready";
    EXPECT_EQ(ui().findVisibleButton("toSelectStageScreen"), nullptr) << "exits wait for the offer";
}

TEST_F(OffersTest, SaveCoinsQuestionNamesTheHeldCoins) {
    addAdManager();
    openOffer(Outcome::Defeat);
    // The 12 held coins are named unchanged, as they are already half of the army's price.
    EXPECT_EQ(label("text_HalfCoins"), "Save 50% for 12 Coins?");
    EXPECT_TRUE(c->videoSectionStageCompleteFail->activeSelf());
}

// --- the video option follows the advert -----------------------------------------------------

TEST_F(OffersTest, WithoutAnAdvertTheVideoIsHiddenRequestedAndAnsweredWithTheNotice) {
    addAdManager();
    // Fill is switched off before the new request, and the wait lets the refusal arrive, so the
    // battle starts with a manager that has no usable advert.
    engine.system<engine::LocalAdNetwork>().setFill(false);
    ads->RequestRewardedAd();
    runSeconds(engine::LocalAdNetwork::kLoadSeconds + 0.1);
    // Kept for comparison: a new request shows as a different rewardedAd object.
    const auto unfilled = ads->rewardedAd;
    startBattle(Outcome::Victory);
    EXPECT_NE(ads->rewardedAd, unfilled) << "the battle asks for an advert when it finds none";

    const auto requestedAtStart = ads->rewardedAd;
    finishBattle(Outcome::Victory);
    EXPECT_FALSE(c->videoSectionStageCompleteSuccess->activeSelf());
    EXPECT_NE(ads->rewardedAd, requestedAtStart) << "and again when the offer opens";
    EXPECT_EQ(ui().findVisibleButton("useVideoToDoubleCoins"), nullptr);
    EXPECT_NE(ui().findVisibleButton("useGemToDoubleCoins"), nullptr) << "the gem stays";

    // The video asked for anyway (the driver can call it): the next advert is requested and
    // the notice explains; the victory still pays the single reward.
    const auto requestedAtOffer = ads->rewardedAd;
    EXPECT_TRUE(c->invoke("useVideoToDoubleCoins"));
    EXPECT_NE(ads->rewardedAd, requestedAtOffer);
    EXPECT_TRUE(visible("viewVideoFail"));
    // The failed video settles the offer as a close would: 100 + 30 + 12 = 142.
    EXPECT_EQ(mgr.getNo_PlayerCoins(), kStartCoins + kStageReward + kHeldCoins);
}

TEST_F(OffersTest, WithoutTheAdManagerTheVideoSectionKeepsItsSceneStateAndDoesNothing) {
    openOffer(Outcome::Victory);
    EXPECT_FALSE(c->videoSectionStageCompleteSuccess->activeSelf());
    // The operation is accepted but changes nothing: the offer stays open and unpaid, so the gem
    // below can still take it.
    EXPECT_TRUE(c->invoke("useVideoToDoubleCoins"));
    EXPECT_TRUE(visible("viewDoubleCoins"));
    EXPECT_FALSE(visible("viewVideoFail"));
    EXPECT_EQ(mgr.getNo_PlayerCoins(), kStartCoins);
    press("useGemToDoubleCoins");
    EXPECT_EQ(mgr.getNo_PlayerCoins(), kStartCoins + 2 * kStageReward + kHeldCoins);
}

// --- the in-battle store ---------------------------------------------------------------------

TEST_F(OffersTest, NoGemOpensTheStoreWhoseGemsThenTakeTheOffer) {
    mgr.saveNo_PlayerGems(0);
    auto& store = engine.system<engine::LocalPurchaseService>();
    openOffer(Outcome::Victory);

    // With no gem the same button opens the store in place of the offer, and nothing is credited.
    press("useGemToDoubleCoins");
    EXPECT_TRUE(visible("viewShop"));
    EXPECT_TRUE(visible("viewTopElements"));
    EXPECT_FALSE(visible("viewDoubleCoins"));
    EXPECT_EQ(mgr.getNo_PlayerCoins(), kStartCoins);
    press("hideShopView");
    EXPECT_TRUE(visible("viewDoubleCoins")) << "closing the store returns to the same offer";
    EXPECT_FALSE(visible("viewShop"));

    press("useGemToDoubleCoins");
    engine.system<engine::Audio>().clearLog();
    press("BuyConsumable", kGemPack2);
    // The purchase stays pending until approve(), which is what grants the gems.
    ASSERT_NE(store.pendingPurchase(), nullptr);
    ASSERT_TRUE(store.approve());
    EXPECT_EQ(mgr.getNo_PlayerGems(), 2);
    EXPECT_EQ(label("text_PlayerGems"), "2");
    // The controller holds its own gem count, which has to follow the saved one after a purchase.
    EXPECT_EQ(c->playerGems, 2);
    EXPECT_EQ(buySounds(), 1);
    EXPECT_TRUE(visible("viewSuccess"));
    EXPECT_FALSE(visible("viewShop"));
    press("hideViewSuccess");
    EXPECT_TRUE(visible("viewDoubleCoins"));

    press("useGemToDoubleCoins");
    // One of the two bought gems pays for the offer, the other remains.
    EXPECT_EQ(mgr.getNo_PlayerGems(), 1);
    EXPECT_EQ(mgr.getNo_PlayerCoins(), kStartCoins + 2 * kStageReward + kHeldCoins);
}

TEST_F(OffersTest, TheBattleStoresGemPackStopsAtTheLargestBalance) {
    mgr.saveNo_PlayerGems(0);
    openOffer(Outcome::Victory);
    press("useGemToDoubleCoins");  // no gem: the store opens
    // Raised only once the store is open, since a gem held earlier would have been spent on the
    // offer. Adding 2 to the limit minus 1 must stop at the limit.
    mgr.saveNo_PlayerGems(std::numeric_limits<int>::max() - 1);
    press("BuyConsumable", kGemPack2);
    ASSERT_TRUE(engine.system<engine::LocalPurchaseService>().approve());
    EXPECT_EQ(mgr.getNo_PlayerGems(), std::numeric_limits<int>::max());
    EXPECT_EQ(label("text_PlayerGems"), std::to_string(std::numeric_limits<int>::max()));
}

TEST_F(OffersTest, AStoreReportAfterTheOfferClosedKeepsTheGemsAndPaysNoSecondReward) {
    mgr.saveNo_PlayerGems(0);
    auto& store = engine.system<engine::LocalPurchaseService>();
    openOffer(Outcome::Victory);
    press("useGemToDoubleCoins");
    press("BuyConsumable", kGemPack2);
    ASSERT_NE(store.pendingPurchase(), nullptr);
    // Leaves the store with the purchase still pending; closing the offer next then settles the
    // single reward, 142 coins in all.
    press("hideShopView");
    press("hideViewDoubleCoins");
    const int credited = kStartCoins + kStageReward + kHeldCoins;
    EXPECT_EQ(mgr.getNo_PlayerCoins(), credited);

    ASSERT_TRUE(store.approve());  // the purchase answered late
    EXPECT_EQ(mgr.getNo_PlayerGems(), 2);
    press("hideViewSuccess");  // shows the closed offer again
    // The offer can be clicked again but is already settled, so the press must only hide it.
    press("useGemToDoubleCoins");
    EXPECT_EQ(mgr.getNo_PlayerGems(), 2) << "no gem spent on a settled offer";
    EXPECT_EQ(mgr.getNo_PlayerCoins(), credited);
    EXPECT_FALSE(visible("viewDoubleCoins"));
}

TEST_F(OffersTest, CreditingKeepsWhatTheStoreSavedMeanwhile) {
    addAdManager();
    openOffer(Outcome::Defeat);
    // The credit has to be added to the balance stored at that moment: 600 + 12 = 612. Adding it
    // to a balance remembered from the start would give 112 and lose the 500.
    mgr.saveNo_PlayerCoins(kStartCoins + 500);  // stored by someone else while the offer is open
    press("useGemToHalfCoinsLost");
    EXPECT_EQ(mgr.getNo_PlayerCoins(), kStartCoins + 500 + kHeldCoins);
}

// --- the ways out ----------------------------------------------------------------------------

struct ExitCase {
    const char* name;
    Outcome outcome;
    const char* operation;
    const char* scene;
    const char* resultView;
};

// The stage button depends on the mode and returns to the sandbox scene after a sandbox battle;
// the title button leads to the same scene from each result.
const ExitCase kExitCases[] = {
    {"VictoryToStages", Outcome::Victory, "toSelectStageScreen", "3_SCENE_SelectStage", "viewStageCompleteSuccess"},
    {"VictoryToTitle", Outcome::Victory, "toTitleScreen", "2_SCENE_Title", "viewStageCompleteSuccess"},
    {"DefeatToStages", Outcome::Defeat, "toSelectStageScreen", "3_SCENE_SelectStage", "viewStageCompleteFail"},
    {"DefeatToTitle", Outcome::Defeat, "toTitleScreen", "2_SCENE_Title", "viewStageCompleteFail"},
    {"SandboxToSandbox", Outcome::Sandbox, "toSelectStageScreen", "6_SCENE_Sandbox", "viewStageCompleteSandbox"},
    {"SandboxToTitle", Outcome::Sandbox, "toTitleScreen", "2_SCENE_Title", "viewStageCompleteSandbox"},
};

class OfferExitTest : public OffersTest, public testing::WithParamInterface<ExitCase> {};

TEST_P(OfferExitTest, LeavesForTheSceneOnce) {
    const ExitCase& k = GetParam();
    startBattle(k.outcome);
    // A sandbox battle is ended by losing it, which shows its result without the celebration.
    finishBattle(k.outcome == Outcome::Sandbox ? Outcome::Defeat : k.outcome);
    // The exits stay inactive while an offer is open, so it is closed first; the sandbox has none
    // to close.
    if (k.outcome == Outcome::Victory) press("hideViewDoubleCoins");
    if (k.outcome == Outcome::Defeat) press("hideViewHalfCoinsLost");
    // Read after the offer has settled, so a later difference could come only from leaving.
    const int coins = mgr.getNo_PlayerCoins();
    ASSERT_TRUE(visible(k.resultView));

    press(k.operation);
    EXPECT_FALSE(visible(k.resultView));
    EXPECT_TRUE(visible("viewloadingText"));
    // Invoked directly because the result view with its buttons is already hidden. The repeat must
    // not start a second load.
    EXPECT_TRUE(c->invoke(k.operation)) << "a second press in the same frame";
    EXPECT_EQ(engine.pendingSceneName(), k.scene);
    // The scene change is carried out in this step, so c must not be used after it.
    engine.step();
    EXPECT_EQ(engine.activeSceneName(), k.scene);
    EXPECT_EQ(loads[k.scene], 1);
    // Together with the count of 1 above, this shows that no other exit scene was loaded.
    EXPECT_EQ(loads.size(), 1u);
    EXPECT_EQ(mgr.getNo_PlayerCoins(), coins) << "leaving moves no coins";
}

INSTANTIATE_TEST_SUITE_P(Offers, OfferExitTest, testing::ValuesIn(kExitCases), caseName<ExitCase>);

}  // namespace
