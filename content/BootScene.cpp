/*
 * Builds the start-up scene in two halves: a parentless object with the advertising manager, then
 * a screen root that carries both the logo controller and its scene loader. The controller is
 * handed the manager's object and a loader already aimed at the title scene, so it looks up
 * neither by name here. Registration passes on the builder function without building anything.
 */
#include "content/BootScene.h"

#include <string>

#include "content/ScreenBuilder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISceneLoader.h"
#include "engine/ui/UIView.h"
#include "frontend/LogoController.h"
#include "services/FarrowAdMobMgr.h"
#include "state/SharedNames.h"

namespace content {

namespace {
using com::FarrowTK::SharedNames::kBootScene;
using com::FarrowTK::SharedNames::kTitleScene;
using engine::Vec2;
}  // namespace

void buildBootScene(engine::Engine& engine) {
    // Made first, so that it is awake when the boot controller initialises it.
    engine::GameObject* adManager = engine.createObject(std::string(com::FarrowTK::SharedNames::kAdManagerObject));
    adManager->addComponent<com::FarrowTK::FarrowAdMobMgr>();

    ScreenBuilder ui(engine);
    engine::GameObject* root = ui.filling("LogoController", nullptr);
    auto* controller = root->addComponent<com::FarrowTK::LogoController>();
    controller->admobAdMgrObject = adManager;
    // The loader sits on the controller's own object and gets its target here, so a different
    // scene after the logo means changing this name.
    controller->currSceneLoader =
        engine::Ref<engine::UISceneLoader>(root->addComponent<engine::UISceneLoader>(std::string(kTitleScene)));

    engine::GameObject* logo = &ui.view("viewLogo", root, true)->gameObject();
    ui.filling("img_LogoBackground", logo)->addComponent<engine::UIImage>()->color =
        engine::Color(0.05f, 0.05f, 0.08f, 1.0f);
    // The two lines of text leave 5 pixels between them: this one covers -80 to 40 around its
    // anchor, the next 45 to 95.
    ui.label("text_Logo", logo,
             {.text = "FarrowTK", .offset = {0.0f, -20.0f}, .size = {800.0f, 120.0f}, .fontSize = 88.0f});
    ui.label("text_LogoPresents", logo,
             {.text = "presents", .offset = {0.0f, 70.0f}, .size = {800.0f, 50.0f}, .fontSize = 32.0f});
}

void registerBootScene(engine::Engine& engine) { engine.registerScene(std::string(kBootScene), buildBootScene); }

}  // namespace content
