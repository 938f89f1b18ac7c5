// The routine scheduler: segments and their clocks, waits, handles and binding to objects.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"

using engine::Engine;
using engine::Routine;
using engine::Segment;

namespace {

// Counts once when started and once per frame after that, and never ends by itself. The routine
// holds a reference, so the counter must live as long as the routine may be resumed.
Routine countFrames(int& counter) {
    for (;;) {
        ++counter;
        co_await engine::waitForOneFrame();
    }
}

// The flag is also held by reference; it is set only after the whole wait has passed.
Routine waitThenMark(float seconds, bool& done) {
    co_await engine::waitForSeconds(seconds);
    done = true;
}

}  // namespace

TEST(Scheduler, RunsARoutineAtOnceUpToItsFirstWait) {
    Engine engine;
    int counter = 0;
    auto handle = engine.scheduler().run(countFrames(counter));
    // The count is 1 before any frame has run, because run() carries the routine to its first
    // wait; three frames then make 4.
    EXPECT_EQ(counter, 1);
    EXPECT_TRUE(handle.isRunning());
    engine.runFrames(3);
    EXPECT_EQ(counter, 4);
    // A killed routine is not resumed, so the counter stays at 4 through the next frames.
    engine.scheduler().kill(handle);
    EXPECT_FALSE(handle.isRunning());
    engine.runFrames(3);
    EXPECT_EQ(counter, 4);
}

TEST(Scheduler, WaitsOfSecondsUseTheSegmentsClock) {
    Engine engine;
    engine.time().setTimeScale(0.0f);
    bool gameDone = false, realDone = false;
    engine.scheduler().run(waitThenMark(1.0f, gameDone), Segment::Update);
    engine.scheduler().run(waitThenMark(1.0f, realDone), Segment::RealtimeUpdate);
    // 59 frames fall just short of a second; the two after them pass it with one to spare for
    // rounding.
    engine.runFrames(59);
    EXPECT_FALSE(realDone);
    engine.runFrames(2);
    EXPECT_TRUE(realDone) << "the real-time segment runs while the time scale is 0";
    EXPECT_FALSE(gameDone) << "game-time waits stand still at time scale 0";
    engine.time().setTimeScale(1.0f);
    // None of the 61 frames at time scale 0 counted, so the game-time wait still needs its full
    // second.
    engine.runFrames(61);
    EXPECT_TRUE(gameDone);
}

TEST(Scheduler, WaitUntilTrueAndWaitUntilDone) {
    Engine engine;
    bool flag = false;
    std::vector<std::string> log;
    // The captures of a coroutine lambda live in the lambda object and not in the coroutine, so
    // these lambdas are named locals that outlast their routines.
    auto inner = [&]() -> Routine {
        co_await engine::waitUntilTrue([&] { return flag; });
        log.push_back("flag seen");
    };
    auto outer = [&]() -> Routine {
        co_await engine::waitUntilTrue([] { return true; });  // already true: no wait
        log.push_back("outer started");
        // The inner routine runs up to its own wait inside this call; the handle then lets the
        // outer one wait for its end.
        auto handle = engine::Engine::current().scheduler().run(inner());
        co_await engine::waitUntilDone(handle);
        log.push_back("inner finished");
    };
    engine.scheduler().run(outer());
    EXPECT_EQ(log, (std::vector<std::string>{"outer started"}));
    engine.runFrames(5);
    // Five frames with the flag still false must not move either routine on.
    EXPECT_EQ(log.size(), 1u);
    flag = true;
    // Two frames leave room for the outer routine to notice the end of the inner one a frame
    // later.
    engine.runFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"outer started", "flag seen", "inner finished"}));
}

TEST(Scheduler, SegmentsRunInFrameOrder) {
    Engine engine;
    std::vector<std::string> log;
    auto tagger = [&log](std::string name) -> Routine {
        // Waiting first keeps the name out of the log during run(), so the order seen is that of
        // the frame.
        co_await engine::waitForOneFrame();
        log.push_back(name);
    };
    // Started in the reverse of the expected order, so that order of starting cannot pass for
    // order of segments.
    engine.scheduler().run(tagger("realtime"), Segment::RealtimeUpdate);
    engine.scheduler().run(tagger("late"), Segment::LateUpdate);
    engine.scheduler().run(tagger("update"), Segment::Update);
    engine.addFrameHook(engine::FramePhase::Animation, [&log] { log.push_back("animation"); });
    engine.step();
    EXPECT_EQ(log, (std::vector<std::string>{"update", "animation", "late", "realtime"}));
}

TEST(Scheduler, FrameHooksRunByPhaseInTheOrderAddedAndThoseAddedDuringAPassJoinIt) {
    Engine engine;
    std::vector<std::string> log;
    using engine::FramePhase;
    // Added first yet expected last: the phase decides before the order of adding does.
    engine.addFrameHook(FramePhase::Render, [&log] { log.push_back("render"); });
    engine.addFrameHook(FramePhase::Physics, [&] {
        log.push_back("physics");
        // Hooks are added in the first frame only; in later frames this one logs its name and
        // returns.
        if (engine.time().frameCount() != 1) return;
        // Enough hooks that their list grows while this one runs.
        for (int i = 0; i < 20; ++i)
            engine.addFrameHook(FramePhase::Physics, [&log, i] {
                // Only the last of the 20 writes to the log, which shows that the pass reached the
                // end of the grown list.
                if (i == 19) log.push_back("added physics");
            });
        // The input phase of this frame is already over, so this hook first shows up in the second
        // step.
        engine.addFrameHook(FramePhase::Input, [&log] { log.push_back("added input"); });
        // Reads a capture after the list has grown, so the running hook must still be intact at
        // this point.
        log.push_back("physics after adding");
    });
    engine.addFrameHook(FramePhase::Input, [&log] { log.push_back("input"); });
    engine.step();
    EXPECT_EQ(log, (std::vector<std::string>{"input", "physics", "physics after adding", "added physics", "render"}));
    log.clear();
    engine.step();
    EXPECT_EQ(log, (std::vector<std::string>{"input", "added input", "physics", "added physics", "render"}));
}

TEST(Scheduler, SlowUpdateTicksOnceEveryPeriodOfGameTime) {
    Engine engine;
    engine.scheduler().setSlowUpdatePeriod(2.0f);
    int ticks = 0;
    engine.scheduler().run(countFrames(ticks), Segment::SlowUpdate);
    // Starting the routine already counted once; clearing that leaves only the timed ticks.
    ticks = 0;
    // Ten seconds at a period of two give 5 ticks; the extra frame allows for rounding.
    engine.runFrames(60 * 10 + 1);
    EXPECT_EQ(ticks, 5);
    engine.time().setTimeScale(0.0f);
    engine.runFrames(60 * 10);
    EXPECT_EQ(ticks, 5) << "the tick follows the game clock";
}

TEST(Scheduler, BoundRoutinesEndWhenTheirObjectIsDeactivatedOrDestroyed) {
    Engine engine;
    int a = 0, b = 0, free = 0;
    auto* first = engine.createObject("first");
    auto* second = engine.createObject("second");
    auto ha = engine.scheduler().run(countFrames(a), Segment::Update, first);
    auto hb = engine.scheduler().run(countFrames(b), Segment::LateUpdate, second);
    engine.scheduler().run(countFrames(free));
    // Each counter is now 2: one from the start and one from this step.
    engine.step();
    first->setActive(false);
    engine.destroy(second);
    // The bound routines are due in this step but must end without counting again.
    engine.step();
    EXPECT_FALSE(ha.isRunning());
    EXPECT_FALSE(hb.isRunning());
    // Switching the object on again does not bring its routine back.
    first->setActive(true);
    engine.runFrames(3);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2) << "a routine ends at its next step once its object is being destroyed";
    // The unbound routine missed nothing: 1 at the start and 5 frames make 6.
    EXPECT_EQ(free, 6);
    // The comma expression switches the object off and then passes it on, so it is inactive by the
    // time run() is entered.
    EXPECT_FALSE(engine.scheduler().run(countFrames(a), Segment::Update, (first->setActive(false), first)).isValid())
        << "a routine bound to an inactive object does not start";
}

TEST(Scheduler, ARoutineMayStopItselfAndOthers) {
    Engine engine;
    int other = 0;
    auto victim = engine.scheduler().run(countFrames(other));
    // Filled in after run() returns. The routine waits a frame before using it, so by then the
    // handle is set.
    engine::RoutineHandle self;
    int steps = 0;
    auto killer = [&]() -> Routine {
        for (;;) {
            co_await engine::waitForOneFrame();
            ++steps;
            engine::Engine::current().scheduler().kill(victim);
            // The routine kills itself while running: it carries on to its next wait and is not
            // resumed, so the step count stays at 1 over three frames.
            engine::Engine::current().scheduler().kill(self);
        }
    };
    self = engine.scheduler().run(killer());
    engine.runFrames(3);
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(self.isRunning());
    EXPECT_FALSE(victim.isRunning());
}

TEST(Scheduler, AFailingRoutineEndsAndIsReported) {
    Engine engine;
    auto failing = []() -> Routine {
        // The wait moves the exception out of run() and into the step whose error output is
        // captured.
        co_await engine::waitForOneFrame();
        throw std::runtime_error("webRequest download error: offline");
    };
    auto handle = engine.scheduler().run(failing());
    testing::internal::CaptureStderr();
    // The exception must not leave step(); it ends the routine, and its message goes to the error
    // stream.
    engine.step();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(handle.isRunning());
    EXPECT_NE(err.find("webRequest download error: offline"), std::string::npos);
}
