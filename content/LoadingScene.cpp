/*
 * Builds the waiting screen: a root with the loading controller and its scene loader, a view with
 * the notice, and three stick figures as separate objects outside the UI tree. The controller
 * receives the loader and the figures by reference.
 */
#include "content/LoadingScene.h"

#include <string>

#include "content/ScreenBuilder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UISceneLoader.h"
#include "engine/ui/UIView.h"
#include "frontend/LoadingController.h"
#include "state/SharedNames.h"

namespace content {

void buildLoadingScene(engine::Engine& engine) {
    ScreenBuilder ui(engine);
    engine::GameObject* root = ui.filling("LoadingController", nullptr);
    auto* controller = root->addComponent<com::FarrowTK::LoadingController>();
    // Unlike the boot scene's loader, this one is made without a target scene.
    controller->currSceneLoader = engine::Ref<engine::UISceneLoader>(root->addComponent<engine::UISceneLoader>());

    engine::GameObject* view = &ui.view("viewLoading", root, true)->gameObject();
    ui.label("text_Loading", view,
             {.text = "Loading...",
              .anchor = kBottom,
              .offset = {0.0f, -90.0f},
              .size = {600.0f, 80.0f},
              .fontSize = 56.0f});

    // Three soldiers waiting in front of the camera.
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* figure = engine.createObject("gameChar_" + std::to_string(i + 1));
        // The figures stand 1.5 apart and centred on x = 0: i = 0, 1, 2 gives x = -1.5, 0 and 1.5,
        // all at z = 4.
        figure->transform().setPosition({-1.5f + 1.5f * static_cast<float>(i), 0.0f, 4.0f});
        figure->transform().setRotation(engine::yawDegrees(180.0f));
        figure->addComponent<engine::MeshRenderer>("StickFigure")->material().color =
            engine::Color(0.1f, 0.1f, 0.1f, 1.0f);
        // List order follows creation, so index 0 holds "gameChar_1".
        controller->gameChar.emplace_back(figure);
    }
}

void registerLoadingScene(engine::Engine& engine) {
    engine.registerScene(std::string(com::FarrowTK::SharedNames::kLoadingScene), buildLoadingScene);
}

}  // namespace content
