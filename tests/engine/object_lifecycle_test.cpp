// Scene objects, components and their notifications, messages, templates and scene changes.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"

using engine::Engine;
using engine::GameObject;

namespace {

// Records every notification it receives into a shared log, prefixed with its label.
class Recorder : public engine::Component {
public:
    // The handlers are registered in the constructor, so they are there before any notification.
    // The log is kept by reference and must outlive the component. "Add" reads its argument as an
    // int, so a sender must pass one: 7 sent to label "x" is logged as "x:Add7".
    Recorder(std::vector<std::string>& log, std::string label) : log_(log), label_(std::move(label)) {
        onMessage("Ping", [this] { log_.push_back(label_ + ":Ping"); });
        onMessage("Add", [this](const engine::MessageArg& arg) {
            log_.push_back(label_ + ":Add" + std::to_string(std::get<int>(arg)));
        });
    }
    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    void Update() override { note("Update"); }
    void LateUpdate() override { note("LateUpdate"); }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }
    void OnApplicationQuit() override { note("Quit"); }

private:
    void note(const char* what) { log_.push_back(label_ + ":" + what); }
    std::vector<std::string>& log_;
    std::string label_;
};

// Finds its sibling when woken: a template's components must all exist by then.
class SiblingFinder : public engine::Component {
public:
    // The result is taken once, in Awake, and kept. If components were woken one by one as they
    // are added, a finder added before its Recorder would keep false.
    void Awake() override { sawSibling = gameObject().getComponent<Recorder>() != nullptr; }
    bool sawSibling = false;
};

}  // namespace

TEST(ObjectLifecycle, NotificationsFollowTheEngineOrder) {
    std::vector<std::string> log;  // outlives the engine, whose teardown still notifies
    Engine engine;
    GameObject* object = engine.createObject("unit");
    object->addComponent<Recorder>(log, "a");
    // Both notifications come from within addComponent, before any frame has run. Start waits for
    // the first step.
    EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));

    engine.step();
    engine.step();
    // Two frames, but a single Start, ahead of the first Update.
    EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate", "a:Update",
                                             "a:LateUpdate"}));
    log.clear();
    engine.destroy(object);
    EXPECT_TRUE(log.empty()) << "destruction completes at the end of the frame";
    // The reference is made after destroy() and still holds, because the object lives until the
    // frame ends.
    engine::Ref<GameObject> ref(object);
    EXPECT_TRUE(ref);
    engine.step();
    // An object marked for destruction still gets its Update and LateUpdate in that frame.
    // OnDisable and OnDestroy follow once those passes are over.
    EXPECT_EQ(log, (std::vector<std::string>{"a:Update", "a:LateUpdate", "a:OnDisable", "a:OnDestroy"}));
    EXPECT_FALSE(ref) << "a reference goes empty once its object is gone";
}

TEST(ObjectLifecycle, InactiveObjectsWakeWhenFirstActivated) {
    std::vector<std::string> log;  // outlives the engine, whose teardown still notifies
    Engine engine;
    GameObject* parent = engine.createObject("parent");
    GameObject* child = engine.createObject("child", parent);
    // The parent goes off before the component is added, so Awake is held back as well as OnEnable
    // and the log stays empty.
    parent->setActive(false);
    child->addComponent<Recorder>(log, "c");
    engine.step();
    EXPECT_TRUE(log.empty());
    // activeSelf is the child's own switch, which nobody has touched. activeInHierarchy also takes
    // the parent's into account.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());

    parent->setActive(true);
    engine.step();
    EXPECT_EQ(log, (std::vector<std::string>{"c:Awake", "c:OnEnable", "c:Start", "c:Update", "c:LateUpdate"}));
    log.clear();
    parent->setActive(false);
    // OnDisable comes at once from setActive: no frame is stepped between the clear and this
    // check.
    EXPECT_EQ(log, (std::vector<std::string>{"c:OnDisable"}));
    EXPECT_EQ(child->sendMessage("Ping"), 0) << "messages do not reach inactive objects";
}

TEST(ObjectLifecycle, ActiveInHierarchyFollowsEveryAncestorThroughActivationAndReParenting) {
    Engine engine;
    GameObject* root = engine.createObject("root");
    GameObject* middle = engine.createObject("middle", root);
    GameObject* leaf = engine.createObject("leaf", middle);
    GameObject* other = engine.createObject("other");
    // One change to the hierarchy and the state expected after it. The steps build on each other,
    // so moving or removing one changes what the later ones must expect.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool middleActive, leafActive;
    };
    // Switching the leaf off under an inactive root shows no difference at first. It shows in the
    // next step, when the root comes back: middle is active and leaf is not.
    const std::vector<Step> steps = {
        {"root off", [&] { root->setActive(false); }, false, false},
        {"leaf off under an inactive root", [&] { leaf->setActive(false); }, false, false},
        {"root on: the leaf stays off", [&] { root->setActive(true); }, true, false},
        {"leaf on", [&] { leaf->setActive(true); }, true, true},
        {"other off", [&] { other->setActive(false); }, true, true},
        {"middle moved under the inactive other", [&] { middle->transform().setParent(&other->transform()); }, false,
         false},
        {"middle moved to the top", [&] { middle->transform().setParent(nullptr); }, true, true},
        {"middle back under the root", [&] { middle->transform().setParent(&root->transform()); }, true, true},
        {"middle off", [&] { middle->setActive(false); }, false, false},
        {"middle on", [&] { middle->setActive(true); }, true, true},
    };
    // Both objects are checked after each change, with no frame stepped, so the hierarchy state
    // has to be right as soon as the call returns.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(middle->activeInHierarchy(), step.middleActive);
        EXPECT_EQ(leaf->activeInHierarchy(), step.leafActive);
    }
}

// Notes, when enabled, whether the deepest object of its hierarchy is active.
class LeafWatcher : public engine::Component {
public:
    // Holds a reference to the caller's pointer and not a copy, because the leaf is created after
    // this component.
    explicit LeafWatcher(GameObject*& leaf) : leaf_(leaf) {}
    // The first call comes from addComponent, while the pointer is still null, hence the check.
    // Later calls overwrite the result, so it tells about the latest activation.
    void OnEnable() override { sawLeafActive = leaf_ && leaf_->activeInHierarchy(); }
    bool sawLeafActive = false;

private:
    GameObject*& leaf_;
};

TEST(ObjectLifecycle, NotificationsOfAnActivationSeeTheWholeHierarchyActive) {
    Engine engine;
    GameObject* leaf = nullptr;
    GameObject* root = engine.createObject("root");
    auto* watcher = root->addComponent<LeafWatcher>(leaf);
    // The inner call runs first: middle is created under root, then leaf under middle.
    leaf = engine.createObject("leaf", engine.createObject("middle", root));
    root->setActive(false);
    // This second OnEnable replaces the false left by the first. The watcher sits on the root, so
    // it would see an inactive leaf if notifications went out while the activation was still on
    // its way down.
    root->setActive(true);
    EXPECT_TRUE(watcher->sawLeafActive);
}

// Per-frame work of one kind only. The count outlives the component, to be read once it is gone.
class UpdateCounter : public engine::Component {
public:
    void Update() override { ++*calls; }
    // A caller copies this pointer before the component is destroyed. The count then stays
    // readable, while the component pointer itself no longer is.
    std::shared_ptr<int> calls = std::make_shared<int>(0);
};
class LateUpdateCounter : public engine::Component {
public:
    void LateUpdate() override { ++*calls; }
    std::shared_ptr<int> calls = std::make_shared<int>(0);
};

TEST(ObjectLifecycle, ComponentsWithOneKindOfPerFrameWorkGetItEveryFrame) {
    Engine engine;
    GameObject* object = engine.createObject("o");
    auto* early = object->addComponent<UpdateCounter>();
    auto* late = object->addComponent<LateUpdateCounter>();
    engine.runFrames(3);
    GameObject* second = engine.createObject("p");
    // The two kinds are added in the opposite order to the first object, so neither order of
    // adding is favoured.
    auto* lateSecond = second->addComponent<LateUpdateCounter>();
    auto* earlySecond = second->addComponent<UpdateCounter>();
    // The first object misses the next two frames, which run for the second object alone.
    object->setActive(false);
    engine.runFrames(2);
    object->setActive(true);
    // These copies must be taken before the step that completes the destruction, since earlySecond
    // and lateSecond point to nothing afterwards.
    const std::shared_ptr<int> earlySecondCalls = earlySecond->calls, lateSecondCalls = lateSecond->calls;
    engine.destroy(second);
    engine.runFrames(2);
    // The first object runs for 3 frames, misses 2 and runs for 2 more: 5 calls. The second runs
    // for 2 frames and then for the one in which it is destroyed: 3 calls.
    EXPECT_EQ(*early->calls, 5);
    EXPECT_EQ(*late->calls, 5);
    EXPECT_EQ(*earlySecondCalls, 3);
    EXPECT_EQ(*lateSecondCalls, 3);
}

// Writes its label into a frame log at Update and LateUpdate, and runs a change once at its next
// Update when given one.
class FrameLogger : public engine::Component {
public:
    FrameLogger(std::string& log, std::string label) : log_(log), label_(std::move(label)) {}
    void Update() override {
        log_ += label_;
        // The change is moved out of the member before it runs, so it runs once, and a change that
        // sets a new one does not have it wiped afterwards.
        if (auto change = std::exchange(onNextUpdate, nullptr)) change();
    }
    // The apostrophe tells the late pass from the early one: "aba'b'" means both Updates came
    // before both LateUpdates.
    void LateUpdate() override { log_ += label_ + "'"; }
    std::function<void()> onNextUpdate;

private:
    std::string& log_;
    std::string label_;
};

namespace {

// One frame of a table-driven test: what is done before it, and the calls it must log.
struct LoggedFrame {
    const char* what;
    std::function<void()> before;
    const char* calls;
};

// Runs the rows in order on one engine, so a row starts from the state the previous one left. The
// log is cleared after `before` and not ahead of it, so anything logged while preparing, even by a
// whole extra step, is not compared.
void expectFrames(Engine& engine, std::string& log, const std::vector<LoggedFrame>& frames) {
    for (const LoggedFrame& frame : frames) {
        SCOPED_TRACE(frame.what);
        frame.before();
        log.clear();
        engine.step();
        EXPECT_EQ(log, frame.calls);
    }
}

}  // namespace

// Components switched off leave the per-frame calls and come back at their place in start order;
// one switched back on during a pass is called in it when the pass has not reached its place yet.
TEST(ObjectLifecycle, PerFrameCallsKeepStartOrderThroughSwitchingOffAndOn) {
    std::string log;
    Engine engine;
    GameObject* inactiveParent = engine.createObject("shelf");
    inactiveParent->setActive(false);
    GameObject* a = engine.createObject("a");
    GameObject* b = engine.createObject("b");
    GameObject* c = engine.createObject("c");
    // The components are added in the order a, b, c, which is the start order the expected strings
    // rely on.
    a->addComponent<FrameLogger>(log, "a");
    auto* lb = b->addComponent<FrameLogger>(log, "b");
    c->addComponent<FrameLogger>(log, "c");
    const std::vector<LoggedFrame> frames = {
        {"all on", [] {}, "abca'b'c'"},
        {"a and c off",
         [&] {
             a->setActive(false);
             c->setActive(false);
         },
         "bb'"},
        {"still off", [] {}, "bb'"},
        {"c, then a, on again",
         [&] {
             // c comes back before a, yet the frame logs a first: the place comes from the start
             // order and not from the order of switching on.
             c->setActive(true);
             a->setActive(true);
         },
         "abca'b'c'"},
        {"a and c off again",
         [&] {
             a->setActive(false);
             c->setActive(false);
         },
         "bb'"},
        {"b switches a (passed) and c (ahead) on during the pass",
         [&] {
             // The change runs inside b's Update. The pass has gone by a's place, so a misses this
             // Update, while c is still ahead and gets its own: "bc". The late pass has not begun,
             // so all three appear in it: "a'b'c'".
             lb->onNextUpdate = [&] {
                 a->setActive(true);
                 c->setActive(true);
             };
         },
         "bca'b'c'"},
        {"a back in its place", [] {}, "abca'b'c'"},
        {"b disabled", [&] { lb->setEnabled(false); }, "aca'c'"},
        {"b enabled", [&] { lb->setEnabled(true); }, "abca'b'c'"},
        {"a moved under an inactive parent", [&] { a->transform().setParent(&inactiveParent->transform()); }, "bcb'c'"},
        {"a moved back to the top", [&] { a->transform().setParent(nullptr); }, "abca'b'c'"},
        {"b destroyed: called in its last frame", [&] { engine.destroy(b); }, "abca'b'c'"},
        {"b gone", [] {}, "aca'c'"},
    };
    expectFrames(engine, log, frames);
}

// Leaves the per-frame calls while it dozes (its Update would do nothing), and logs otherwise.
class Dozer : public engine::Component {
public:
    Dozer(std::string& log, std::string label) : log_(log), label_(std::move(label)) {}
    // The component is still called once after it is told to doze. That call takes it out of the
    // pass and logs nothing, so the log looks the same as if it had left at once.
    void Update() override {
        if (dozing_) {
            suspendUpdate();
            return;
        }
        log_ += label_;
        // As in FrameLogger, the member is emptied before the change runs, so the change happens
        // once.
        if (auto change = std::exchange(onNextUpdate, nullptr)) change();
    }
    // The two directions work differently. Going to sleep just sets the flag and lets the next
    // Update suspend itself, while waking resumes at once, which lets a component still ahead in
    // the current pass be called in it.
    void setDozing(bool dozing) {
        dozing_ = dozing;
        if (!dozing) resumeUpdate();
    }
    std::function<void()> onNextUpdate;

private:
    std::string& log_;
    std::string label_;
    bool dozing_ = false;
};

// A component that suspends its Update comes back at its place in start order when resumed, within
// the pass under way when the pass has not reached its place yet, and not while its object is off.
TEST(ObjectLifecycle, SuspendedUpdatesResumeAtTheirPlace) {
    std::string log;
    Engine engine;
    auto* a = engine.createObject("a")->addComponent<Dozer>(log, "a");
    auto* b = engine.createObject("b")->addComponent<Dozer>(log, "b");
    auto* c = engine.createObject("c")->addComponent<Dozer>(log, "c");
    const std::vector<LoggedFrame> frames = {
        {"all awake", [] {}, "abc"},
        {"a and c doze",
         [&] {
             a->setDozing(true);
             c->setDozing(true);
         },
         "b"},
        {"still dozing", [] {}, "b"},
        {"b wakes a (passed) and c (ahead) during the pass",
         [&] {
             // b's Update wakes both. a's place has passed, so it waits for the next frame, and
             // c's has not: "bc".
             b->onNextUpdate = [&] {
                 a->setDozing(false);
                 c->setDozing(false);
             };
         },
         "bc"},
        {"a back in its place", [] {}, "abc"},
        {"b dozes, its object is switched off, then it is woken",
         [&] {
             b->setDozing(true);
             // This extra step lets b's Update run while dozing and suspend itself. Without it b
             // would only have its flag set, and the resume below would have nothing to undo.
             // Whatever it logs is cleared before the row's own frame.
             engine.step();
             b->gameObject().setActive(false);
             // Resuming while the object is off must not bring b back into the calls: the row
             // expects "ac". The next row shows that the resume was kept, since switching the
             // object on is enough to give "abc".
             b->setDozing(false);
         },
         "ac"},
        {"b's object on again", [&] { b->gameObject().setActive(true); }, "abc"},
    };
    expectFrames(engine, log, frames);
}

namespace {

// A timer that fires once `limit` seconds of game time have passed and starts again, in two
// forms: one called every frame, and one that leaves out the frames that cannot fire.
struct Firing {
    std::int64_t frame;
    float sum;
    // The sums are compared as exact floats, with no tolerance, so both timers must add the same
    // frame lengths in the same order.
    bool operator==(const Firing&) const = default;
};

// One body serves both forms, and `if constexpr` leaves the skipping calls out of the plain one.
// The timing rule is therefore shared, and a difference in the results can only come from the
// skipping.
template <bool Skips>
class IntervalTimer : public engine::Component {
public:
    static constexpr float kLimit = 0.25f;

    void Update() override {
        // Brings the sum up to date with the frames left out. It has to come before this frame's
        // own length is added, because float sums depend on the order of the additions.
        if constexpr (Skips) addSkippedFrames(sum_);
        // Counts the calls really made and not the frames gone by, which is how the test measures
        // what was saved.
        ++calls;
        const float frame = engine().time().deltaTime();
        sum_ += frame;
        if (sum_ >= limit) {
            // The sum is recorded before it is reset, so the overshoot past the limit is compared
            // too.
            fired.push_back({engine().time().frameCount(), sum_});
            sum_ = 0.0f;
        }
        // Must come last, when the sum is the one the next round continues from: zero after a
        // firing, the running total otherwise. The condition is the same test as above and reads
        // `limit` through the component, not from a copy.
        if constexpr (Skips) skipUpdatesUntilDue(sum_, frame, [this](float sum) { return sum >= limit; });
    }
    // Skipping is ended before the sum is cleared, so the new round starts from zero and is not
    // held to a wait worked out from the old sum.
    void restart() {
        if constexpr (Skips) stopSkipping();
        sum_ = 0.0f;
    }
    std::vector<Firing> fired;
    int calls = 0;
    float limit = kLimit;  // read at every Update

private:
    float sum_ = 0.0f;
};

class UpdateHook : public engine::Component {
public:
    void Update() override {
        // Unlike a FrameLogger's change, the hook stays and runs in each Update until someone
        // clears it.
        if (hook) hook();
    }
    std::function<void()> hook;
};

}  // namespace

// A component may leave out the frames in which its timer cannot fire: it fires at the same frames
// with the same sums as one called every frame, through changes of the frame length, a stopped
// clock, switching off and on (also from other components, before and after its place in the
// frame), restarts, and a limit changed between rounds.
TEST(ObjectLifecycle, SkippedUpdatesCountEveryFrameLeftOut) {
    Engine engine;
    // The order of creation matters here: this hook runs ahead of the timers in a frame, and the
    // `after` hook runs behind them.
    auto* before = engine.createObject("before")->addComponent<UpdateHook>();
    GameObject* timers = engine.createObject("timers");
    auto* plain = timers->addComponent<IntervalTimer<false>>();
    auto* skipping = timers->addComponent<IntervalTimer<true>>();
    auto* after = engine.createObject("after")->addComponent<UpdateHook>();
    GameObject* inactiveParent = engine.createObject("inactive parent");
    inactiveParent->setActive(false);
    // Both timers get the same treatment at the same moment, so the plain one stays a valid
    // reference for the skipping one.
    const auto restartBoth = [&] {
        plain->restart();
        skipping->restart();
    };
    const auto setEnabled = [&](bool on) {
        plain->setEnabled(on);
        skipping->setEnabled(on);
    };

    // The frame number is that of the loop below, and the change is made just before that frame is
    // stepped.
    struct Change {
        int frame;
        std::function<void()> what;
    };
    // The rows must stay sorted by frame, because the loop waits for the next one and a row out of
    // order would block those behind it. The hooks set for 150 and 163 switch the timers off
    // within the frame, before and after their own turn. They are cleared one frame later, since a
    // hook would otherwise go on disabling them.
    const std::vector<Change> changes = {
        {90, [&] { timers->setActive(false); }},
        {97, [&] { timers->setActive(true); }},
        {110, [&] { setEnabled(false); }},
        {116, [&] { setEnabled(true); }},
        {130, [&] { timers->transform().setParent(&inactiveParent->transform()); }},
        {139, [&] { timers->transform().setParent(nullptr); }},
        {150, [&] { before->hook = [&] { setEnabled(false); }; }},
        {151, [&] { before->hook = nullptr; }},
        {153, [&] { setEnabled(true); }},
        {163, [&] { after->hook = [&] { setEnabled(false); }; }},
        {164, [&] { after->hook = nullptr; }},
        {166, [&] { setEnabled(true); }},
        {170, [&] { before->hook = [&] { restartBoth(); }; }},
        {171, [&] { before->hook = nullptr; }},
        {176, [&] { restartBoth(); }},
        // Rounds from the same start as before, to another limit.
        {200, [&] { plain->limit = skipping->limit = 0.2f; }},
        {240, [&] { plain->limit = skipping->limit = 0.3f; }},
    };
    std::size_t next = 0;
    for (int frame = 0; frame < 320; ++frame) {
        while (next < changes.size() && changes[next].frame == frame) changes[next++].what();
        // Frames 0 to 39 last 1/60 s, 40 to 59 twice that, 60 to 79 nothing at all, and the rest
        // 1/60 s again. A wait worked out from one length has to survive the change to another.
        const float length = frame < 40 ? 1.0f / 60.0f : frame < 60 ? 1.0f / 30.0f : frame < 80 ? 0.0f : 1.0f / 60.0f;
        engine.step(length);
        // Set after frame 180 has run, so from frame 181 on a step of 1/60 s adds 1/120 s of game
        // time.
        if (frame == 180) engine.time().setTimeScale(0.5f);
    }

    // Guards the comparison below, which two empty lists would also pass.
    EXPECT_GE(plain->fired.size(), 8u);
    EXPECT_EQ(skipping->fired, plain->fired);
    // At 1/60 s a round to 0.25 s takes about 15 frames, so leaving out those that cannot fire
    // must bring the calls below a quarter of the plain timer's.
    EXPECT_LT(skipping->calls * 4, plain->calls) << "the frames that cannot fire are left out";
}

TEST(ObjectLifecycle, DisabledComponentsAreAwokenButNeitherStartedNorUpdated) {
    std::vector<std::string> log;  // outlives the engine, whose teardown still notifies
    Engine engine;
    GameObject* object = engine.createObject("o");
    auto* recorder = object->addComponent<Recorder>(log, "r");
    // The component was enabled when added, so Awake and OnEnable have already come. The frame
    // that follows adds neither Start nor Update.
    recorder->setEnabled(false);
    engine.step();
    EXPECT_EQ(log, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:OnDisable"}));
    log.clear();
    recorder->setEnabled(true);
    engine.step();
    // Awake does not come again. Start, held back while the component was off, comes in the first
    // frame after it is enabled.
    EXPECT_EQ(log, (std::vector<std::string>{"r:OnEnable", "r:Start", "r:Update", "r:LateUpdate"}));
}

TEST(ObjectLifecycle, FindByNameAndTagSeesOnlyActiveObjects) {
    Engine engine;
    GameObject* a = engine.createObject("GameController");
    a->setTag("GameController");
    GameObject* b = engine.createObject("unit");
    b->setTag("AI");
    GameObject* c = engine.createObject("unit");
    c->setTag("AI");
    // The object has the same text as name and as tag, and both searches must lead to it.
    EXPECT_EQ(engine.find("GameController"), a);
    EXPECT_EQ(engine.findWithTag("GameController"), a);
    // The matches come in the order of creation: b, then c.
    EXPECT_EQ(engine.findGameObjectsWithTag("AI"), (std::vector<GameObject*>{b, c}));
    b->setActive(false);
    // b keeps its tag but is inactive, so it drops out of the results at once, without a step.
    EXPECT_EQ(engine.findGameObjectsWithTag("AI"), (std::vector<GameObject*>{c}));
    EXPECT_EQ(engine.find("nobody"), nullptr);

    // A tag given later keeps the order of creation; a changed tag, a destroyed object and the
    // untagged are found as they are now.
    GameObject* early = engine.createObject("early");
    GameObject* late = engine.createObject("late");
    late->setTag("AI");
    // late is tagged before early, yet the search below lists early first, because it was created
    // first.
    early->setTag("AI");
    EXPECT_EQ(engine.findGameObjectsWithTag("AI"), (std::vector<GameObject*>{c, early, late}));
    c->setTag("Player");
    engine.destroy(late);
    // The destruction of late completes in this step. The new tag of c needs no step to take
    // effect.
    engine.step();
    EXPECT_EQ(engine.findGameObjectsWithTag("AI"), (std::vector<GameObject*>{early}));
    EXPECT_EQ(engine.findWithTag("Player"), c);
    EXPECT_EQ(engine.findWithTag("AI"), early);
    GameObject* plain = engine.createObject("plain");
    early->setTag("Untagged");
    // plain was never given a tag and is found as "Untagged", together with early, which was given
    // that tag by name.
    EXPECT_EQ(engine.findGameObjectsWithTag("Untagged"), (std::vector<GameObject*>{early, plain}));
    // b still carries "AI" but has been inactive since it was switched off above, so no active
    // object is left with that tag.
    EXPECT_EQ(engine.findWithTag("AI"), nullptr);
}

TEST(ObjectLifecycle, MessagesReachEveryHandlingComponentWithTheirArgument) {
    std::vector<std::string> log;  // outlives the engine, whose teardown still notifies
    Engine engine;
    GameObject* object = engine.createObject("o");
    object->addComponent<Recorder>(log, "x");
    object->addComponent<Recorder>(log, "y");
    // Drops the Awake and OnEnable entries, so the comparison below sees messages alone.
    log.clear();
    // The result is the number of components that handled the message, and 0 means nobody did.
    EXPECT_EQ(object->sendMessage("Ping"), 2);
    EXPECT_EQ(object->sendMessage("Add", 7), 2);
    EXPECT_EQ(object->sendMessage("Unknown"), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"x:Ping", "y:Ping", "x:Add7", "y:Add7"}));
}

// Registers handlers while a message is being delivered.
class Registrar : public engine::Component {
public:
    // The Ping handler changes the very list it was called from: it replaces one handler, adds two
    // and adds a component to the object. Delivery has to cope with that while this lambda is
    // still running.
    explicit Registrar(std::vector<std::string>& log) : log_(log) {
        onMessage("Pong", [this] { log_.push_back("r:Pong"); });
        onMessage("Ping", [this] {
            log_.push_back("r:Ping");
            // Registering a name a second time replaces its handler. After this a "Pong" is
            // answered once, with "r:Pong again".
            onMessage("Pong", [this] { log_.push_back("r:Pong again"); });
            onMessage("Late", [this] { log_.push_back("r:Late"); });
            onMessage("Later", [this] { log_.push_back("r:Later"); });  // the list grows while it runs
            // Each Ping adds one more Recorder, so the object answers Ping with more components
            // from one message to the next.
            gameObject().addComponent<Recorder>(log_, "added");
        });
    }

private:
    std::vector<std::string>& log_;
};

TEST(ObjectLifecycle, HandlersAddedOrReplacedDuringAMessageAnswerTheNextOne) {
    std::vector<std::string> log;
    Engine engine;
    GameObject* object = engine.createObject("o");
    object->addComponent<Registrar>(log);
    object->addComponent<Recorder>(log, "x");
    log.clear();
    // The handler for "Late" does not exist until the first Ping has been handled.
    EXPECT_EQ(object->sendMessage("Late"), 0);
    EXPECT_EQ(object->sendMessage("Pong"), 1);
    EXPECT_EQ(object->sendMessage("Ping"), 2) << "the component added meanwhile is not reached";
    // The new component is woken in the middle of the delivery, between r and x, but has no
    // "added:Ping" of its own here.
    EXPECT_EQ(log, (std::vector<std::string>{"r:Pong", "r:Ping", "added:Awake", "added:OnEnable", "x:Ping"}));
    log.clear();
    EXPECT_EQ(object->sendMessage("Pong"), 1);
    EXPECT_EQ(object->sendMessage("Late"), 1);
    // Sends by identifier and not by text, and must reach the same handler.
    EXPECT_EQ(object->sendMessage(engine::MessageId::of("Later")), 1);
    // The three are the Registrar, x and the Recorder added by the first Ping. The one added by
    // this second Ping is woken but not reached.
    EXPECT_EQ(object->sendMessage("Ping"), 3);
    EXPECT_EQ(log, (std::vector<std::string>{"r:Pong again", "r:Late", "r:Later", "r:Ping", "added:Awake",
                                             "added:OnEnable", "x:Ping", "added:Ping"}));
}

TEST(ObjectLifecycle, MessagesNeitherReachInactiveObjectsNorNameAnythingNew) {
    std::vector<std::string> log;
    Engine engine;
    GameObject* parent = engine.createObject("parent");
    GameObject* child = engine.createObject("child", parent);
    child->addComponent<Recorder>(log, "c");
    log.clear();
    parent->setActive(false);
    // The child's own switch is on. Its inactive parent is enough to keep the message away.
    EXPECT_EQ(child->sendMessage("Ping"), 0);
    parent->setActive(true);
    // Removes the OnDisable and OnEnable entries that switching the parent off and on has left.
    log.clear();
    EXPECT_EQ(child->sendMessage("Ping"), 1);
    EXPECT_EQ(child->sendMessage("NoOneEverSaidThis"), 0);
    EXPECT_FALSE(engine::MessageId::find("NoOneEverSaidThis")) << "sending a name does not keep it";
    // An identifier made by default names no message, so no component answers it.
    EXPECT_EQ(child->sendMessage(engine::MessageId()), 0);
    // Both ways of asking for a known name give the same identifier.
    EXPECT_EQ(engine::MessageId::of("Ping"), engine::MessageId::find("Ping"));
    EXPECT_EQ(log, (std::vector<std::string>{"c:Ping"}));
}

namespace kinds {
// Ball is a Round and a Shape, and Box is a Shape but no Round, so a search for one kind has to
// match derived classes and pass over sibling ones.
class Shape : public engine::Component {};
class Round : public Shape {};
class Ball final : public Round {};
class Box : public Shape {};
// An interface beside Component, and listed before it: the Component part of a Lamp does not start
// where the Lamp does.
class Glows {
public:
    virtual ~Glows() = default;
    int brightness = 5;
};
// Glows is not a Component, so a search for it has to find out at run time that the object behind
// a Component pointer is also a Glows.
class Lamp : public Glows, public engine::Component {};
}  // namespace kinds

TEST(ObjectLifecycle, ComponentSearchesFindEveryComponentOfAKindAndNothingElse) {
    using namespace kinds;
    Engine engine;
    GameObject* a = engine.createObject("a");
    // The order of adding decides which match comes first: box, ball, lamp, round.
    Box* box = a->addComponent<Box>();
    Ball* ball = a->addComponent<Ball>();
    Lamp* lamp = a->addComponent<Lamp>();
    Round* round = a->addComponent<Round>();
    GameObject* b = engine.createObject("b");
    Round* onlyRound = b->addComponent<Round>();
    // Asked twice: the second answer comes from what the first learnt about each class.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(a->getComponent<Shape>(), box);
        // ball is found and not round, because a Ball counts as a Round and was added earlier.
        EXPECT_EQ(a->getComponent<Round>(), ball);
        EXPECT_EQ(a->getComponent<Ball>(), ball);
        EXPECT_EQ(a->getComponent<Lamp>(), lamp);
        // The cast moves the pointer to the Glows part of the lamp, and the search must return
        // that same address. This is an ASSERT because the next line reads through the pointer.
        ASSERT_EQ(a->getComponent<Glows>(), static_cast<Glows*>(lamp));
        // Reads a member through the result, which would give some other value if the pointer had
        // not been adjusted to the Glows part.
        EXPECT_EQ(a->getComponent<Glows>()->brightness, 5);
        EXPECT_EQ(a->getComponents<Round>(), (std::vector<Round*>{ball, round}));
        EXPECT_EQ(a->getComponents<Shape>(), (std::vector<Shape*>{box, ball, round}));
        EXPECT_EQ(b->getComponent<Shape>(), onlyRound);
        // A Round is no Ball: a search matches the class asked for and those derived from it, not
        // its bases.
        EXPECT_EQ(b->getComponent<Ball>(), nullptr);
        EXPECT_EQ(b->getComponent<Box>(), nullptr);
        EXPECT_EQ(b->getComponent<Lamp>(), nullptr);
        EXPECT_EQ(b->getComponent<Glows>(), nullptr);
    }
}

namespace systems {
// The destructors below have no other way to reach the test's log. It must be set before an engine
// with these types is torn down, and the log must still exist then.
std::vector<std::string>* g_log = nullptr;
// The letter is part of the type, so Logged<'a'> and Logged<'b'> are two different systems made
// from one definition.
template <char Name>
struct Logged {
    // A system is built with the engine it belongs to, and the test reads that pointer back to
    // check which one it was.
    explicit Logged(Engine& owner) : engine(&owner) {}
    ~Logged() { g_log->push_back(std::string(1, Name)); }
    Engine* engine;
};
// Its object outlives nothing: it logs when the engine destroys it.
class LogsDestruction : public engine::Component {
public:
    void OnDestroy() override { g_log->push_back("object"); }
};
}  // namespace systems

TEST(ObjectLifecycle, EachEngineHasOneOfEachSystemAndDestroysThemLatestFirstAfterTheObjects) {
    using systems::Logged;
    std::vector<std::string> log;
    systems::g_log = &log;
    {
        // Both engines live in this inner block, so they are torn down before the log is compared.
        // Locals are destroyed in reverse order, so second goes before first.
        Engine first;
        Engine second;
        // findSystem only looks, and gives null for a system that has not been made. system()
        // makes it at the first request and returns the same one from then on.
        EXPECT_EQ(first.findSystem<Logged<'a'>>(), nullptr);
        Logged<'a'>& a = first.system<Logged<'a'>>();
        EXPECT_EQ(&first.system<Logged<'a'>>(), &a);
        EXPECT_EQ(first.findSystem<Logged<'a'>>(), &a);
        EXPECT_EQ(a.engine, &first);
        EXPECT_EQ(second.findSystem<Logged<'a'>>(), nullptr) << "systems belong to one engine";
        EXPECT_EQ(second.system<Logged<'a'>>().engine, &second);
        // c is made before b, so the expected end "b", "c", "a" follows the order of creation
        // reversed. Alphabetical order in either direction would look different.
        first.system<Logged<'c'>>();
        first.system<Logged<'b'>>();
        EXPECT_EQ(second.findSystem<Logged<'b'>>(), nullptr);
        first.createObject("o")->addComponent<systems::LogsDestruction>();
        log.clear();
    }
    // The second engine goes first (its 'a'), then the first's objects and its systems.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "object", "b", "c", "a"}));
    // The log is a local of this test, so the global must not go on pointing to it.
    systems::g_log = nullptr;
}

TEST(ObjectLifecycle, TemplatesAreBuiltWholeBeforeAwakeAtTheirPositionAndRotation) {
    std::vector<std::string> log;  // outlives the engine, whose teardown still notifies
    Engine engine;
    // The builder runs at each instantiate, with the root as its one argument. It keeps the log by
    // reference, so the log has to outlive the recipe's use.
    const engine::Template recipe{"Soldier", [&log](GameObject& root) {
                                      root.setTag("AI");
                                      // The finder is added before the Recorder on purpose: if it
                                      // were woken straight away, it would find no sibling.
                                      auto* finder = root.addComponent<SiblingFinder>();
                                      root.addComponent<Recorder>(log, "t");
                                      // The builder is not handed the engine, so it takes the
                                      // current one to create the child.
                                      engine::Engine::current().createObject("Sensor", &root);
                                      // Still false although the Recorder is there by now: Awake
                                      // has not run while the recipe is building.
                                      EXPECT_FALSE(finder->sawSibling);
                                  }};
    GameObject* unit = engine.instantiate(recipe, {3.0f, 0.0f, -2.0f}, engine::yawDegrees(90.0f));
    EXPECT_EQ(unit->name(), "Soldier");
    EXPECT_TRUE(unit->getComponent<SiblingFinder>()->sawSibling);
    EXPECT_EQ(log, (std::vector<std::string>{"t:Awake", "t:OnEnable"}));
    // A guard for a missing child, which also shows that the object created under the root belongs
    // to the instance.
    ASSERT_NE(unit->transform().find("Sensor"), nullptr);
    EXPECT_NEAR(unit->transform().position().x, 3.0f, 1e-5f);
    const engine::Vec3 forward = unit->transform().forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f) << "a yaw of +90 degrees faces +x";
    EXPECT_NEAR(forward.z, 0.0f, 1e-5f);

    GameObject* second = engine.instantiate(recipe, {}, engine::identityRotation());
    EXPECT_NE(second, unit) << "every instantiation is a fresh object";
}

TEST(ObjectLifecycle, ChildrenFollowTheirParentsTransform) {
    Engine engine;
    GameObject* parent = engine.createObject("rig");
    GameObject* child = engine.createObject("camera", parent);
    // The child sits 2 units ahead of its parent along the parent's own z axis.
    child->transform().setLocalPosition({0.0f, 0.0f, 2.0f});
    parent->transform().setPosition({10.0f, 0.0f, 0.0f});
    parent->transform().setRotation(engine::yawDegrees(90.0f));
    // A yaw of +90 degrees turns the parent's z axis to world +x, so the child's 2 units are added
    // to x: 10 + 2 = 12, and z stays 0.
    EXPECT_NEAR(child->transform().position().x, 12.0f, 1e-5f);
    EXPECT_NEAR(child->transform().position().z, 0.0f, 1e-5f);
    child->transform().setPosition({10.0f, 0.0f, 5.0f});
    // The child is now 5 units from the parent along world +z. In the turned parent that direction
    // is -x, so the local x is -5.
    EXPECT_NEAR(child->transform().localPosition().x, -5.0f, 1e-4f);

    // This log is declared after the engine and is therefore destroyed first. The child that
    // writes to it has to be gone by then, which the destroy and step below see to.
    std::vector<std::string> log;
    child->addComponent<Recorder>(log, "k");
    engine.destroy(parent);
    engine.step();
    EXPECT_EQ(engine.objectCount(), 0u) << "destroying a parent destroys its children";
}

// A child's world position is the parent's world matrix times its local position, to the bit:
// battles repeat only if every path to it rounds alike. Values include zeros of both signs,
// mirroring scales, deep hierarchies, and infinities (which the matrix path turns into NaNs).
TEST(ObjectLifecycle, ChildPositionsMatchTheWorldMatrixBitForBit) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> values{0.0f, -0.0f, 1.0f, -2.5f, 0.1f, 1e-30f, 3.75e6f, -17.125f};
    const std::vector<engine::Quat> rotations{engine::identityRotation(), engine::yawDegrees(90.0f),
                                              engine::yawDegrees(-33.3f), engine::yawDegrees(180.0f),
                                              glm::normalize(engine::Quat(0.3f, -0.5f, 0.7f, 0.1f))};
    // Compares the bit patterns, because == on floats would take 0.0 and -0.0 as equal and a NaN
    // as different from itself.
    const auto bits = [](const engine::Vec3& v) {
        return std::vector<std::uint32_t>{std::bit_cast<std::uint32_t>(v.x), std::bit_cast<std::uint32_t>(v.y),
                                          std::bit_cast<std::uint32_t>(v.z)};
    };
    // A fixed start value makes the sequence the same on each run, so a failing round can be
    // repeated.
    std::uint32_t state = 12345u;
    const auto pick = [&state](std::size_t n) {
        // Unsigned arithmetic wraps around by definition, which this generator relies on. The
        // lowest bits of such a sequence repeat after a short while, so they are shifted out
        // before the remainder is taken.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    const auto value = [&] { return values[pick(values.size())]; };
    Engine engine;
    for (int round = 0; round < 400; ++round) {
        // The depth runs through 2, 3 and 4, so the leaf has a parent in each round.
        const int depth = 2 + round % 3;
        std::vector<GameObject*> chain;
        for (int level = 0; level < depth; ++level) {
            // The first object of a chain has no parent, and the others hang from the one made
            // just before.
            GameObject* object = engine.createObject("level", chain.empty() ? nullptr : chain.back());
            engine::Transform& t = object->transform();
            t.setLocalPosition({value(), value(), value()});
            t.setLocalRotation(rotations[pick(rotations.size())]);
            const bool mirrored = pick(4) == 0;
            // About a third of the levels keep a scale of one. The others are uneven and may have
            // zeros on x or z, with a negative y when mirrored.
            t.setLocalScale(pick(3) == 0 ? engine::Vec3(1.0f)
                                         : engine::Vec3(value(), mirrored ? -1.5f : 2.0f, value()));
            // From round 49 on, every fiftieth round gives the top object an infinite x scale.
            // Infinity times zero is NaN, so the special values travel down the chain to the leaf.
            if (round % 50 == 49 && level == 0) t.setLocalScale({inf, 1.0f, 1.0f});
            if (round < 3) {  // nothing but negative zeros to add: the 4x4 product still ends at +0
                t.setLocalPosition(engine::Vec3(-0.0f));
                t.setLocalRotation(engine::identityRotation());
                t.setLocalScale(engine::Vec3(1.0f));
            }
            chain.push_back(object);
        }
        const engine::Transform& leaf = chain.back()->transform();
        // The reference result, by the full matrix product. The 1 in w makes the matrix add its
        // translation, and the conversion back to three components drops w again.
        const engine::Vec3 expected(leaf.parent()->localToWorld() * glm::vec4(leaf.localPosition(), 1.0f));
        ASSERT_EQ(bits(leaf.position()), bits(expected)) << "round " << round;
        // Destroying the top object takes the whole chain with it, and the step completes that, so
        // chains do not pile up over the 400 rounds.
        engine.destroy(chain.front());
        engine.step();
    }
}

TEST(ObjectLifecycle, SceneLoadsReplaceAllButPersistentObjects) {
    std::vector<std::string> log;  // outlives the engine, whose teardown still notifies
    Engine engine;
    // A scene is a function that fills the engine it is given, and registering it builds nothing
    // yet.
    engine.registerScene("title", [&log](Engine& e) { e.createObject("Title")->addComponent<Recorder>(log, "title"); });
    engine.registerScene("battle",
                         [&log](Engine& e) { e.createObject("Battle")->addComponent<Recorder>(log, "battle"); });
    // Builds the scene within the call, so its name can be checked without a step in between.
    engine.loadSceneNow("title");
    GameObject* keeper = engine.createObject("GameMgrInstance");
    // The keeper is created after "title" was loaded and would go with the change of scene without
    // this mark.
    engine.dontDestroyOnLoad(keeper);
    EXPECT_EQ(engine.activeSceneName(), "title");
    engine.step();

    log.clear();
    // An unregistered name is refused with false and leaves the current scene as it is.
    EXPECT_FALSE(engine.loadScene("nowhere"));
    ASSERT_TRUE(engine.loadScene("battle"));
    EXPECT_NE(engine.find("Title"), nullptr) << "the load happens at the end of the frame";
    engine.step();
    EXPECT_EQ(engine.activeSceneName(), "battle");
    EXPECT_EQ(engine.find("Title"), nullptr);
    // The same object is found again and not a new one of the same name.
    EXPECT_EQ(engine.find("GameMgrInstance"), keeper);
    EXPECT_NE(engine.find("Battle"), nullptr);
    // The old scene gets its whole last frame before it is taken down. The new one is built after
    // the passes of that frame, so it has a Start but no Update in the log.
    EXPECT_EQ(log, (std::vector<std::string>{"title:Update", "title:LateUpdate", "title:OnDisable", "title:OnDestroy",
                                             "battle:Awake", "battle:OnEnable", "battle:Start"}))
        << "the new scene is started as it is built, before it is drawn or given input";
}

TEST(ObjectLifecycle, QuitNotifiesActiveComponentsThenDestroysEverything) {
    std::vector<std::string> log;  // outlives the engine, whose teardown still notifies
    Engine engine;
    engine.createObject("a")->addComponent<Recorder>(log, "a");
    GameObject* hidden = engine.createObject("b");
    hidden->addComponent<Recorder>(log, "b");
    // b was woken when its component was added, and its OnDisable comes here, ahead of the clear.
    hidden->setActive(false);
    log.clear();
    engine.quit();
    // b is inactive, so it gets no Quit, and no second OnDisable either. It was woken once, and
    // its OnDestroy still comes.
    EXPECT_EQ(log, (std::vector<std::string>{"a:Quit", "a:OnDisable", "a:OnDestroy", "b:OnDestroy"}));
    EXPECT_EQ(engine.objectCount(), 0u);
    // Quitting again must notify nobody, so the log keeps its four entries.
    engine.quit();
    EXPECT_EQ(log.size(), 4u);
}

TEST(Clock, TimeScaleScalesGameTimeButNotUnscaledTime) {
    Engine engine;
    engine.step(0.5f);
    engine.time().setTimeScale(0.0f);
    engine.step(0.5f);
    engine.time().setTimeScale(2.0f);
    engine.step(0.25f);
    // Each step adds its length times the scale in force: 0.5 x 1 + 0.5 x 0 + 0.25 x 2 = 1.0. The
    // unscaled clock just adds the lengths: 0.5 + 0.5 + 0.25 = 1.25.
    EXPECT_DOUBLE_EQ(engine.time().time(), 1.0);
    EXPECT_DOUBLE_EQ(engine.time().unscaledTime(), 1.25);
    // The two deltas belong to the last step alone: 0.25 x 2 = 0.5 scaled, 0.25 unscaled.
    EXPECT_FLOAT_EQ(engine.time().deltaTime(), 0.5f);
    EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime(), 0.25f);
    // The step at scale zero counts as a frame too, although game time stood still in it.
    EXPECT_EQ(engine.time().frameCount(), 3);
}

TEST(RandomSource, RangesHonourTheirBoundsAndSeedsRepeat) {
    // Two generators with one seed. Both must get the same calls in the same order, or their draws
    // could no longer be compared.
    engine::Random a(42), b(42);
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 2000; ++i) {
        const int draw = a.range(0, 3);
        ASSERT_EQ(draw, b.range(0, 3));
        ASSERT_GE(draw, 0);
        ASSERT_LT(draw, 3) << "the integer maximum is exclusive";
        // Collected over all the draws, so that a generator which stays within the bounds but
        // misses one of the ends is noticed.
        sawMin |= draw == 0;
        sawMaxMinusOne |= draw == 2;
        const float f = a.range(-0.5f, 0.5f);
        ASSERT_EQ(f, b.range(-0.5f, 0.5f));
        ASSERT_GE(f, -0.5f);
        // Unlike the integer form, the float form may return its maximum.
        ASSERT_LE(f, 0.5f);
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    // With equal bounds no integer lies below the exclusive maximum, so the minimum is returned as
    // a special case.
    EXPECT_EQ(a.range(5, 5), 5) << "an empty range gives its minimum";
    EXPECT_EQ(a.range(1.0f, 1.0f), 1.0f);
}
