// The advertising manager: initialisation, routing of video results by game mode, the battle
// screen only while its offer is open, the outcomes of a shown advert and the requests that follow.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ServiceFixtures.h"
#include "build_settings.h"
#include "services/FarrowAdMobMgr.h"
#include "services/LocalAdNetwork.h"
#include "state/GameMgr.h"
#include "state/SharedNames.h"

using com::FarrowTK::FarrowAdMobMgr;
using com::FarrowTK::GameMgr;
using com::FarrowTK::GameType;
using engine::LocalAdNetwork;
using services_test::RecordingScreen;
using services_test::runSeconds;

namespace {

using Calls = std::vector<std::string>;

// Runs the advertising manager inside a real engine against the local advert network, where time
// passes only through the frames a test runs. A test usually calls ready() and then showAndOpen(),
// ends the show through the network, and compares the calls that reached a recording screen.
// Training is the mode at the start and its screen is registered, so a test of another mode must
// both change the game's mode and register a screen for it.
class AdManagerTest : public testing::Test {
protected:
    // The members below are already built when this body runs, so the manager and the screen exist
    // here.
    AdManagerTest() {
        game.startGameMgr();
        game.gameType = GameType::Training;
        ads->setTrainingControllerGO(screen);
    }

    // Initialised, with an advert loaded.
    void ready() {
        // Loading takes frames, so init alone is not enough for a show. The assertion ends only
        // this helper: after a failure here the calling test still goes on.
        ads->init();
        runSeconds(engine, LocalAdNetwork::kLoadSeconds);
        ASSERT_TRUE(ads->getRewardedAdLoaded());
    }
    // Shows the loaded advert and lets it open.
    void showAndOpen() {
        // The show is asked for first and takes effect over the next frame, so the network is
        // looked at only after a step. Finishing or closing the advert comes after this.
        ads->ShowRewardedAd();
        engine.step();
        ASSERT_TRUE(network.isShowing());
    }

    // Must stay the first member: the manager, the network and the screen are all created from it
    // in declaration order, and it is destroyed after them.
    engine::Engine engine;
    GameMgr& game = GameMgr::Instance();
    FarrowAdMobMgr* ads =
        engine.createObject(std::string(com::FarrowTK::SharedNames::kAdManagerObject))->addComponent<FarrowAdMobMgr>();
    LocalAdNetwork& network = engine.system<LocalAdNetwork>();
    RecordingScreen* screen = services_test::addScreen(engine, "TrainingController");
};

TEST_F(AdManagerTest, InitialisesTheNetworkDeclaresConsentAndRequestsAnAdvert) {
    EXPECT_EQ(FarrowAdMobMgr::find(engine), ads);
    ads->init();
    // An assertion rather than an expectation, because the next line dereferences the advert. It
    // exists as soon as init returns, before it has loaded.
    ASSERT_TRUE(ads->rewardedAd);
    EXPECT_EQ(ads->rewardedAd->unitId(), build_settings::kAdUnitId);
    EXPECT_EQ(FarrowAdMobMgr::MY_REWARDED_AD_UNIT_ID, build_settings::kAdUnitId);
    EXPECT_FALSE(ads->getRewardedAdLoaded()) << "loading";
    // No frame has run since init, so the consents must be declared within the call itself and not
    // once loading ends.
    EXPECT_EQ(network.consent(FarrowAdMobMgr::kFirstPartnerNetwork, FarrowAdMobMgr::kGdprBehaviouralConsent), true);
    EXPECT_EQ(network.consent(FarrowAdMobMgr::kFirstPartnerNetwork, FarrowAdMobMgr::kCcpaDataSaleOptIn), true);
    EXPECT_EQ(network.consent(FarrowAdMobMgr::kSecondPartnerNetwork, FarrowAdMobMgr::kGdprConsent), true);
    runSeconds(engine, LocalAdNetwork::kLoadSeconds);
    EXPECT_TRUE(network.isInitialized());
    EXPECT_TRUE(ads->getRewardedAdLoaded());
}

TEST_F(AdManagerTest, WithoutTheObjectAdmobAdMgrThereIsNoManager) {
    engine.destroy(&ads->gameObject());
    engine.step();
    EXPECT_EQ(FarrowAdMobMgr::find(engine), nullptr);
}

// All four screens are registered at once, so the game mode alone decides which of them is called.
// The handlers are called directly, with no advert loaded.
TEST_F(AdManagerTest, ResultsGoToTheScreenOfTheCurrentGameMode) {
    RecordingScreen* battle = services_test::addScreen(engine, "GameController");
    RecordingScreen* selectStage = services_test::addScreen(engine, "SelectStageController");
    RecordingScreen* sandbox = services_test::addScreen(engine, "SandboxSelectStageController");
    ads->setGameControllerGO(battle);
    ads->setSelectStageControllerGO(selectStage);
    ads->setSandboxSelectStageControllerGO(sandbox);
    struct Case {
        GameType mode;
        RecordingScreen* expected;
    };
    // The last row is a mode with no screen: currentScreen gives null and none of the four records
    // a call.
    const Case cases[] = {{GameType::Game, battle},
                          {GameType::PreGame, selectStage},
                          {GameType::Training, screen},
                          {GameType::Sandbox, sandbox},
                          {static_cast<GameType>(7), nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        game.gameType = c.mode;
        // The records pile up from case to case. Without clearing, the battle screen's two calls
        // from the first case would fail the second.
        for (RecordingScreen* s : {battle, selectStage, screen, sandbox}) s->calls.clear();
        ads->HandleUserEarnedReward({});
        ads->HandleRewardedAdFailedToShow({});
        EXPECT_EQ(ads->currentScreen(), c.expected);
        for (RecordingScreen* s : {battle, selectStage, screen, sandbox}) {
            // Whole lists are compared, which checks the order of the two results and also that
            // the other screens got nothing.
            EXPECT_EQ(s->calls, s == c.expected ? (Calls{"completedVideoSuccess", "completedVideoFail"}) : Calls{});
        }
    }
}

TEST_F(AdManagerTest, AScreenWhoseSceneHasClosedCountsAsNotRegistered) {
    engine.destroy(&screen->gameObject());
    engine.step();
    EXPECT_EQ(ads->currentScreen(), nullptr);
    ads->HandleUserEarnedReward({});  // nothing to call, nothing breaks
    // Completion is noted even when no screen is there to be told.
    EXPECT_TRUE(ads->completedRewardedAd);
}

TEST_F(AdManagerTest, TheBattleScreenTakesResultsOnlyWhileItsOfferIsOpen) {
    RecordingScreen* battle = services_test::addScreen(engine, "GameController");
    ads->setGameControllerGO(battle);
    game.gameType = GameType::Game;
    battle->open = false;
    ready();
    showAndOpen();
    network.finishShowing();
    EXPECT_TRUE(battle->calls.empty()) << "a reward before the offer opens is not delivered";
    EXPECT_FALSE(ads->rewardedAdInProgress);
    // A request replaces the advert object, so an unchanged address after two seconds, twice the
    // delay, shows that none was made.
    const auto* shown = ads->rewardedAd.get();
    runSeconds(engine, 2.0);
    EXPECT_EQ(ads->rewardedAd.get(), shown) << "the close was dropped: no delayed request";

    battle->open = true;
    // The dropped close left no new advert behind, so the test has to request one before it can
    // show again.
    ads->RequestRewardedAd();
    runSeconds(engine, LocalAdNetwork::kLoadSeconds);
    showAndOpen();
    network.finishShowing();
    // Exactly one entry: the reward earned while the offer was closed is not delivered late.
    EXPECT_EQ(battle->calls, Calls{"completedVideoSuccess"});
}

TEST_F(AdManagerTest, AVideoWatchedToTheEndPaysThenRequestsTheNextOneSecondAfterTheClose) {
    ready();
    showAndOpen();
    EXPECT_TRUE(ads->rewardedAdInProgress);
    const auto* shown = ads->rewardedAd.get();
    network.finishShowing();
    EXPECT_EQ(screen->calls, Calls{"completedVideoSuccess"}) << "paid before the close";
    EXPECT_FALSE(ads->rewardedAdInProgress);
    EXPECT_TRUE(ads->getCompletedRewardedAd());
    // 55 frames of 1/60 s are about 0.92 s, just short of the delay; the 10 more below make 65,
    // about 1.08 s, just past it.
    engine.runFrames(55);
    EXPECT_EQ(ads->rewardedAd.get(), shown) << "not yet";
    engine.runFrames(10);
    EXPECT_NE(ads->rewardedAd.get(), shown) << "a new advert was requested";
    EXPECT_EQ(network.pendingLoads(), 1u);
    runSeconds(engine, LocalAdNetwork::kLoadSeconds);
    EXPECT_TRUE(ads->getRewardedAdLoaded());
    // The close that follows a reward adds no failure of its own.
    EXPECT_EQ(screen->calls, Calls{"completedVideoSuccess"});
}

TEST_F(AdManagerTest, AVideoClosedEarlyFailsOneSecondLaterAndRequestsNothing) {
    game.gameType = GameType::Sandbox;
    RecordingScreen* sandbox = services_test::addScreen(engine, "SandboxSelectStageController");
    ads->setSandboxSelectStageControllerGO(sandbox);
    ready();
    showAndOpen();
    const auto* shown = ads->rewardedAd.get();
    network.closeShowing();
    EXPECT_TRUE(sandbox->calls.empty());
    engine.runFrames(55);
    EXPECT_TRUE(sandbox->calls.empty()) << "not yet";
    engine.runFrames(10);
    EXPECT_EQ(sandbox->calls, Calls{"completedVideoFail"});
    EXPECT_TRUE(ads->rewardedAdInProgress) << "stays set until the next show";
    EXPECT_EQ(ads->rewardedAd.get(), shown);
    EXPECT_FALSE(ads->getRewardedAdLoaded());
    EXPECT_EQ(network.pendingLoads(), 0u);
    // Long enough for a repeated failure to show up, had the close scheduled more than one.
    runSeconds(engine, 3.0);
    EXPECT_EQ(sandbox->calls, Calls{"completedVideoFail"});
}

TEST_F(AdManagerTest, TheOneSecondDelayRunsOnGameTime) {
    ready();
    showAndOpen();
    network.closeShowing();
    // At scale 0 the 181 frames run below add no game time, so the pending failure waits. Back at
    // scale 1, 61 frames give about 1.02 s and it arrives.
    engine.time().setTimeScale(0.0f);
    runSeconds(engine, 3.0);
    EXPECT_TRUE(screen->calls.empty());
    engine.time().setTimeScale(1.0f);
    runSeconds(engine, 1.0);
    EXPECT_EQ(screen->calls, Calls{"completedVideoFail"});
}

TEST_F(AdManagerTest, AFailedShowReportsFailureAndKeepsTheShowInProgress) {
    ready();
    network.setFailNextShow(true);
    ads->ShowRewardedAd();
    EXPECT_TRUE(screen->calls.empty()) << "reported on the next frame";
    // One frame is enough here: a failed show does not go through the one-second delay of an early
    // close.
    engine.step();
    EXPECT_EQ(screen->calls, Calls{"completedVideoFail"});
    EXPECT_TRUE(ads->rewardedAdInProgress);
    runSeconds(engine, 2.0);
    EXPECT_EQ(screen->calls, Calls{"completedVideoFail"}) << "only once";
}

TEST_F(AdManagerTest, LoadedFailedToLoadAndOpeningChangeNothing) {
    ready();
    const std::function<void()> events[] = {
        [&] { ads->HandleRewardedAdLoaded(); },
        [&] { ads->HandleRewardedAdFailedToLoad({"No fill"}); },
        [&] { ads->HandleRewardedAdOpening(); },
    };
    // Both starting values are tried with each of the three handlers, since one that set the flag
    // would go unnoticed from true, and one that cleared it from false.
    for (bool inProgress : {false, true}) {
        for (const auto& event : events) {
            ads->rewardedAdInProgress = inProgress;
            ads->completedRewardedAd = false;
            const auto* advert = ads->rewardedAd.get();
            event();
            // Runs past the one-second delay, so that an effect put off until later would be
            // caught as well.
            runSeconds(engine, 2.0);
            EXPECT_EQ(ads->rewardedAdInProgress, inProgress);
            EXPECT_FALSE(ads->completedRewardedAd);
            EXPECT_EQ(ads->rewardedAd.get(), advert);
            EXPECT_TRUE(ads->getRewardedAdLoaded());
            EXPECT_TRUE(screen->calls.empty());
        }
    }
}

TEST_F(AdManagerTest, ASecondRequestReplacesTheLoadedAdvertWhichMustLoadAgain) {
    ready();
    const auto* first = ads->rewardedAd.get();
    ads->RequestRewardedAd();
    EXPECT_NE(ads->rewardedAd.get(), first);
    EXPECT_FALSE(ads->getRewardedAdLoaded());
    ads->ShowRewardedAd();
    // The flag is raised only by a show that has a loaded advert, so a refused one leaves it as it
    // was.
    EXPECT_FALSE(ads->rewardedAdInProgress) << "nothing loaded: nothing shown";
    runSeconds(engine, LocalAdNetwork::kLoadSeconds);
    EXPECT_TRUE(ads->getRewardedAdLoaded());
}

TEST_F(AdManagerTest, WithoutFillNoAdvertLoadsAndNothingIsRetried) {
    network.setFill(false);
    ads->init();
    runSeconds(engine, 3.0);
    EXPECT_FALSE(ads->getRewardedAdLoaded());
    // The load has ended without an advert and no other is waiting.
    EXPECT_EQ(network.pendingLoads(), 0u);
    ads->ShowRewardedAd();
    engine.step();
    EXPECT_FALSE(ads->rewardedAdInProgress);
    EXPECT_FALSE(network.isShowing());
    EXPECT_TRUE(screen->calls.empty());

    // Fill coming back starts nothing by itself; an advert loads only after the request that
    // follows.
    network.setFill(true);
    ads->RequestRewardedAd();  // as a screen does when it finds none loaded
    runSeconds(engine, LocalAdNetwork::kLoadSeconds);
    EXPECT_TRUE(ads->getRewardedAdLoaded());
}

}  // namespace
