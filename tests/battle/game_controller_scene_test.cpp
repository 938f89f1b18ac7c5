// The battle scene as the controller and the units expect it: guide markers, goal spheres, the
// controller's views and templates, pooled sounds and the navigation mesh.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "battle/GameController.h"
#include "battle/TK_DestroyMe.h"
#include "battle/TK_GoalSphereController.h"
#include "content/ContentCatalog.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshCombiner.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISceneLoader.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIView.h"
#include "state/Constants.h"
#include "state/GameMgr.h"

using com::FarrowTK::GameController;
using com::FarrowTK::GameMgr;

namespace {

// Each test gets its own engine with the battle scene loaded but not stepped, so unless a test
// calls step() it sees the scene exactly as loading left it. GameMgr comes from a static
// Instance() and not from the fixture, which is why the constructor starts it again for every
// test.
class BattleSceneTest : public testing::Test {
protected:
    BattleSceneTest() {
        // The order matters here: the content is registered and the manager's object is marked to
        // outlive scene loads before the load happens. Marking it after loadSceneNow would come
        // too late for that load.
        content::registerGameContent(engine);
        GameMgr::Instance().startGameMgr();
        engine.dontDestroyOnLoad(&GameMgr::Instance().gameObject());
        engine.loadSceneNow("5_SCENE_Game");
        // getComponent gives null when the tagged object has no GameController, and that is the
        // case the opening ASSERT_NE of two tests catches.
        controller = engine.findWithTag("GameController")->getComponent<GameController>();
    }
    // The destructor body runs before the members are destroyed, so the engine quits while it and
    // the controller pointer still exist.
    ~BattleSceneTest() override { engine.quit(); }

    engine::Engine engine{1};
    GameController* controller = nullptr;
};

}  // namespace

TEST_F(BattleSceneTest, GuideMarkersLayOutFiveRowsPerSideFrontToBack) {
    ASSERT_NE(controller, nullptr);
    float previousPlayerX = 0.0f, previousEnemyX = 0.0f;
    for (int r = 1; r <= 5; ++r) {
        // Markers are stored in pairs: row r owns indexes 2r-2 and 2r-1, so row 3 is entries 4 and
        // 5.
        auto* a = controller->spawnGuidesPlayer[static_cast<std::size_t>(2 * r - 2)].get();
        auto* b = controller->spawnGuidesPlayer[static_cast<std::size_t>(2 * r - 1)].get();
        auto* ea = controller->spawnGuidesEnemy[static_cast<std::size_t>(2 * r - 2)].get();
        // A fatal check, because the lines below dereference the three markers.
        ASSERT_TRUE(a && b && ea);
        EXPECT_FLOAT_EQ(a->transform().position().x, b->transform().position().x);
        // Both running values start at 0, so row 1 must already stand on its own side of the
        // centre. The strict comparison also rules out two rows sharing an x.
        EXPECT_GT(a->transform().position().x, previousPlayerX) << "player rows go back towards +x";
        EXPECT_LT(ea->transform().position().x, previousEnemyX) << "enemy rows go back towards -x";
        // The two markers of a pair share x and differ in z, which gives the row its direction
        // across the field.
        EXPECT_NE(a->transform().position().z, b->transform().position().z);
        previousPlayerX = a->transform().position().x;
        previousEnemyX = ea->transform().position().x;
    }
}

TEST_F(BattleSceneTest, GoalSpheresOfBothTagsStandAtTheFarEnds) {
    // The sign folds both ends into one comparison: player spheres need x below -15, enemy spheres
    // x above 15.
    for (const auto& [tag, sign] :
         {std::pair<std::string, float>{"GoalSphere-Player", -1.0f}, {"GoalSphere-Enemy", 1.0f}}) {
        const auto spheres = engine.findGameObjectsWithTag(tag);
        // With fewer than two spheres the spread check after the loop would pass without proving
        // anything.
        ASSERT_GE(spheres.size(), 2u) << tag;
        std::set<float> zs;
        for (auto* sphere : spheres) {
            EXPECT_GT(sign * sphere->transform().position().x, 15.0f) << tag;
            auto* collider = sphere->getComponent<engine::SphereCollider>();
            ASSERT_NE(collider, nullptr);
            EXPECT_TRUE(collider->isTrigger());
            EXPECT_NE(sphere->getComponent<com::FarrowTK::TK_GoalSphereController>(), nullptr);
            zs.insert(sphere->transform().position().z);
        }
        // The set drops equal values, so matching sizes mean that no two spheres of this tag share
        // a z.
        EXPECT_EQ(zs.size(), spheres.size()) << "spread across the width";
    }
    // No step has run, so the navigation mesh has to be there from the scene load alone.
    EXPECT_TRUE(engine.system<engine::Navigation>().hasNavMesh());
}

TEST_F(BattleSceneTest, ControllerCarriesItsViewsTemplatesAndSounds) {
    ASSERT_NE(controller, nullptr);
    for (const auto& view : {controller->viewGameStart, controller->viewStageCompleteSuccess,
                             controller->viewDoubleCoins, controller->viewStageCompleteFail, controller->viewHalfCoins,
                             controller->viewStageCompleteSandbox, controller->viewUnlockedNewUnit,
                             controller->viewVideoFail, controller->viewShop, controller->viewloadingText}) {
        // The check is fatal so that an unbound view ends the test before isVisible() and name()
        // use it.
        ASSERT_TRUE(view);
        EXPECT_FALSE(view->isVisible()) << view->name();
    }
    EXPECT_EQ(controller->viewStageCompleteSuccess->name(), "viewStageCompleteSuccess");
    EXPECT_EQ(controller->txt_GameCoins->name(), "txt_GameCoins");
    EXPECT_TRUE(controller->btnSelectStage && controller->btnHome && controller->btnSelectStageFail &&
                controller->btnHomeFail);
    for (const auto& star : controller->starsStageCompleteSuccess) {
        ASSERT_TRUE(star);
        EXPECT_FALSE(star->activeSelf());
    }
    // Exactly one of the two camera groups is active at load; the victory group has to be switched
    // on later.
    EXPECT_TRUE(controller->mainCameraGrp->activeSelf());
    EXPECT_FALSE(controller->victoryCameraGrp->activeSelf());
    EXPECT_TRUE(controller->sceneSoundSource && controller->enemyMeshCombiner && controller->currSceneLoader);
    // The list holds pointers to the controller's members, so the loop looks at the real templates
    // and copies none of them.
    for (const auto* recipe :
         {&controller->templatePlayer_1_StickFootSoldier, &controller->templatePlayer_5_StickBazooka,
          &controller->templateEnemy_3_ZombieHoodieSoldier, &controller->templateEnemyBoss_1_ZombieSnapper,
          &controller->templateEnemy_99_ZombieTonberry, &controller->meleeHitFXEnemyTemplate}) {
        // The name is streamed so that a failure tells which template is unset.
        EXPECT_TRUE(static_cast<bool>(*recipe)) << recipe->name;
    }
    EXPECT_EQ(controller->soundReady->name, "ready");
    EXPECT_GT(controller->soundVictory->length(), 0.0f);

    // A pooled sound plays when handed out and goes back to "SoundEffects" after its clip.
    engine::GameObject* sound =
        engine.instantiate(controller->getSoundEffectMelee1(), engine::Vec3(0.0f), engine::identityRotation());
    // The engine is not stepped after the instantiate, so these checks cover how the sound is
    // configured, not the playing or the return to the pool.
    auto* destroyMe = sound->getComponent<TK_DestroyMe>();
    ASSERT_NE(destroyMe, nullptr);
    EXPECT_EQ(destroyMe->poolName, com::FarrowTK::Constants::POOL_SOUND_EFFECTS);
    auto* source = sound->getComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->playOnAwake);
    EXPECT_EQ(source->clip->name, "melee1");
}

TEST_F(BattleSceneTest, TheAnnouncementButtonContinuesTheChainToTheOffer) {
    engine.step();  // the controller starts and binds the scene's buttons
    auto& ui = engine.system<engine::UISystem>();
    // A button inside a hidden view cannot be pressed, so the same name gives NotFound here and
    // Clicked once the view is shown.
    EXPECT_EQ(ui.press("hideViewUnlockedNewUnit"), engine::UISystem::PressResult::NotFound) << "hidden at first";
    controller->viewUnlockedNewUnit->show();
    EXPECT_EQ(ui.press("hideViewUnlockedNewUnit"), engine::UISystem::PressResult::Clicked);
    // One press does both halves of the hand-over: it hides the announcement and shows the
    // double-coins view.
    EXPECT_FALSE(controller->viewUnlockedNewUnit->isVisible());
    EXPECT_TRUE(controller->viewDoubleCoins->isVisible());
    EXPECT_TRUE(controller->stageCompleted);
}
