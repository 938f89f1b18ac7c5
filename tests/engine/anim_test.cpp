// Animators: states played by name, parameters, controller swaps, update modes, and the clip
// events that reach the animated object as named messages.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

using engine::AnimationClip;
using engine::AnimationEvent;
using engine::Animator;
using engine::AnimatorController;
using engine::Engine;
using engine::GameObject;

namespace {

// One log entry. The defaulted comparison lets a test compare a whole log with its expected list,
// which checks order, frame and count together.
struct Fired {
    std::int64_t frame;
    std::string name;
    friend bool operator==(const Fired&, const Fired&) = default;
};

// GoogleTest finds this operator through the argument's namespace and uses it to print readable
// entries when two logs differ.
std::ostream& operator<<(std::ostream& out, const Fired& fired) {
    return out << "{frame " << fired.frame << ", " << fired.name << "}";
}

// Handles the named events, logs them with the frame they arrive in, and runs an optional
// reaction (play the next attack, deactivate the object, ...).
class EventLog : public engine::Component {
public:
    // Registers one handler for each listed name. The log is held by reference and must outlive
    // the component, so the tests declare it before their Engine, which is then destroyed first.
    EventLog(std::vector<Fired>& log, const std::vector<std::string>& names,
             std::map<std::string, std::function<void()>> reactions = {})
        : log_(log), reactions_(std::move(reactions)) {
        for (const std::string& name : names) {
            onMessage(name, [this, name] {
                // Logged before the reaction runs, so an event whose reaction deactivates or
                // destroys the object still leaves its entry.
                log_.push_back({engine().time().frameCount(), name});
                // Looked up when the event arrives rather than at registration, so a test can add
                // reactions after the component exists.
                auto it = reactions_.find(name);
                // The last statement of the handler: the reaction may destroy this component, and
                // none of its members are read afterwards.
                if (it != reactions_.end()) it->second();
            });
        }
    }
    // Returned by reference so tests can set a reaction that needs objects created after this
    // component, such as the Animator.
    std::map<std::string, std::function<void()>>& reactions() { return reactions_; }

private:
    std::vector<Fired>& log_;
    std::map<std::string, std::function<void()>> reactions_;
};

// The events may be listed in any time order; the cases below pass them unsorted and expect them
// sorted by time. Clips are const and shared, so many animators can play the same one.
std::shared_ptr<const AnimationClip> clip(const std::string& name, float length, bool loop,
                                          std::vector<AnimationEvent> events = {}) {
    return std::make_shared<AnimationClip>(name, length, loop, std::move(events));
}

// Lists the names an EventLog has to handle for a clip. The clips passed here use each name once,
// so no name is registered twice.
std::vector<std::string> eventNames(const AnimationClip& c) {
    std::vector<std::string> names;
    for (const auto& e : c.events()) names.push_back(e.functionName);
    return names;
}

}  // namespace

// Frames run at 1/60 s: an event at time t arrives in the first frame whose step reaches t.
TEST(Animation, EventsFireInTheFrameThatReachesTheirTime) {
    struct Case {
        const char* what;
        std::shared_ptr<const AnimationClip> played;
        int frames;
        std::vector<Fired> expected;
    };
    // An event at time t belongs to frame t * 60 rounded up, and one at 0 to frame 1: 0.25 s gives
    // 15, and 0.26 s gives 15.6 and so 16. The burst's three events at 6.12, 6.24 and 6.36 frames
    // all fall in frame 7. The 0.5 s loop ends at frame 30, where the end event comes before the
    // next pass's start event. A frame holds 3.33 passes of a 0.005 s clip, hence three flaps.
    const std::vector<Case> cases = {
        {"start, middle and the very end of a clip; each once",
         clip("Attack", 1.0f, false, {{1.0f, "End"}, {0.0f, "Start"}, {0.25f, "Quarter"}}),
         120,
         {{1, "Start"}, {15, "Quarter"}, {60, "End"}}},
        {"an event between two frames arrives in the later one",
         clip("Attack", 1.0f, false, {{0.26f, "Late"}}),
         30,
         {{16, "Late"}}},
        {"several events in one step arrive in time order",
         clip("Burst", 1.0f, false, {{0.106f, "C"}, {0.102f, "A"}, {0.104f, "B"}}),
         30,
         {{7, "A"}, {7, "B"}, {7, "C"}}},
        {"a looping clip fires its events at every pass, start and end included",
         clip("Walk", 0.5f, true, {{0.0f, "LoopStart"}, {0.5f, "LoopEnd"}, {0.25f, "Step"}}),
         61,
         {{1, "LoopStart"},
          {15, "Step"},
          {30, "LoopEnd"},
          {30, "LoopStart"},
          {45, "Step"},
          {60, "LoopEnd"},
          {60, "LoopStart"}}},
        {"a loop shorter than a frame fires every pass it makes in that frame",
         clip("Flutter", 0.005f, true, {{0.005f, "Flap"}}),
         1,
         {{1, "Flap"}, {1, "Flap"}, {1, "Flap"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Fired> log;
        // A fresh Engine for each case starts the frame count over, so the expected frames count
        // from 1.
        Engine engine;
        auto controller = std::make_shared<AnimatorController>();
        controller->addState(c.played).setDefaultState(c.played->name());
        GameObject* unit = engine.createObject("unit");
        unit->addComponent<EventLog>(log, eventNames(*c.played));
        unit->addComponent<Animator>(controller);
        engine.runFrames(c.frames);
        EXPECT_EQ(log, c.expected);
    }
}

TEST(Animation, EventsSwitchedOffFireNothingWhileTheClipRunsOn) {
    std::vector<Fired> log;
    Engine engine;
    auto controller = std::make_shared<AnimatorController>();
    // The second argument of addState names the state to enter when a clip that does not loop
    // reaches its end.
    controller->addState(clip("Death", 0.5f, false, {{0.25f, "Mid"}, {0.5f, "End"}}), "Dead")
        .addState(clip("Dead", 1.0f, true, {{0.0f, "Lying"}}))
        .setDefaultState("Death");
    GameObject* unit = engine.createObject("unit");
    unit->addComponent<EventLog>(log, std::vector<std::string>{"Mid", "End", "Lying"});
    auto* animator = unit->addComponent<Animator>(controller);
    // Set before the first frame runs, so not even an event at the start of a clip could slip
    // through.
    animator->fireEvents = false;
    engine.runFrames(20);
    // 20 frames are a third of a second, already past the event at 0.25 s, so the time advances
    // although nothing was sent.
    EXPECT_NEAR(animator->stateTime(), 20.0f / 60.0f, 1e-5f);
    // 120 frames in all make 2 s: the first clip ends at 0.5 s and the looping one then passes its
    // own event more than once, still in silence.
    engine.runFrames(100);
    EXPECT_EQ(animator->currentStateName(), "Dead") << "the next state still follows the clip's end";
    EXPECT_TRUE(log.empty());
}

TEST(Animation, UnscaledAnimatorsRunOnWhileTheGameIsFrozen) {
    std::vector<Fired> log;
    Engine engine;
    auto controller = std::make_shared<AnimatorController>();
    controller->addState(clip("Happy", 1.0f, true, {{0.5f, "Cheer"}})).setDefaultState("Happy");
    GameObject* dancer = engine.createObject("dancer");
    dancer->addComponent<EventLog>(log, std::vector<std::string>{"Cheer"});
    auto* dancing = dancer->addComponent<Animator>(controller);
    dancing->setUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    GameObject* frozen = engine.createObject("frozen");
    // Both objects write to the same log, so a single entry after the frozen frames proves that
    // just one of them ran.
    frozen->addComponent<EventLog>(log, std::vector<std::string>{"Cheer"});
    auto* still = frozen->addComponent<Animator>(controller);

    engine.time().setTimeScale(0.0f);
    // 30 frames of unscaled time are 0.5 s, half of the one-second clip and exactly its event's
    // time. Scaled time adds zero for each of them.
    engine.runFrames(30);
    EXPECT_NEAR(dancing->normalizedTime(), 0.5f, 1e-5f);
    EXPECT_EQ(still->stateTime(), 0.0f);
    EXPECT_EQ(log, (std::vector<Fired>{{30, "Cheer"}}));

    engine.time().setTimeScale(2.0f);
    // 15 frames at double scale are 0.5 s for the normal animator, which starts from 0. The
    // unscaled one adds 0.25 s to its 0.5.
    engine.runFrames(15);
    EXPECT_NEAR(still->normalizedTime(), 0.5f, 1e-5f) << "normal animators follow the time scale";
    EXPECT_NEAR(dancing->normalizedTime(), 0.75f, 1e-5f) << "unscaled ones ignore it";
}

TEST(Animation, PlayFromAnEventHandlerStartsTheNewStateCleanly) {
    std::vector<Fired> log;
    Engine engine;
    auto controller = std::make_shared<AnimatorController>();
    // Two events share the time 0.5 so that the first one's handler can change the state while the
    // second is still due in the same step.
    controller
        ->addState(clip("Attack", 0.5f, false,
                        {{0.0f, "Swing"}, {0.25f, "Strike"}, {0.5f, "AttackEnded"}, {0.5f, "AfterEnd"}}))
        .addState(clip("Reload", 0.25f, false, {{0.0f, "ReloadStart"}}))
        .setDefaultState("Attack");
    GameObject* unit = engine.createObject("unit");
    auto* events = unit->addComponent<EventLog>(
        log, std::vector<std::string>{"Swing", "Strike", "AttackEnded", "AfterEnd", "ReloadStart"});
    auto* animator = unit->addComponent<Animator>(controller);
    int attacks = 0;
    // The counter goes up at each end: the first replays the attack (1 < 2) and the second enters
    // the reload. Replaying the state that is already current has to restart it from 0.
    events->reactions()["AttackEnded"] = [&] { animator->play(++attacks < 2 ? "Attack" : "Reload", 0); };

    engine.runFrames(62);
    // The replay is entered in frame 30 at time 0, so its events come at 30 + 1, 30 + 15 and 30 +
    // 30. The reload is entered in frame 60 and starts in 61. "AfterEnd" never appears, because
    // each play() drops what was left of the old clip.
    EXPECT_EQ(log, (std::vector<Fired>{{1, "Swing"},
                                       {15, "Strike"},
                                       {30, "AttackEnded"},
                                       {31, "Swing"},
                                       {45, "Strike"},
                                       {60, "AttackEnded"},
                                       {61, "ReloadStart"}}))
        << "the rest of the old clip's events are dropped; the new clip's first event waits a frame";
    EXPECT_EQ(animator->currentStateName(), "Reload");
}

TEST(Animation, AHandlerThatDeactivatesOrDestroysItsObjectStopsTheRest) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
        std::vector<Fired> log;
        Engine engine;
        auto controller = std::make_shared<AnimatorController>();
        // "A" and "B" are due in the same step, frame 6, and "C" in frame 30. This covers both the
        // rest of the current step and the steps after it.
        controller->addState(clip("Burst", 1.0f, false, {{0.1f, "A"}, {0.1f, "B"}, {0.5f, "C"}}))
            .setDefaultState("Burst");
        GameObject* unit = engine.createObject("unit");
        auto* events = unit->addComponent<EventLog>(log, std::vector<std::string>{"A", "B", "C"});
        unit->addComponent<Animator>(controller);
        // Runs inside the animator's own step, so the animator has to notice after each event that
        // its object is gone or inactive before it sends the next.
        events->reactions()["A"] = [&] { destroy ? engine.destroy(unit) : unit->setActive(false); };
        engine.runFrames(60);
        EXPECT_EQ(log, (std::vector<Fired>{{6, "A"}}));
    }
}

// An event handler that replaces the scene mid-step: the old scene's animators that come later
// are not stepped, the new scene's start on the next frame.
TEST(Animation, ASceneReplacedByAnEventHandlerStopsTheOldAnimatorsAtOnce) {
    std::vector<Fired> log;
    Engine engine;
    auto controller = std::make_shared<AnimatorController>();
    // The clip does not loop, so an animator that is stepped fires once, and each log entry stands
    // for one animator that started.
    controller->addState(clip("Shot", 1.0f, false, {{0.0f, "Go"}})).setDefaultState("Shot");
    auto animated = [&](const std::string& name, std::function<void()> reaction) {
        GameObject* unit = engine.createObject(name);
        unit->addComponent<EventLog>(log, std::vector<std::string>{"Go"})->reactions()["Go"] = std::move(reaction);
        unit->addComponent<Animator>(controller);
    };
    std::vector<std::string> reached;
    engine.registerScene("one", [&](Engine&) {
        animated("first", [&] {
            reached.push_back("first");
            // The scene is replaced while the step is still going through its animators, so the
            // entries that follow belong to objects that no longer exist.
            engine.loadSceneNow("two");
        });
        animated("second", [&] { reached.push_back("second"); });
    });
    engine.registerScene("two", [&](Engine&) { animated("third", [&] { reached.push_back("third"); }); });
    engine.loadSceneNow("one");
    engine.runFrames(3);
    // "first" runs in frame 1 and loads the new scene. "second" was due later in that frame and is
    // skipped; "third" is not stepped in the frame it was built in and fires in frame 2.
    EXPECT_EQ(reached, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(log, (std::vector<Fired>{{1, "Go"}, {2, "Go"}}));
}

TEST(Animation, ControllerSwapKeepsMatchingParametersAndEntersTheDefaultState) {
    Engine engine;
    // The two controllers share "idle type" and "move" and each has one parameter of its own, so
    // the swap shows what is kept, what is dropped and what is new.
    auto initial = std::make_shared<AnimatorController>("pre-start");
    initial->addState(clip("Initial", 1.0f, true)).setDefaultState("Initial");
    initial->addInteger("idle type").addBool("move").addInteger("pre-start only", 4);
    auto main = std::make_shared<AnimatorController>("main");
    main->addState(clip("Idle", 1.0f, true)).addState(clip("Walk", 0.8f, true)).setDefaultState("Idle");
    main->addInteger("idle type").addBool("move").addInteger("combo", 7);

    GameObject* unit = engine.createObject("unit");
    auto* animator = unit->addComponent<Animator>(initial);
    EXPECT_EQ(animator->currentStateName(), "Initial");
    animator->setInteger("idle type", 2);
    animator->setBool("move", true);
    animator->setInteger("pre-start only", 9);
    animator->setBool("idle type", false);  // wrong kind: ignored
    animator->setInteger("undeclared", 5);  // unknown: ignored
    EXPECT_EQ(animator->getInteger("idle type"), 2);
    EXPECT_EQ(animator->getInteger("undeclared"), 0);
    // Moves the state time away from 0, so the 0 expected after the swap proves a restart.
    engine.runFrames(20);

    animator->setRuntimeAnimatorController(main);
    EXPECT_EQ(animator->runtimeAnimatorController(), main);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_EQ(animator->stateTime(), 0.0f);
    EXPECT_EQ(animator->getInteger("idle type"), 2);
    EXPECT_TRUE(animator->getBool("move"));
    EXPECT_EQ(animator->getInteger("combo"), 7) << "new parameters take their defaults";
    // Neither the 9 that was set nor the old default of 4 survives; a name the controller does not
    // know reads as 0.
    EXPECT_EQ(animator->getInteger("pre-start only"), 0) << "parameters the new controller lacks are gone";
    animator->play("Walk");
    EXPECT_EQ(animator->currentStateName(), "Walk");
    EXPECT_FALSE(animator->hasState("Initial"));
}

TEST(Animation, PlayIgnoresUnknownStatesAndLayers) {
    Engine engine;
    auto controller = std::make_shared<AnimatorController>();
    controller->addState(clip("Walk", 1.0f, true)).addState(clip("Attack", 0.5f, false)).setDefaultState("Walk");
    GameObject* unit = engine.createObject("unit");
    auto* animator = unit->addComponent<Animator>(controller);
    // 15 frames put the one-second walk at 0.25, a position that an unwanted restart would reset
    // to 0.
    engine.runFrames(15);

    animator->play("Dance");
    // The state exists, but layer 1 does not, so the call has to be ignored as a whole.
    animator->play("Attack", 1);
    EXPECT_EQ(animator->currentStateName(), "Walk");
    EXPECT_NEAR(animator->normalizedTime(), 0.25f, 1e-5f) << "an ignored play() does not restart anything";

    // The third argument is a fraction of the clip and not seconds: 0.5 of a 0.5 s clip is 0.25 s.
    animator->play("Attack", 0, 0.5f);
    EXPECT_EQ(animator->currentStateName(), "Attack");
    EXPECT_FLOAT_EQ(animator->stateTime(), 0.25f);
    // Layer -1 is accepted like layer 0. Of 2.25 passes the two whole ones are dropped.
    animator->play("Walk", -1, 2.25f);
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.25f) << "a looping state takes the fraction";

    // An animator without a controller must put up with play() and a step, and reports an empty
    // state name and a null clip.
    Animator* bare = engine.createObject("bare")->addComponent<Animator>();
    bare->play("Walk");
    engine.step();
    EXPECT_EQ(bare->currentStateName(), "");
    EXPECT_EQ(bare->currentClip(), nullptr);
}

TEST(Animation, NonLoopingClipsHoldTheirLastFrameOrMoveToTheNextState) {
    std::vector<Fired> log;
    Engine engine;
    auto controller = std::make_shared<AnimatorController>();
    // Covers the ways a clip can end: a next state, a loop, no next state, and a next state that
    // does not exist.
    controller->addState(clip("Scream", 0.5f, false, {{0.5f, "ScreamEnd"}}), "Run")
        .addState(clip("Run", 0.4f, true, {{0.0f, "Stride"}}))
        .addState(clip("Reload", 0.25f, false, {{0.25f, "ReloadEnd"}}))
        .addState(clip("Broken", 0.25f, false), "NoSuchState")
        .setDefaultState("Scream");
    GameObject* unit = engine.createObject("unit");
    unit->addComponent<EventLog>(log, std::vector<std::string>{"ScreamEnd", "Stride", "ReloadEnd"});
    auto* animator = unit->addComponent<Animator>(controller);

    // 30 frames reach the end of the 0.5 s clip exactly. The next state is entered in that same
    // frame at time 0, and its first event waits for frame 31.
    engine.runFrames(30);
    EXPECT_EQ(animator->currentStateName(), "Run");
    EXPECT_EQ(animator->stateTime(), 0.0f);
    engine.step();
    EXPECT_EQ(log, (std::vector<Fired>{{30, "ScreamEnd"}, {31, "Stride"}}));

    log.clear();
    animator->play("Reload");
    // Played after frame 31, the 0.25 s clip ends 15 frames later, in frame 46. The other 45
    // frames must not send the end event again.
    engine.runFrames(60);
    EXPECT_EQ(animator->currentStateName(), "Reload");
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 1.0f);
    EXPECT_EQ(log, (std::vector<Fired>{{46, "ReloadEnd"}})) << "a held clip does not repeat its end event";

    animator->play("Broken");
    engine.runFrames(30);
    EXPECT_EQ(animator->currentStateName(), "Broken") << "an unknown next state holds the last frame";
}

TEST(Animation, AClipHoldingItsLastFrameRunsAgainAfterEveryChange) {
    std::vector<Fired> log;
    Engine engine;
    auto controller = std::make_shared<AnimatorController>();
    controller->addState(clip("Reload", 0.25f, false, {{0.0f, "ReloadStart"}, {0.25f, "ReloadEnd"}}))
        .addState(clip("Run", 0.4f, true, {{0.0f, "Stride"}}))
        .setDefaultState("Reload");
    GameObject* unit = engine.createObject("unit");
    unit->addComponent<EventLog>(log, std::vector<std::string>{"ReloadStart", "ReloadEnd", "Stride"});
    auto* animator = unit->addComponent<Animator>(controller);
    // Exact comparisons on purpose: a held clip has to stand on its length itself, without
    // overshooting by part of a frame.
    const auto expectHeld = [&](const char* when) {
        EXPECT_EQ(animator->currentStateName(), "Reload") << when;
        EXPECT_EQ(animator->stateTime(), 0.25f) << when;
        EXPECT_EQ(animator->normalizedTime(), 1.0f) << when;
    };

    engine.runFrames(40);
    expectHeld("after its first pass");
    animator->play("Reload");
    engine.runFrames(30);
    expectHeld("played again");
    // Entering at the end skips the start event, so the log gets a "ReloadEnd" in frame 71 without
    // a "ReloadStart" before it.
    animator->play("Reload", 0, 1.0f);  // entered at its end: the end event is due once more
    engine.runFrames(10);
    expectHeld("entered at its end");
    engine.time().setTimeScale(0.5f);  // frames of another length
    engine.runFrames(10);
    expectHeld("slower frames");
    engine.time().setTimeScale(1.0f);
    // The speed changes while the clip is held, and the object is switched off and on again.
    // Neither may move the clip from its end or make its end event fire again.
    animator->setSpeed(2.0f);
    unit->setActive(false);
    engine.runFrames(2);
    unit->setActive(true);
    engine.runFrames(3);
    expectHeld("switched off and on");
    animator->play("Run");
    engine.step();
    // The frames add up as 40, 70, 80, 90, 92 and 95. The first replay starts in 41 and ends in 40
    // + 15 = 55, the entry at the end fires in 71, and "Run" begins in 96.
    EXPECT_EQ(log, (std::vector<Fired>{{1, "ReloadStart"},
                                       {15, "ReloadEnd"},
                                       {41, "ReloadStart"},
                                       {55, "ReloadEnd"},
                                       {71, "ReloadEnd"},
                                       {96, "Stride"}}));
}

TEST(Animation, AnimatorsStepInCreationOrder) {
    std::vector<Fired> log;
    Engine engine;
    auto controller = std::make_shared<AnimatorController>();
    controller->addState(clip("Shot", 1.0f, false, {{0.0f, "Fire"}})).setDefaultState("Shot");
    std::vector<std::string> order;
    auto make = [&](const std::string& name) {
        GameObject* unit = engine.createObject(name);
        auto* events = unit->addComponent<EventLog>(log, std::vector<std::string>{"Fire"});
        events->reactions()["Fire"] = [&order, name] { order.push_back(name); };
        return unit;
    };
    // Both parts of "first" are created before "second", but its animator wakes later. A list kept
    // in order of waking would therefore step them the wrong way round.
    GameObject* first = make("first");
    first->setActive(false);
    first->addComponent<Animator>(controller);  // wakes only when activated, after "second"
    make("second")->addComponent<Animator>(controller);
    engine.step();
    first->setActive(true);
    // Both clips are restarted so that both have their event at time 0 due in the next step;
    // "second" already fired its own in the step above.
    for (Animator* animator : {first->getComponent<Animator>(), engine.find("second")->getComponent<Animator>()}) {
        animator->play("Shot");
    }
    order.clear();
    engine.step();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

// Animators switched off leave the steps and come back at their place in creation order; one
// switched on again by an event handler during a step is stepped in it when the step has not
// reached its place yet, and from the next frame on when it has.
TEST(Animation, SwitchedOffAnimatorsComeBackAtTheirPlace) {
    std::vector<Fired> log;
    Engine engine;
    auto controller = std::make_shared<AnimatorController>();
    controller->addState(clip("Shot", 1.0f, false, {{0.0f, "Fire"}})).setDefaultState("Shot");
    std::string order;
    std::map<std::string, Animator*> animators;
    // Reactions for a single frame: the handler takes one out before it runs, so it does not run
    // again in later frames.
    std::map<std::string, std::function<void()>> onFire;
    for (const std::string name : {"a", "b", "c"}) {
        GameObject* unit = engine.createObject(name);
        unit->addComponent<EventLog>(log, std::vector<std::string>{"Fire"})->reactions()["Fire"] = [&, name] {
            order += name;
            // std::exchange empties the entry and hands over the old function, so the reaction
            // runs from its own copy even if it changes the map.
            if (auto reaction = std::exchange(onFire[name], nullptr)) reaction();
        };
        animators[name] = unit->addComponent<Animator>(controller);
    }
    // Runs one frame and compares the letters of the animators that fired. `before` makes its
    // change between frames; a change in the middle of the step goes through onFire instead.
    const auto frame = [&](const char* what, const std::function<void()>& before, const char* fired) {
        SCOPED_TRACE(what);
        before();
        // The animators that are switched off are restarted too. One that comes back during the
        // step then has its event due at once, and its letter shows whether the step still reached
        // it.
        for (auto& [name, animator] : animators) animator->play("Shot");
        order.clear();
        engine.step();
        EXPECT_EQ(order, fired);
    };
    frame(
        "all on", [] {}, "abc");
    frame(
        "b disabled", [&] { animators["b"]->setEnabled(false); }, "ac");
    frame(
        "b stays off", [] {}, "ac");
    // The step is at "a" when "b" comes back, so the place of "b" is still ahead and it fires in
    // this frame.
    frame(
        "a's event enables b, ahead of the step", [&] { onFire["a"] = [&] { animators["b"]->setEnabled(true); }; },
        "abc");
    frame(
        "a's object switched off", [&] { animators["a"]->gameObject().setActive(false); }, "bc");
    // The step is at "c" when "a" comes back, so the place of "a" has been passed. It sits this
    // frame out and fires in the next one, first in the order.
    frame(
        "c's event switches a's object on, behind the step",
        [&] { onFire["c"] = [&] { animators["a"]->gameObject().setActive(true); }; }, "bc");
    frame(
        "a back in its place", [] {}, "abc");
}

TEST(Animation, SpeedScalesTheClipAndDisabledAnimatorsStandStill) {
    Engine engine;
    auto controller = std::make_shared<AnimatorController>();
    controller->addState(clip("Walk", 2.0f, true)).setDefaultState("Walk");
    GameObject* unit = engine.createObject("unit");
    auto* animator = unit->addComponent<Animator>(controller);
    animator->setSpeed(1.5f);
    // 20 frames at 1.5 times the speed are 20 / 60 * 1.5 = 0.5 s.
    engine.runFrames(20);
    EXPECT_NEAR(animator->stateTime(), 0.5f, 1e-5f);
    animator->setEnabled(false);
    engine.runFrames(20);
    // Running on would have brought it to 1.0 s.
    EXPECT_NEAR(animator->stateTime(), 0.5f, 1e-5f);
}

// Every way of switching an animator off stops it at the next step, even the ones that send no
// OnDisable (a move under an inactive parent, a disable while its object is inactive); switched
// on again through OnEnable, it goes on from where it stood.
TEST(Animation, AnimatorsSwitchedOffByAnyRouteStandStill) {
    struct Case {
        const char* name;
        // Gets the inactive object as well, for the case that moves the unit under it.
        std::function<void(Animator&, GameObject& parkedUnder)> switchOff;
        std::function<void(Animator&)> switchOn;  // null: it stays off
    };
    const std::vector<Case> cases = {
        {"disabled", [](Animator& a, GameObject&) { a.setEnabled(false); }, [](Animator& a) { a.setEnabled(true); }},
        {"object deactivated", [](Animator& a, GameObject&) { a.gameObject().setActive(false); },
         [](Animator& a) { a.gameObject().setActive(true); }},
        {"moved under an inactive parent",
         [](Animator& a, GameObject& parked) { a.transform().setParent(&parked.transform()); }, nullptr},
        {"disabled while its object is inactive",
         [](Animator& a, GameObject&) {
             // The order matters: the component is disabled while the object is inactive already,
             // so no OnDisable marks the change. The object is then active again with its animator
             // still disabled.
             a.gameObject().setActive(false);
             a.setEnabled(false);
             a.gameObject().setActive(true);
         },
         [](Animator& a) { a.setEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        auto controller = std::make_shared<AnimatorController>();
        // A long clip, so the time does not wrap and can be compared directly.
        controller->addState(clip("Walk", 10.0f, true)).setDefaultState("Walk");
        GameObject* parked = engine.createObject("parked");
        parked->setActive(false);
        auto* animator = engine.createObject("unit")->addComponent<Animator>(controller);
        engine.runFrames(6);
        const float before = animator->stateTime();
        EXPECT_NEAR(before, 0.1f, 1e-5f);
        c.switchOff(*animator, *parked);
        engine.runFrames(6);
        // Exact equality, since not even one frame's time may be added while the animator is off.
        EXPECT_EQ(animator->stateTime(), before);
        if (!c.switchOn) continue;
        c.switchOn(*animator);
        engine.runFrames(6);
        // 0.1 s from before and 0.1 s from after the break. The six frames spent switched off are
        // not made up for, which would give 0.3.
        EXPECT_NEAR(animator->stateTime(), 0.2f, 1e-5f);
    }
}

// The system leaves quiet steps out and sums them later: whenever the time is read (every frame,
// now and then, or from another animator's event handler in the middle of a step, before and after
// the step has passed the animator read), it is the sum of every step's time one by one, across
// changes of the frame time (a frozen game among them) and of the speed.
TEST(Animation, TimeReadAtAnyMomentIsTheSumOfEveryStep) {
    Engine engine;
    auto controller = std::make_shared<AnimatorController>();
    // The clip is longer than the whole run, so it does not wrap. Its two events are the moments
    // when the marker's handler reads the other animators in the middle of a step.
    controller->addState(clip("Walk", 100.0f, true, {{0.5f, "Mark"}, {1.5f, "Mark"}})).setDefaultState("Walk");
    auto animated = [&](const char* name) { return engine.createObject(name)->addComponent<Animator>(controller); };
    // Creation order sets the step order, which fixes who has been stepped when the marker's
    // handler runs.
    Animator* before = animated("before");  // stepped ahead of the marker in every step
    Animator* marker = animated("marker");
    Animator* everyFrame = animated("every frame");
    Animator* seldom = animated("seldom");
    Animator* after = animated("after");
    std::vector<std::pair<float, float>> readByHandler;
    std::vector<Fired> log;
    marker->gameObject().addComponent<EventLog>(log, std::vector<std::string>{"Mark"})->reactions()["Mark"] = [&] {
        // Reading must give the right time without disturbing later sums, as the same animators
        // are read again at the end.
        readByHandler.emplace_back(before->stateTime(), after->stateTime());
    };

    // Summed in double and turned into float just for the comparison. The checks are exact, so the
    // animator's own sum must match this one to the last float digit.
    double expected = 0.0;      // every step's time, one by one
    double expectedLate = 0.0;  // `seldom` is slowed down halfway
    std::vector<std::pair<double, double>> expectedByHandler;
    for (int frame = 1; frame <= 150; ++frame) {
        // Frames 1 to 39 run at full scale, 40 to 89 at half, 90 to 99 frozen and 100 to 150 at
        // double. That makes 0.65 + 0.4167 + 0 + 1.7, about 2.77 s.
        const float scale = frame < 40 ? 1.0f : frame < 90 ? 0.5f : frame < 100 ? 0.0f : 2.0f;
        engine.time().setTimeScale(scale);
        // Set before the step of frame 70, so that frame already counts at 0.75. The time from
        // before the change must keep the old speed, even if it has not been summed yet.
        if (frame == 70) seldom->setSpeed(0.75f);
        const double delta = static_cast<double>(Engine::kFixedFrame * scale);
        const double previous = expected;
        expected += delta;
        expectedLate += delta * (frame >= 70 ? 0.75 : 1.0);
        // True in the frame whose step reaches an event, when the marker's handler runs. `before`
        // has had this step by then and shows the new sum; `after` has not and still shows the
        // previous one.
        if ((previous < 0.5 && expected >= 0.5) || (previous < 1.5 && expected >= 1.5)) {
            expectedByHandler.emplace_back(expected, previous);
        }
        engine.step();
        ASSERT_EQ(everyFrame->stateTime(), static_cast<float>(expected)) << "frame " << frame;
        // Reads at frames 37, 74, 111 and 148, so several changes of scale and the change of speed
        // fall between two reads.
        if (frame % 37 == 0) {
            ASSERT_EQ(seldom->stateTime(), static_cast<float>(expectedLate)) << "frame " << frame;
        }
    }
    EXPECT_EQ(seldom->stateTime(), static_cast<float>(expectedLate));
    // Until here `after` was read just twice, from the handler, so this sum covers long stretches
    // in one go.
    EXPECT_EQ(after->stateTime(), static_cast<float>(expected));
    ASSERT_EQ(readByHandler.size(), 2u);
    for (std::size_t i = 0; i < readByHandler.size(); ++i) {
        EXPECT_EQ(readByHandler[i].first, static_cast<float>(expectedByHandler[i].first)) << "passed by the step";
        EXPECT_EQ(readByHandler[i].second, static_cast<float>(expectedByHandler[i].second)) << "not reached yet";
    }
}
