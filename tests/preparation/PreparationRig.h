#pragma once
// One preparation screen on its real scene: an engine with the game's content, the persistent
// game manager (and, when asked, the advertising manager), and stand-ins for the title and the
// battle scene so that a departure can be seen to arrive without running a battle.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "content/ContentCatalog.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIView.h"
#include "services/FarrowAdMobMgr.h"
#include "services/LocalAdNetwork.h"
#include "state/GameMgr.h"

namespace preparation_test {

using com::FarrowTK::GameMgr;

inline constexpr const char* kSelectStageScene = "3_SCENE_SelectStage";
inline constexpr const char* kTrainingScene = "4_SCENE_Training";
inline constexpr const char* kSandboxScene = "6_SCENE_Sandbox";

class PreparationRig {
public:
    explicit PreparationRig(std::uint32_t seed = 3, bool realBattleScene = false) : engine(seed) {
        content::registerGameContent(engine);
        engine.registerScene("2_SCENE_Title", [](engine::Engine& e) { e.createObject("TitleStandIn"); });
        if (!realBattleScene) {
            engine.registerScene("5_SCENE_Game", [](engine::Engine& e) { e.createObject("BattleStandIn"); });
        }
        GameMgr::Instance().startGameMgr();
        engine.dontDestroyOnLoad(&GameMgr::Instance().gameObject());
    }
    ~PreparationRig() { engine.quit(); }
    PreparationRig(const PreparationRig&) = delete;
    PreparationRig& operator=(const PreparationRig&) = delete;

    engine::Engine engine;

    GameMgr& mgr() { return GameMgr::Instance(); }
    engine::UISystem& ui() { return engine.system<engine::UISystem>(); }
    engine::LocalAdNetwork& adNetwork() { return engine.system<engine::LocalAdNetwork>(); }

    // The advertising manager on "AdmobAdMgr", kept across scenes; with `fill`, runs until its
    // first advert has loaded.
    com::FarrowTK::FarrowAdMobMgr& addAdManager(bool fill = true) {
        engine::GameObject* object = engine.createObject("AdmobAdMgr");
        engine.dontDestroyOnLoad(object);
        auto* manager = object->addComponent<com::FarrowTK::FarrowAdMobMgr>();
        adNetwork().setFill(fill);
        manager->init();
        if (fill) {
            EXPECT_TRUE(engine.runUntil([manager] { return manager->getRewardedAdLoaded(); }, 120));
        }
        return *manager;
    }

    // Builds the scene and runs its first frame, in which the controller opens the screen.
    template <class Controller>
    Controller& open(const std::string& scene, const std::string& controllerTag) {
        engine.loadSceneNow(scene);
        engine.step();
        engine::GameObject* object = engine.findWithTag(controllerTag);
        EXPECT_NE(object, nullptr) << controllerTag;
        auto* controller = object ? object->getComponent<Controller>() : nullptr;
        EXPECT_NE(controller, nullptr) << controllerTag;
        return *controller;
    }

    void runSeconds(float seconds) { engine.runFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // --- what the player sees ---
    std::string label(const std::string& name) { return ui().labelText(name).value_or("<no label " + name + ">"); }
    bool viewShown(const std::string& name) { return ui().isViewVisible(name); }
    // A button, image or other object of that name is active in the hierarchy.
    bool objectShown(const std::string& name) {
        engine::GameObject* object = engine.find(name);  // finds active objects only
        return object && object->activeInHierarchy();
    }
    bool buttonShown(const std::string& operation, const std::optional<std::string>& argument = std::nullopt) {
        return ui().findVisibleButton(operation, argument) != nullptr;
    }
    // Presses the visible button bound to the operation; fails the test when there is none.
    void press(const std::string& operation, const std::optional<std::string>& argument = std::nullopt) {
        EXPECT_EQ(ui().press(operation, argument), engine::UISystem::PressResult::Clicked)
            << "press " << operation << " " << argument.value_or("");
    }
    void pressTimes(int times, const std::string& operation) {
        for (int i = 0; i < times; ++i) press(operation);
    }

    int storedCoins() { return mgr().getNo_PlayerCoins(); }
    int storedGems() { return mgr().getNo_PlayerGems(); }
};

}  // namespace preparation_test
