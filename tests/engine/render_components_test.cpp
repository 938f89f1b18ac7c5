// Render components as game logic uses them: the combined enemy mesh, particle effects, per-object
// materials and the shake of a health bar.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/EffectCues.h"
#include "engine/render/Material.h"
#include "engine/render/MeshCombiner.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shake.h"
#include "engine/render/SkinnedMeshRenderer.h"

using engine::Engine;
using engine::GameObject;
using engine::MeshCombiner;
using engine::SkinnedMeshRenderer;

namespace {

// The skinned renderer is what makes an object fit for combining.
GameObject* makeFigure(Engine& engine, const char* name) {
    GameObject* body = engine.createObject(name);
    body->addComponent<SkinnedMeshRenderer>("ZombieFootSoldier");
    return body;
}

// The renderer is used without a check, so call this only for objects that have one.
bool rendererEnabled(GameObject* object) { return object->getComponent<SkinnedMeshRenderer>()->enabled(); }

}  // namespace

TEST(MeshCombiners, AddApplyRemoveAndPrune) {
    Engine engine;
    auto* combiner = engine.createObject("enemyMeshCombiner")->addComponent<MeshCombiner>();
    GameObject* a = makeFigure(engine, "a");
    GameObject* b = makeFigure(engine, "b");
    GameObject* c = makeFigure(engine, "c");
    GameObject* plain = engine.createObject("noRenderer");

    // The six entries hold three usable figures: an object without a renderer, a null and a
    // repeated figure must drop out. The last argument asks for the sources' own renderers to be
    // switched off.
    combiner->combine(std::vector<GameObject*>{a, b, c, plain, nullptr, a}, {}, true);
    // combine() only queues the change; members, renderers and the result object stay as they were
    // until apply().
    EXPECT_EQ(combiner->memberCount(), 0u) << "nothing changes before apply";
    EXPECT_TRUE(rendererEnabled(a));
    EXPECT_EQ(combiner->resultObject(), nullptr);

    EXPECT_EQ(combiner->apply(), 3u);
    // Members keep the order in which they were first given.
    EXPECT_EQ(combiner->members(), (std::vector<GameObject*>{a, b, c}));
    EXPECT_FALSE(combiner->contains(plain));
    EXPECT_FALSE(rendererEnabled(a));
    EXPECT_FALSE(rendererEnabled(c));
    // An assertion that stops the test, because the result renderer is dereferenced from here on.
    ASSERT_NE(combiner->resultRenderer(), nullptr);
    EXPECT_TRUE(combiner->resultRenderer()->isVisible());
    EXPECT_EQ(combiner->resultObject()->transform().parent(), &combiner->transform());

    // Settings made on the result must outlive later batches, so the pointer and one of the flags
    // are checked again after the next apply.
    SkinnedMeshRenderer* result = combiner->resultRenderer();
    result->shadowCasting = false;
    result->receiveShadows = false;
    result->lightProbes = false;
    result->reflectionProbes = false;
    result->skinnedMotionVectors = false;

    // A frame's dead leave in one update; a removed figure keeps its renderer off.
    combiner->combine(std::vector<GameObject*>{}, {b, plain}, false);
    // Removing an object that was never a member has no effect: 3 - 1 = 2.
    EXPECT_EQ(combiner->apply(), 2u);
    EXPECT_EQ(combiner->members(), (std::vector<GameObject*>{a, c}));
    EXPECT_FALSE(rendererEnabled(b));
    EXPECT_EQ(combiner->resultRenderer(), result) << "the result object and its settings stay";
    EXPECT_FALSE(result->shadowCasting);

    // Nothing is queued after this, so the next apply() has to notice by itself that c is gone.
    engine.destroy(c);
    engine.step();
    EXPECT_EQ(combiner->apply(), 1u) << "destroyed members are pruned";

    GameObject* d = makeFigure(engine, "d");
    // One call can add and remove: {a} becomes {d}. With false as the last argument, the renderer
    // of d stays on.
    combiner->combine(std::vector<GameObject*>{d}, {a}, false);
    EXPECT_EQ(combiner->apply(), 1u);
    EXPECT_EQ(combiner->members(), (std::vector<GameObject*>{d}));
    EXPECT_TRUE(rendererEnabled(d)) << "sources stay on unless asked";

    combiner->combine(std::vector<GameObject*>{}, {d}, false);
    EXPECT_EQ(combiner->apply(), 0u);
    // The result object is kept when the last member leaves and is merely hidden, so the pointer
    // still works here.
    EXPECT_FALSE(result->isVisible()) << "an empty batch draws nothing";
}

TEST(ParticleSystems, PlaysAreCountedAndLastTheirDuration) {
    Engine engine;
    auto* breakFX = engine.createObject("breakFX")->addComponent<engine::ParticleSystem>(0.5f);
    EXPECT_FALSE(breakFX->isPlaying());

    // 10 / 50 * 1.2 = 0.24, set on x while y keeps its 1.
    breakFX->setStartSizeX(10.0f / 50.0f * 1.2f);
    EXPECT_FLOAT_EQ(breakFX->startSize.x, 0.24f);
    EXPECT_FLOAT_EQ(breakFX->startSize.y, 1.0f) << "only the horizontal axis changes";

    breakFX->play();
    EXPECT_EQ(breakFX->playCount(), 1);
    EXPECT_TRUE(breakFX->isPlaying());
    engine.runFrames(20);  // 1/3 s
    EXPECT_TRUE(breakFX->isPlaying());
    breakFX->play();  // a second hit restarts it
    // Now 40 frames, or 2/3 s, have passed since the first play. It would have ended at 1/2 s had
    // the second play not started the time again.
    engine.runFrames(20);
    EXPECT_TRUE(breakFX->isPlaying());
    // 31 frames after the restart is just over 1/2 s; the extra frame leaves room for rounding.
    engine.runFrames(11);
    EXPECT_FALSE(breakFX->isPlaying());
    EXPECT_EQ(breakFX->playCount(), 2);

    // On the game clock it stands still while the time scale is 0; on the unscaled clock it runs on.
    auto* unscaled = engine.createObject("warp")->addComponent<engine::ParticleSystem>(0.5f);
    unscaled->useUnscaledTime = true;
    engine.time().setTimeScale(0.0f);
    breakFX->play();
    unscaled->play();
    // One second of frames is twice the duration, so the unscaled effect must end while the other
    // has not advanced at all.
    engine.runFrames(60);
    EXPECT_TRUE(breakFX->isPlaying());
    EXPECT_FALSE(unscaled->isPlaying());
}

TEST(Materials, AnInstanceLeavesTheSharedMaterialAlone) {
    auto shared = std::make_shared<engine::Material>(engine::Material{"LifeBar", engine::kWhite, ""});
    engine::MaterialSlot first(shared);
    engine::MaterialSlot second(shared);

    // Asking for the instance gives this slot its own copy, and the colour is written there; the
    // second slot goes on reading the shared material.
    first.instance().color = engine::colorFromBytes(255, 0, 0);
    EXPECT_EQ(first.color(), engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(second.color(), engine::kWhite);
    EXPECT_EQ(shared->color, engine::kWhite);
    EXPECT_EQ(first.instance().name, "LifeBar") << "the instance starts as a copy";

    // Setting a shared material drops the slot's own copy, and with it the red.
    first.setShared(shared);
    EXPECT_FALSE(first.hasInstance());
    // A slot without any material must still answer with a colour, here white.
    EXPECT_EQ(engine::MaterialSlot().color(), engine::kWhite);
}

TEST(Shakes, TriggerStartsAShakeThatFadesOut) {
    Engine engine;
    auto* shake = engine.createObject("holder")->addComponent<engine::Shake>();
    shake->duration = 0.25f;
    // A step without the trigger must not start a shake.
    engine.step();
    EXPECT_FALSE(shake->isShaking());

    // The trigger is a plain field that the component looks at during a step, so setting it does
    // nothing until then.
    shake->shakeTrigger = true;
    engine.step();
    EXPECT_FALSE(shake->shakeTrigger) << "the trigger is consumed";
    EXPECT_TRUE(shake->isShaking());
    EXPECT_GT(glm::length(shake->offset()), 0.0f);
    // With the step above this makes 16 frames, just past the 15 that 0.25 s takes.
    engine.runFrames(15);
    EXPECT_FALSE(shake->isShaking());
    // The offset must return to exactly zero, or whatever is shaken would stay out of place.
    EXPECT_EQ(shake->offset(), engine::Vec3(0.0f));
    EXPECT_EQ(shake->shakeCount(), 1);
}

// Cues wait, stamped with the game clock, until they are taken; a scene load drops those left.
TEST(EffectCues, TakenOnceInOrderAndDroppedWithTheirScene) {
    Engine engine;
    engine.registerScene("field", [](Engine&) {});
    auto& cues = engine.system<engine::EffectCues>();
    engine.runFrames(3);
    cues.post("burst", engine::Vec3(1.0f, 0.0f, 2.0f));
    // One frame between the two cues gives them different stamps, 3 and 4 frames after the start.
    engine.step();
    cues.post("puff", engine::Vec3(0.0f));
    const auto taken = cues.take();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].name, "burst");
    EXPECT_EQ(taken[0].at, engine::Vec3(1.0f, 0.0f, 2.0f));
    // The stamp is the time of posting, not of taking, which happens a frame later.
    EXPECT_NEAR(taken[0].time, 3.0 * Engine::kFixedFrame, 1e-9);
    EXPECT_NEAR(taken[1].time - taken[0].time, Engine::kFixedFrame, 1e-9);
    // Taking empties the queue, so no cue is handled twice.
    EXPECT_TRUE(cues.take().empty());

    cues.post("burst", engine::Vec3(0.0f));
    // Read before the load, so the check does not depend on how many loads came earlier.
    const auto loads = cues.sceneLoads();
    engine.loadSceneNow("field");
    EXPECT_TRUE(cues.take().empty());
    EXPECT_EQ(cues.sceneLoads(), loads + 1);
}
