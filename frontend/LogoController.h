#pragma once
// The boot scene's controller: initialises the advertising manager when it is created; on its
// first frame creates and starts the game manager, keeps it and the advertising manager's object
// for the whole run, loads the two content bundles one after the other into the game manager and
// then opens the title screen.

#include <string>

#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"
#include "engine/ui/ScreenController.h"

namespace engine {
class GameObject;
class UISceneLoader;
}  // namespace engine

namespace com::FarrowTK {

class LogoController : public engine::ScreenController {
public:
    // --- fields (set in the scene, the two paths on the first frame) ---
    engine::Ref<engine::GameObject> admobAdMgrObject;
    std::string abCommon;
    std::string abStage1Enemies;
    engine::Ref<engine::UISceneLoader> currSceneLoader;
    bool toTitleScreen = false;

    void Awake() override;
    void Start() override;
    void OnApplicationQuit() override;

    engine::Routine _abLoadCore();
    engine::Routine _toTitleScreenTrue();
};

}  // namespace com::FarrowTK
