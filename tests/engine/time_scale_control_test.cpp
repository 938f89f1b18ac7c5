#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/TimeScaleControl.h"

namespace {

using engine::Time;
using engine::TimeScaleControl;

// The speed multiplies the game's scale of 1 for the frame and is taken back afterwards.
TEST(TimeScaleControl, SpeedsUpTheGameClockOnlyWhileTheGameRunsAtOne) {
    TimeScaleControl control;
    control.setSpeedIndex(3);
    EXPECT_FLOAT_EQ(control.speed(), 4.0f);
    Time time;
    control.beforeFrame(time);
    time.beginFrame(0.1f);
    EXPECT_FLOAT_EQ(time.deltaTime(), 0.4f);
    EXPECT_FLOAT_EQ(time.unscaledDeltaTime(), 0.1f);
    control.afterFrame(time);
    EXPECT_FLOAT_EQ(time.timeScale(), 1.0f);
}

// A countdown's stop (scale 0) stays a stop, and a scale the game sets during the frame stays.
TEST(TimeScaleControl, NeverOverridesTheGamesOwnScale) {
    const struct {
        float before;     // the game's scale when the frame starts
        float setInside;  // what the game sets during the frame (negative: nothing)
        float during;     // the scale the frame runs at
        float after;
    } cases[] = {
        {0.0f, -1.0f, 0.0f, 0.0f},  // stopped: left stopped
        {0.5f, -1.0f, 0.5f, 0.5f},  // the game's own slow motion: left alone
        {1.0f, 0.0f, 2.0f, 0.0f},   // the game stops the clock mid-frame: the stop stays
        {1.0f, 1.0f, 2.0f, 1.0f},  {1.0f, -1.0f, 2.0f, 1.0f},
    };
    for (const auto& c : cases) {
        TimeScaleControl control;
        control.setSpeedIndex(2);
        Time time;
        time.setTimeScale(c.before);
        control.beforeFrame(time);
        EXPECT_FLOAT_EQ(time.timeScale(), c.during) << c.before << " " << c.setInside;
        if (c.setInside >= 0.0f) time.setTimeScale(c.setInside);
        control.afterFrame(time);
        EXPECT_FLOAT_EQ(time.timeScale(), c.after) << c.before << " " << c.setInside;
    }
}

TEST(TimeScaleControl, StepsThroughTheSpeedsAndPauses) {
    TimeScaleControl control;
    EXPECT_FLOAT_EQ(control.speed(), 1.0f);
    control.slower();
    control.slower();
    EXPECT_FLOAT_EQ(control.speed(), 0.5f);
    for (int i = 0; i < 6; ++i) control.faster();
    EXPECT_FLOAT_EQ(control.speed(), 4.0f);
    EXPECT_FALSE(control.paused());
    control.togglePause();
    EXPECT_TRUE(control.paused());
}

// As the engine's system the control runs around every frame: the keys and the battle bar's
// buttons reach the same speed, and a pause runs no frames at all, headless or in a window.
TEST(TimeScaleControl, AsTheEnginesSystemItSpeedsUpAndPausesItsFrames) {
    engine::Engine engine;
    engine.runFrames(6);
    EXPECT_NEAR(engine.time().time(), 0.1, 1e-6);
    auto& control = engine.system<TimeScaleControl>();
    control.setSpeed(4.0f);
    engine.runFrames(6);
    EXPECT_NEAR(engine.time().time(), 0.5, 1e-5);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);  // taken back after each frame
    control.setSpeed(3.0f);                            // not a speed on offer: left as it was
    EXPECT_FLOAT_EQ(control.speed(), 4.0f);
    control.setPaused(true);
    const auto frames = engine.time().frameCount();
    engine.runFrames(10);
    EXPECT_EQ(engine.time().frameCount(), frames);
    control.setPaused(false);
    control.setSpeed(1.0f);
    engine.runFrames(6);
    EXPECT_NEAR(engine.time().time(), 0.6, 1e-5);
}

}  // namespace
