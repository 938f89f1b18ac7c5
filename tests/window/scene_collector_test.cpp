#include <gtest/gtest.h>

#include <algorithm>

#include "BossBattle.h"
#include "app/window/WindowLooks.h"
#include "content/UnitClips.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffects.h"
#include "engine/render/MeshCombiner.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/window/SceneCollector.h"

namespace {

using engine::SceneDrawList;

// The boss battle: 50 soldiers drawn one by one, the 52 zombies as one batch, a bar over each
// unit, the battle camera.
TEST(SceneCollector, DrawsTheBossBattleWithTheEnemyArmyAsOneBatch) {
    auto engine = window_test::bossBattle(20, 15, 15);
    engine->runFrames(3);
    const engine::Looks looks = app::gameLooks();
    engine::SceneCollector collector(looks);
    SceneDrawList list;
    collector.collect(*engine, 16.0f / 9.0f, list);

    EXPECT_TRUE(list.view.hasCamera);
    EXPECT_EQ(list.figures, 102);
    EXPECT_EQ(list.batchFigures, 52);
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_GT(list.batches[0].size(), 52u * 10u);
    EXPECT_GT(list.capsules.size(), 50u * 10u);
    EXPECT_EQ(list.shadows.size(), 102u);
    // Each bar: a frame and its fill.
    EXPECT_EQ(list.cards.size(), 2u * 102u);
    EXPECT_GE(list.boxes.size(), 7u);  // the ground and the scenery
}

// Dead units leave the batch; a unit that is gone is not drawn.
TEST(SceneCollector, FollowsTheBatchAsUnitsFall) {
    auto engine = window_test::bossBattle(30, 10, 10);
    const engine::Looks looks = app::gameLooks();
    engine::SceneCollector collector(looks);
    SceneDrawList list;
    int lastBatch = 52;
    for (int second = 0; second < 60; ++second) {
        engine->runFrames(60);
        collector.collect(*engine, 1.0f, list);
        EXPECT_LE(list.batchFigures, lastBatch);
        lastBatch = list.batchFigures;
        auto* combiner = engine->find("EnemyMeshCombiner")->getComponent<engine::MeshCombiner>();
        const auto members = combiner->members();
        EXPECT_EQ(list.batchFigures, std::count_if(members.begin(), members.end(),
                                                   [](engine::GameObject* m) { return m->activeInHierarchy(); }));
    }
    EXPECT_LT(lastBatch, 52);
}

// Effects appear while they play: a flash is a glow card, an impact throws sparks.
TEST(SceneCollector, DrawsEffectsOnlyWhileTheyPlay) {
    engine::Engine engine;
    engine.createObject("Main Camera")->addComponent<engine::Camera>();
    engine::GameObject* flash = engine.createObject("MuzzleFlashHandGun");
    auto* particles = flash->addComponent<engine::ParticleSystem>(0.1f);
    const engine::Looks looks = app::gameLooks();
    engine::SceneCollector collector(looks);
    SceneDrawList list;
    engine.step();
    collector.collect(engine, 1.0f, list);
    EXPECT_TRUE(list.glows.empty());
    particles->play();
    collector.collect(engine, 1.0f, list);
    EXPECT_EQ(list.glows.size(), 2u);
    engine.runFrames(10);
    collector.collect(engine, 1.0f, list);
    EXPECT_TRUE(list.glows.empty());

    // An impact on a figure, above the ground: its drops are in flight, none has landed yet.
    engine::GameObject* impact = engine.createObject("BulletImpactHandGun");
    impact->transform().setPosition({0.0f, 1.0f, 0.0f});
    auto* sparks = impact->addComponent<engine::ParticleSystem>(0.4f);
    sparks->play();
    engine.step();
    collector.collect(engine, 1.0f, list);
    EXPECT_GE(list.capsules.size(), 5u);
}

// A bullet streaks from where it was to where it is.
TEST(SceneCollector, BulletsLeaveATracer) {
    engine::Engine engine;
    engine.createObject("Main Camera")->addComponent<engine::Camera>();
    engine::GameObject* bullet = engine.createObject("BulletHandGun");
    bullet->addComponent<engine::MeshRenderer>("Sphere");
    const engine::Looks looks = app::gameLooks();
    engine::SceneCollector collector(looks);
    SceneDrawList list;
    collector.collect(engine, 1.0f, list);
    EXPECT_EQ(list.capsules.size(), 1u);
    bullet->transform().setPosition({0.2f, 0.0f, 0.0f});
    collector.collect(engine, 1.0f, list);
    ASSERT_EQ(list.capsules.size(), 2u);
    EXPECT_NEAR(glm::length(glm::vec3(list.capsules[1].b) - glm::vec3(list.capsules[1].a)), 0.2f, 1e-4f);
    EXPECT_FLOAT_EQ(list.capsules[1].b.w, 1.0f);  // glowing
}

// A soldier that dies falls, lies on the ground for a while, and has sunk out of sight before the
// battle takes the body away 3 s after the death; its shadow goes with it.
TEST(SceneCollector, TheFallenSinkIntoTheGroundBeforeTheyAreTakenAway) {
    using com::FarrowTK::UnitList;
    const content::UnitClips& clips = content::unitClips(UnitList::StickFootSoldier);
    for (const std::string& death : {clips.deaths[0]->name(), clips.deathBlownAway->name()}) {
        SCOPED_TRACE(death);
        engine::Engine engine;
        engine::GameObject* camera = engine.createObject("Main Camera");
        camera->addComponent<engine::Camera>();
        camera->transform().setPosition({0.0f, 2.0f, -8.0f});
        engine::GameObject* unit = engine.createObject("Unit");
        engine.createObject("Body", unit)->addComponent<engine::SkinnedMeshRenderer>("StickSoldier");
        auto* animator = unit->addComponent<engine::Animator>(clips.mainController);
        const engine::Looks looks = app::gameLooks();
        engine::SceneCollector collector(looks);
        SceneDrawList list;
        auto topAt = [&](float seconds) {  // drawn every frame, as the window does
            for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
                engine.step();
                collector.collect(engine, 1.0f, list);
            }
            float top = -1e9f;
            for (const auto& c : list.capsules) top = std::max({top, c.a.y + c.a.w, c.b.y + c.a.w});
            return top;
        };
        EXPECT_GT(topAt(0.1f), 1.2f);  // standing
        animator->play(death, 0);
        const float fallen = topAt(1.45f);
        EXPECT_GT(fallen, 0.05f);  // lying on the ground, in sight
        EXPECT_LT(fallen, 0.8f);
        ASSERT_EQ(list.shadows.size(), 1u);
        EXPECT_GT(list.shadows[0].color.a, 0.2f);
        EXPECT_LT(topAt(1.4f), 0.0f);  // 2.85 s after the death: under the ground
        EXPECT_LT(list.shadows[0].color.a, 0.01f);
    }
}

// The camera's enabled effects become passes in their order; a disabled one is skipped.
TEST(SceneCollector, TakesTheActiveCamerasEnabledImageEffects) {
    engine::Engine engine;
    engine::GameObject* first = engine.createObject("first");
    first->addComponent<engine::Camera>();
    engine::GameObject* second = engine.createObject("second");
    second->addComponent<engine::Camera>()->fieldOfView = 30.0f;
    auto* glitch = second->addComponent<engine::GlitchEffect>();
    second->addComponent<engine::ColorGrading>()->saturation = 0.2f;
    const engine::Looks looks;
    engine::SceneCollector collector(looks);
    SceneDrawList list;
    collector.collect(engine, 1.0f, list);
    ASSERT_EQ(list.view.passes.size(), 2u);
    EXPECT_EQ(list.view.passes[0].kind, engine::ImagePass::Kind::Glitch);
    EXPECT_FLOAT_EQ(list.view.passes[1].a, 0.2f);
    glitch->setEnabled(false);
    collector.collect(engine, 1.0f, list);
    ASSERT_EQ(list.view.passes.size(), 1u);
    second->setActive(false);  // the other camera takes over, without effects
    collector.collect(engine, 1.0f, list);
    EXPECT_TRUE(list.view.passes.empty());
}

// Every clip of every unit kind plays a motion of its own kind (no clip falls back to standing
// unless it is a standing clip).
TEST(WindowLooks, EveryUnitClipHasItsMotion) {
    using com::FarrowTK::UnitList;
    using engine::Motion;
    for (int k = 0; k <= static_cast<int>(UnitList::ZombieTonberry); ++k) {
        const content::UnitClips& clips = content::unitClips(static_cast<UnitList>(k));
        const struct {
            const content::ClipPtr& clip;
            Motion motion;
        } expected[] = {{clips.walk, Motion::Walk},         {clips.run, Motion::Run},
                        {clips.stop, Motion::Stand},        {clips.meleeAttack, Motion::Strike},
                        {clips.rangeAttack, Motion::Shoot}, {clips.rangeReload, Motion::Reload},
                        {clips.getHit, Motion::GetHit},     {clips.deathBlownAway, Motion::BlownAway},
                        {clips.happy, Motion::Dance},       {clips.spotAndScream, Motion::Scream},
                        {clips.jumpAtEnemy, Motion::Leap},  {clips.initial, Motion::Stand}};
        for (const auto& e : expected) {
            if (!e.clip) continue;
            EXPECT_EQ(app::motionOfClip(e.clip->name()).motion, e.motion) << e.clip->name();
        }
        for (std::size_t i = 0; i < clips.deaths.size(); ++i) {
            const engine::MotionName death = app::motionOfClip(clips.deaths[i]->name());
            EXPECT_EQ(death.motion, Motion::Death);
            EXPECT_EQ(death.variant, static_cast<int>(i));
        }
        for (const auto& idle : clips.idles) EXPECT_EQ(app::motionOfClip(idle->name()).motion, Motion::Idle);
    }
}

}  // namespace
