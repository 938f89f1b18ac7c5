// The battle bar of the battle scene: what it counts, and its speed and pause buttons, which
// drive the engine's time-scale control as the window's keys do.

#include <gtest/gtest.h>

#include "battle/BattleBar.h"
#include "battle/GameController.h"
#include "content/ContentCatalog.h"
#include "engine/core/Engine.h"
#include "engine/core/TimeScaleControl.h"
#include "engine/ui/UISystem.h"
#include "state/GameMgr.h"

using com::FarrowTK::BattleBar;
using com::FarrowTK::GameController;
using com::FarrowTK::GameMgr;

namespace {

// Each test gets its own engine with the game scene loaded for stage 1_1 and three foot soldiers,
// advanced two frames so the bar's labels are filled before the first check.
class BattleBarTest : public testing::Test {
protected:
    // The manager's stage and unit counts are set before the scene loads, and its object is marked
    // to survive the load, so the battle starts from these values. The total and the per-kind
    // count are both 3 to agree.
    BattleBarTest() {
        content::registerGameContent(engine);
        GameMgr& manager = GameMgr::Instance();
        manager.startGameMgr();
        engine.dontDestroyOnLoad(&manager.gameObject());
        manager.currStage = "1_1";
        manager.noPlayerUnits = 3;
        manager.noStickFootSoldier = 3;
        engine.loadSceneNow("5_SCENE_Game");
        controller = engine.findWithTag("GameController")->getComponent<GameController>();
        engine.runFrames(2);
    }
    ~BattleBarTest() override { engine.quit(); }

    // A missing label reads as "(none)", so a comparison fails with a readable value instead of
    // dereferencing an empty optional.
    std::string label(const std::string& name) { return ui().labelText(name).value_or("(none)"); }
    engine::UISystem& ui() { return engine.system<engine::UISystem>(); }

    engine::Engine engine{1};
    GameController* controller = nullptr;
};

}  // namespace

TEST(BattleBarText, ShowsTheBattlesTimeInMinutesAndSeconds) {
    EXPECT_EQ(BattleBar::battleTimeText(0.0f), "0:00");
    // Fractions are cut, not rounded: 59.9 stays at 0:59. Minutes do not roll over into hours, so
    // 3600.5 seconds reads 60:00.
    EXPECT_EQ(BattleBar::battleTimeText(59.9f), "0:59");
    EXPECT_EQ(BattleBar::battleTimeText(65.0f), "1:05");
    EXPECT_EQ(BattleBar::battleTimeText(3600.5f), "60:00");
}

TEST_F(BattleBarTest, CountsBothArmiesAndTheTimeUntilTheBattleIsDecided) {
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(ui().isViewVisible("viewBattleBar"));
    EXPECT_EQ(label("text_SoldiersLeft"), "3");
    EXPECT_EQ(label("text_ZombiesLeft"), std::to_string(controller->noEnemyUnits));
    EXPECT_EQ(label("text_BattleTime"), "0:00");
    // The wait is capped at 1200 frames, 20 seconds at 60 frames a second, so a battle that does
    // not start fails here instead of hanging.
    ASSERT_TRUE(engine.runUntil([&] { return !controller->gameStart; }, 60 * 20));
    engine.runFrames(60 * 5);
    ASSERT_FALSE(controller->getGameCompleted());
    // Refreshed every frame (the frame's own step of the clock shows on the next).
    EXPECT_EQ(label("text_BattleTime"), BattleBar::battleTimeText(controller->gameTime - engine.time().deltaTime()));
    // Together with the next check this puts the clock between one and nine seconds after five
    // seconds of frames.
    EXPECT_EQ(label("text_BattleTime").substr(0, 3), "0:0");
    EXPECT_NE(label("text_BattleTime"), "0:00");
    // The expected text comes from the controller rather than a fixed 2, because the seconds
    // already fought may have cost units too.
    controller->minusPlayerUnits(1);
    engine.runFrames(1);
    EXPECT_EQ(label("text_SoldiersLeft"), std::to_string(controller->noPlayerUnits));
    // Removing all that are left decides the battle, and one more frame lets the bar react.
    controller->minusPlayerUnits(controller->noPlayerUnits);
    engine.runFrames(1);
    EXPECT_FALSE(ui().isViewVisible("viewBattleBar")) << "the bar gives way to the result";
}

TEST_F(BattleBarTest, SpeedButtonsMultiplyTheGamesClockAndPauseStopsItUntilContinue) {
    ASSERT_TRUE(engine.runUntil([&] { return !controller->gameStart; }, 60 * 20));
    auto& speed = engine.system<engine::TimeScaleControl>();
    // Measures how far the scaled game clock moves over a number of frames. At speed 4, 60 frames
    // of 1/60 second give 4.0.
    const auto clockAfter = [&](int frames) {
        const double before = engine.time().time();
        engine.runFrames(frames);
        return engine.time().time() - before;
    };
    EXPECT_EQ(ui().press("setBattleSpeed", std::string("4")), engine::UISystem::PressResult::Clicked);
    EXPECT_FLOAT_EQ(speed.speed(), 4.0f);
    EXPECT_NEAR(clockAfter(60), 4.0, 1e-3);
    EXPECT_EQ(engine.time().timeScale(), 1.0f) << "the game's own scale is left as it was";
    ASSERT_EQ(ui().press("setBattleSpeed", std::string("2")), engine::UISystem::PressResult::Clicked);
    EXPECT_NEAR(clockAfter(60), 2.0, 1e-3);
    EXPECT_TRUE(ui().isViewVisible("viewBattleBar"));

    ASSERT_EQ(ui().press("showViewPause"), engine::UISystem::PressResult::Clicked);
    EXPECT_TRUE(speed.paused());
    EXPECT_TRUE(ui().isViewVisible("viewPause"));
    const auto frames = engine.time().frameCount();
    EXPECT_EQ(clockAfter(120), 0.0);
    EXPECT_EQ(engine.time().frameCount(), frames) << "a pause runs no frames";
    ASSERT_EQ(ui().press("hideViewPause"), engine::UISystem::PressResult::Clicked);
    EXPECT_FALSE(speed.paused());
    // The speed of 2 chosen before the pause is still in force after it.
    EXPECT_NEAR(clockAfter(60), 2.0, 1e-3);
    EXPECT_FALSE(ui().isViewVisible("viewPause"));
    // The key's pause taken back by the key closes nothing that was not open; the panel follows it.
    speed.togglePause();
    // Both toggles fall before the next frame, so the panel sees only the unpaused result.
    speed.togglePause();
    engine.runFrames(1);
    EXPECT_FALSE(ui().isViewVisible("viewPause"));
    speed.setSpeed(1.0f);
}
