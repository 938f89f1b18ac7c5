// The loading screen: 5 seconds of game time, then the battle scene, requested once.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "state/SharedNames.h"
#include "frontend/LoadingController.h"
#include "FrontendFixture.h"

using com::FarrowTK::LoadingController;
namespace names = com::FarrowTK::SharedNames;

namespace {

// Steps the loading screen frame by frame and watches when it asks for the battle. startLoading()
// builds the engine, registers a battle scene that counts its builds and opens the loading scene.
// The controller takes game time off fakeTimer in its per-frame step, and the scene itself changes
// at the end of a frame.
struct LoadingRun {
    std::unique_ptr<engine::Engine> engine;
    LoadingController* controller = nullptr;
    int battleLoads = 0;
};

// The loading scene with a stand-in battle scene that only counts how often it is built.
std::unique_ptr<LoadingRun> startLoading() {
    auto run = std::make_unique<LoadingRun>();
    run->engine = frontend_test::makeGameEngine(nullptr);
    // The scene callback keeps this pointer. The run lives on the heap, so its address stays the
    // same when it is returned.
    LoadingRun* raw = run.get();
    run->engine->registerScene(std::string(names::kBattleScene), [raw](engine::Engine&) { ++raw->battleLoads; });
    run->engine->loadSceneNow(std::string(names::kLoadingScene));
    run->controller = run->engine->find("LoadingController")->getComponent<LoadingController>();
    return run;
}

}  // namespace

TEST(LoadingController, OpensTheBattleAfterFiveSecondsOfGameTime) {
    auto run = startLoading();
    engine::Engine& engine = *run->engine;
    ASSERT_NE(run->controller, nullptr);
    EXPECT_FLOAT_EQ(run->controller->fakeTimer, LoadingController::kCountdownSeconds)
        << "started as the scene is built";
    engine.step();
    EXPECT_FLOAT_EQ(run->controller->fakeTimer, LoadingController::kCountdownSeconds - engine::Engine::kFixedFrame)
        << "the per-frame step counts from the scene's first frame";

    engine.runFrames(298);
    EXPECT_EQ(engine.activeSceneName(), names::kLoadingScene) << "4.98 s counted";
    // 299 frames have run. Repeated float subtraction can reach zero slightly early or late, so
    // the exact frame is left open.
    engine.runUntil([&] { return engine.activeSceneName() == names::kBattleScene; }, 5);
    EXPECT_EQ(engine.activeSceneName(), names::kBattleScene);
    EXPECT_EQ(run->battleLoads, 1);
    EXPECT_LE(engine.time().frameCount(), 302);
    engine.quit();
}

TEST(LoadingController, TheCountdownStandsStillWhileTheGameClockIsStopped) {
    auto run = startLoading();
    engine::Engine& engine = *run->engine;
    engine.time().setTimeScale(0.0f);
    // At normal speed these frames would last 10 seconds, twice the countdown.
    engine.runFrames(600);
    EXPECT_EQ(engine.activeSceneName(), names::kLoadingScene);
    EXPECT_FLOAT_EQ(run->controller->fakeTimer, LoadingController::kCountdownSeconds);
    engine.quit();
}

TEST(LoadingController, TheBattleIsRequestedOnceThoughTheStepKeepsRunning) {
    auto run = startLoading();
    engine::Engine& engine = *run->engine;
    engine.step();
    LoadingController& controller = *run->controller;
    // Less than one frame's time, so the next step crosses zero.
    controller.fakeTimer = 0.001f;
    controller.MyUpdate();
    EXPECT_EQ(engine.pendingSceneName(), names::kBattleScene);
    // The request puts the timer far above zero, so later steps in the same frame cannot cross it
    // again.
    EXPECT_GT(controller.fakeTimer, 90000.0f);
    for (int i = 0; i < 100; ++i) controller.MyUpdate();  // the rest of the frame's steps, were there any
    EXPECT_GT(controller.fakeTimer, 90000.0f) << "no second request";
    engine.step();
    EXPECT_EQ(run->battleLoads, 1);
    engine.quit();
}
