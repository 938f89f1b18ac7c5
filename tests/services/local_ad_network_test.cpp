// The desktop rewarded-video network: load delay and fill, the show sequence and its two answers,
// the one-shot show failure, dropped adverts, the countdown, consent settings.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ServiceFixtures.h"
#include "services/LocalAdNetwork.h"

using engine::LocalAdNetwork;
using engine::RewardedAd;
using services_test::runSeconds;

namespace {

class LocalAdNetworkTest : public testing::Test {
protected:
    // An advert that records its events in order.
    std::shared_ptr<RewardedAd> recordedAd() {
        // The callbacks capture the fixture and not the advert. A callback holding the shared
        // pointer would keep its own advert alive, and tests that reset the pointer would no
        // longer destroy it.
        auto ad = network.createRewardedAd("unit-1");
        ad->onLoaded = [this] { events.push_back("loaded"); };
        ad->onFailedToLoad = [this](const engine::AdError&) { events.push_back("failed to load"); };
        ad->onOpening = [this] { events.push_back("opening"); };
        ad->onFailedToShow = [this](const engine::AdError&) { events.push_back("failed to show"); };
        ad->onUserEarnedReward = [this](const engine::Reward&) { events.push_back("earned reward"); };
        ad->onClosed = [this] { events.push_back("closed"); };
        return ad;
    }
    // Runs the load delay out and then clears the list, so a test sees only the events that
    // follow. It counts on the network filling the request.
    std::shared_ptr<RewardedAd> loadedAd() {
        auto ad = recordedAd();
        ad->load({});
        runSeconds(engine, LocalAdNetwork::kLoadSeconds);
        events.clear();
        return ad;
    }

    engine::Engine engine;
    // Bound from the engine, so the engine must stay declared above it: members are initialised in
    // declaration order.
    LocalAdNetwork& network = engine.system<LocalAdNetwork>();
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(LocalAdNetworkTest, InitialisationCompletesOnTheNextFrame) {
    int completed = 0;
    network.initialize([&] { ++completed; });
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(network.isInitialized());
    engine.step();
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(network.isInitialized());
}

TEST_F(LocalAdNetworkTest, LoadsAreAnsweredAfterTheDelayByTheFillSetting) {
    struct Case {
        bool fill;
        Events expected;
    };
    for (const Case& c : {Case{true, {"loaded"}}, Case{false, {"failed to load"}}}) {
        SCOPED_TRACE(c.fill ? "filled" : "not filled");
        events.clear();
        network.setFill(c.fill);
        auto ad = recordedAd();
        ad->load({});
        // Frames last 1/60 second, so this stops two frames short of the delay, and the three
        // frames below end one past it. A delay of 1 second, for example, would give 58 frames and
        // then 61.
        engine.runFrames(static_cast<int>(LocalAdNetwork::kLoadSeconds * 60.0) - 2);
        EXPECT_TRUE(events.empty()) << "still loading";
        EXPECT_EQ(network.pendingLoads(), 1u);
        engine.runFrames(3);
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(ad->isLoaded(), c.fill);
        EXPECT_EQ(network.pendingLoads(), 0u);
    }
}

TEST_F(LocalAdNetworkTest, ADroppedAdvertHearsNothingMore) {
    auto ad = recordedAd();
    ad->load({});
    // The request is still waiting when its advert goes. The count below must fall to zero too: a
    // dropped request may not linger in the queue.
    ad.reset();
    runSeconds(engine, 1.0);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(network.pendingLoads(), 0u);
}

TEST_F(LocalAdNetworkTest, ShowOpensOnTheNextFrameAndWaitsForTheAnswer) {
    struct Case {
        const char* name;
        bool watched;
        Events expected;
    };
    for (const Case& c : {Case{"watched", true, {"opening", "earned reward", "closed"}},
                          Case{"closed early", false, {"opening", "closed"}}}) {
        SCOPED_TRACE(c.name);
        auto ad = loadedAd();
        ad->show();
        EXPECT_TRUE(events.empty()) << "show() raises nothing itself";
        EXPECT_FALSE(ad->isLoaded()) << "a shown advert is used up";
        EXPECT_TRUE(network.isShowing());
        engine.step();
        EXPECT_EQ(events, Events{"opening"});
        // Time alone neither rewards nor closes the advert; it takes an answer through
        // finishShowing() or closeShowing().
        runSeconds(engine, 10.0);
        EXPECT_TRUE(network.isShowing()) << "the video stays until it is answered";
        EXPECT_EQ(events.size(), 1u);
        EXPECT_TRUE(c.watched ? network.finishShowing() : network.closeShowing());
        EXPECT_EQ(events, c.expected);
        EXPECT_FALSE(network.isShowing());
        EXPECT_FALSE(network.finishShowing()) << "nothing left to answer";
        EXPECT_FALSE(network.closeShowing());
        events.clear();
    }
}

TEST_F(LocalAdNetworkTest, AnAnswerBeforeTheNextFrameStillOpensFirst) {
    auto ad = loadedAd();
    ad->show();
    // The opening event is still waiting for the next frame here, so the answer has to raise it
    // first and cancel the waiting one; otherwise the step below would add a fourth event.
    EXPECT_TRUE(network.finishShowing());
    EXPECT_EQ(events, (Events{"opening", "earned reward", "closed"}));
    engine.step();
    EXPECT_EQ(events.size(), 3u) << "opening is not raised twice";
}

TEST_F(LocalAdNetworkTest, CountdownRunsOnUnscaledTimeFromFiveSeconds) {
    auto ad = loadedAd();
    EXPECT_DOUBLE_EQ(network.secondsLeft(), 0.0) << "nothing showing";
    // A game paused by a zero time scale must not freeze the countdown.
    engine.time().setTimeScale(0.0f);
    ad->show();
    EXPECT_NEAR(network.secondsLeft(), LocalAdNetwork::kVideoSeconds, 1e-9);
    // 120 frames of 1/60 second take 2 seconds off. The wider tolerance leaves room for rounding
    // in the summed frame times.
    engine.runFrames(120);
    EXPECT_NEAR(network.secondsLeft(), LocalAdNetwork::kVideoSeconds - 2.0, 1e-3);
    // After 720 frames, 12 seconds in all, the value rests at exactly zero and does not go
    // negative.
    engine.runFrames(600);
    EXPECT_DOUBLE_EQ(network.secondsLeft(), 0.0);
}

TEST_F(LocalAdNetworkTest, FailNextShowFailsOneShowAfterOpening) {
    // The flag has no effect on loading: the advert below still loads, and show() is what uses the
    // flag up.
    network.setFailNextShow(true);
    auto first = loadedAd();
    first->show();
    EXPECT_FALSE(network.failNextShow()) << "used up by this show";
    EXPECT_FALSE(network.isShowing());
    EXPECT_TRUE(events.empty());
    engine.step();
    EXPECT_EQ(events, (Events{"opening", "failed to show"}));

    events.clear();
    auto second = loadedAd();
    second->show();
    engine.step();
    EXPECT_EQ(events, Events{"opening"}) << "the next show plays";
    EXPECT_TRUE(network.isShowing());
}

TEST_F(LocalAdNetworkTest, AnAdvertNotLoadedOrASecondShowFailsWithoutOpening) {
    auto notLoaded = recordedAd();
    // A refused show reports just the failure, whereas the forced failure in the test above opens
    // first.
    notLoaded->show();
    engine.step();
    EXPECT_EQ(events, Events{"failed to show"});

    auto playing = loadedAd();
    auto another = loadedAd();
    playing->show();
    engine.step();
    events.clear();
    another->show();
    engine.step();
    EXPECT_EQ(events, Events{"failed to show"});
    EXPECT_TRUE(another->isLoaded()) << "the refused advert is not used up";
}

TEST_F(LocalAdNetworkTest, TheAdvertOnScreenReportsEvenAfterItsOwnerDropsIt) {
    auto ad = loadedAd();
    ad->show();
    // Unlike a load in progress, a show outlives its owner's pointer: the network must be able to
    // reach the advert's callbacks until it is answered.
    ad.reset();
    EXPECT_TRUE(network.finishShowing());
    EXPECT_EQ(events, (Events{"opening", "earned reward", "closed"}));
}

TEST_F(LocalAdNetworkTest, ConsentIsRecordedPerNetworkAndSetting) {
    network.setConsent("a", {{"x", true}, {"y", false}});
    network.setConsent("b", {{"x", true}});
    EXPECT_EQ(network.consent("a", "x"), true);
    // A recorded refusal differs from no record: an optional holding false equals false, while an
    // empty one does not.
    EXPECT_EQ(network.consent("a", "y"), false);
    EXPECT_EQ(network.consent("b", "x"), true);
    EXPECT_EQ(network.consent("b", "y"), std::nullopt);
    EXPECT_EQ(network.consent("c", "x"), std::nullopt);
}

}  // namespace
