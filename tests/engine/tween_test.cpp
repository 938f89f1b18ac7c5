// Tweens of scale, single-axis scale and alpha: easing, delay, time scale, completion and targets
// that go away.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"

using engine::Ease;
using engine::Engine;
using engine::GameObject;
using engine::Tweens;
using engine::Vec3;

namespace {

// A stand-in for a UI image: a component with an alpha.
class FadingImage : public engine::Component, public engine::HasAlpha {
public:
    float alpha() const override { return alpha_; }
    void setAlpha(float alpha) override { alpha_ = alpha; }

private:
    float alpha_ = 1.0f;
};

// Leaves room for the rounding that builds up when frame times of 1/60 s are added.
constexpr float kTolerance = 1e-4f;

}  // namespace

// A 0.2 s tween sampled every 3 frames (a quarter of its duration) from 0 to 1.
TEST(Tweens, EasedValuesAlongTheWay) {
    struct Case {
        const char* what;
        Ease ease;
        std::vector<float> expected;  // after 3, 6, 9 and 12 frames
    };
    // The samples fall at a quarter, half, three quarters and the end of the duration. BackOut
    // follows 1 + 2.70158 (t - 1)^3 + 1.70158 (t - 1)^2: at t = 0.5 that is 1 - 0.3377 + 0.4254 =
    // 1.0877, already past the target, before it comes back to 1.
    const std::vector<Case> cases = {
        {"linear", Ease::Linear, {0.25f, 0.5f, 0.75f, 1.0f}},
        {"back-out overshoots about 9 % and settles", Ease::BackOut, {0.817410f, 1.087698f, 1.064137f, 1.0f}},
    };
    enum class Target { Scale, ScaleX, ScaleY, ScaleZ, Alpha };
    for (const Case& c : cases) {
        for (const Target target : {Target::Scale, Target::ScaleX, Target::ScaleY, Target::ScaleZ, Target::Alpha}) {
            SCOPED_TRACE(std::string(c.what) + ", target " + std::to_string(static_cast<int>(target)));
            // A fresh engine for each combination leaves one tween in the system, so the final
            // count of 0 speaks for that tween alone.
            Engine engine;
            Tweens& tweens = engine.system<Tweens>();
            GameObject* panel = engine.createObject("panel");
            // Scale and alpha both start at 0, so the eased fraction is the expected value itself,
            // and anything the tween should not touch must still read 0.
            panel->transform().setLocalScale(Vec3(0.0f, 0.0f, 0.0f));
            auto* image = panel->addComponent<FadingImage>();
            image->setAlpha(0.0f);
            switch (target) {
                case Target::Scale: tweens.scale(panel, Vec3(1.0f), 0.2f).setEase(c.ease); break;
                case Target::ScaleX: tweens.scaleX(panel, 1.0f, 0.2f).setEase(c.ease); break;
                case Target::ScaleY: tweens.scaleY(panel, 1.0f, 0.2f).setEase(c.ease); break;
                case Target::ScaleZ: tweens.scaleZ(panel, 1.0f, 0.2f).setEase(c.ease); break;
                case Target::Alpha: tweens.alpha(image, 1.0f, 0.2f).setEase(c.ease); break;
            }
            for (const float expected : c.expected) {
                engine.runFrames(3);
                const Vec3 s = panel->transform().localScale();
                // The expected value applies to the tweened axis, or to all three for a whole
                // scale. The others must stay at 0, which catches a single-axis tween that writes
                // the full vector.
                const Vec3 wanted(target == Target::Scale || target == Target::ScaleX ? expected : 0.0f,
                                  target == Target::Scale || target == Target::ScaleY ? expected : 0.0f,
                                  target == Target::Scale || target == Target::ScaleZ ? expected : 0.0f);
                EXPECT_NEAR(s.x, wanted.x, kTolerance);
                EXPECT_NEAR(s.y, wanted.y, kTolerance);
                EXPECT_NEAR(s.z, wanted.z, kTolerance);
                EXPECT_NEAR(image->alpha(), target == Target::Alpha ? expected : 0.0f, kTolerance);
            }
            EXPECT_EQ(tweens.activeCount(), 0u);
        }
    }
}

TEST(Tweens, ADelayedTweenStartsFromTheValueItFindsWhenTheDelayEnds) {
    Engine engine;
    Tweens& tweens = engine.system<Tweens>();
    auto* image = engine.createObject("backdrop")->addComponent<FadingImage>();
    image->setAlpha(0.0f);
    // The delay is 15 frames and the tween 30. Alpha is changed to 0.5 after 10 frames, during the
    // delay, and the tween must start from there. Halfway through it reads 0.5 + 0.5 * 0.5 = 0.75;
    // a start value taken at creation would give 0.5.
    tweens.alpha(image, 1.0f, 0.5f).setDelay(0.25f);
    engine.runFrames(10);
    EXPECT_EQ(image->alpha(), 0.0f);
    image->setAlpha(0.5f);
    engine.runFrames(5);
    EXPECT_NEAR(image->alpha(), 0.5f, kTolerance);
    engine.runFrames(15);
    EXPECT_NEAR(image->alpha(), 0.75f, kTolerance);
    engine.runFrames(15);
    EXPECT_NEAR(image->alpha(), 1.0f, kTolerance);
}

TEST(Tweens, TweensIgnoringTheTimeScaleRunWhileTheGameIsFrozen) {
    Engine engine;
    Tweens& tweens = engine.system<Tweens>();
    engine.time().setTimeScale(0.0f);
    GameObject* unscaled = engine.createObject("unscaled");
    GameObject* scaled = engine.createObject("scaled");
    int completed = 0;
    // Delay and duration together are 0.6 s, exactly the 36 frames run below, so the delay must
    // ignore the time scale as well as the tween.
    tweens.scaleY(unscaled, 2.0f, 0.5f).setDelay(0.1f).setIgnoreTimeScale().setOnComplete([&] { ++completed; });
    tweens.scaleY(scaled, 2.0f, 0.5f);
    engine.runFrames(36);
    EXPECT_FLOAT_EQ(unscaled->transform().localScale().y, 2.0f);
    EXPECT_EQ(completed, 1);
    // The scaled tween has had no game time, so it is still at its start value and still counts as
    // running.
    EXPECT_EQ(scaled->transform().localScale().y, 1.0f);
    EXPECT_TRUE(tweens.isTweening(scaled));
}

TEST(Tweens, OnCompleteRunsOnceAndZeroDurationSetsAtTheFirstStep) {
    Engine engine;
    Tweens& tweens = engine.system<Tweens>();
    GameObject* panel = engine.createObject("panel");
    auto* backdrop = panel->addComponent<FadingImage>();
    int completed = 0;
    // "At once": a zero-length tween, then a fade started in the same frame takes its value.
    tweens.scale(panel, Vec3(1.0f, 0.0f, 1.0f), 0.0f);
    // The image starts with alpha 1. This tween has to set it to 0 before the fade reads its start
    // value, or the fade would run from 1 to 1 and the check for 0.5 halfway would fail.
    tweens.alpha(backdrop, 0.0f, 0.0f);
    auto fade = tweens.alpha(backdrop, 1.0f, 0.5f).setOnComplete([&] {
        ++completed;
        // The callback runs while the system is stepping its tweens, so adding one at that moment
        // must work. It takes 12 frames to bring y from 0 to 1.
        tweens.scaleY(panel, 1.0f, 0.2f);  // a chained tween, started from the callback
    });
    EXPECT_TRUE(fade.isRunning());
    engine.step();
    EXPECT_EQ(panel->transform().localScale(), Vec3(1.0f, 0.0f, 1.0f));
    // With the step above this makes 15 of the fade's 30 frames. The next 15 complete it.
    engine.runFrames(14);
    EXPECT_NEAR(backdrop->alpha(), 0.5f, kTolerance);
    engine.runFrames(15);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(fade.isRunning());
    EXPECT_FLOAT_EQ(backdrop->alpha(), 1.0f);
    engine.runFrames(12);
    EXPECT_FLOAT_EQ(panel->transform().localScale().y, 1.0f);
    engine.runFrames(30);
    EXPECT_EQ(completed, 1);
    // The handle outlives its tween. Setting a new callback or delay through it, or cancelling it,
    // must neither fail nor restart anything.
    fade.setOnComplete([&] { ++completed; }).setDelay(1.0f);  // an ended tween's handle does nothing
    fade.cancel();
}

TEST(Tweens, DestroyedOrCancelledTargetsEndSilently) {
    Engine engine;
    Tweens& tweens = engine.system<Tweens>();
    GameObject* panel = engine.createObject("panel");
    GameObject* label = engine.createObject("label");
    auto* text = label->addComponent<FadingImage>();
    GameObject* kept = engine.createObject("kept");
    int completed = 0;
    // The tweens share this counter, so a single completion from any of them makes the check for 0
    // fail.
    auto count = [&] { ++completed; };
    auto panelTween = tweens.scaleX(panel, 3.0f, 0.5f).setOnComplete(count);
    tweens.alpha(text, 0.0f, 0.5f).setOnComplete(count);
    tweens.scale(kept, Vec3(2.0f), 0.5f).setOnComplete(count);
    // This is a second tween on the same object, so one cancel call by target has to end both.
    tweens.scaleY(kept, 5.0f, 0.5f).setOnComplete(count);
    engine.runFrames(10);

    engine.destroy(panel);
    // The tween on text targets a component rather than the object. Destroying its owner must end
    // that tween too, without a completion call.
    engine.destroy(label);
    tweens.cancel(kept);
    // 60 frames are well past the 20 that each tween had left, so one that survived would have
    // completed and been counted.
    engine.runFrames(60);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(panelTween.isRunning());
    EXPECT_EQ(tweens.activeCount(), 0u);
    EXPECT_LT(kept->transform().localScale().x, 2.0f) << "a cancelled tween stops where it was";
    EXPECT_LT(kept->transform().localScale().y, 5.0f);

    // A null target still yields a handle that accepts chained calls. It isn't running, and its
    // callback stays uncalled after the next step.
    EXPECT_FALSE(tweens.scale(nullptr, Vec3(1.0f), 1.0f).setOnComplete(count).isRunning());
    engine.step();
    EXPECT_EQ(completed, 0);
}
