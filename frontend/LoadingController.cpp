#include "frontend/LoadingController.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/UISceneLoader.h"
#include "frontend/FrontendNames.h"
#include "state/GameMgr.h"

namespace com::FarrowTK {

void LoadingController::Start() {
    fakeTimer = kCountdownSeconds;
    engine().scheduler().run(GameMgr::_EmulateUpdate([this] { MyUpdate(); }, this), engine::Segment::Update,
                             &gameObject());
}

void LoadingController::MyUpdate() {
    fakeTimer -= engine().time().deltaTime();
    if (fakeTimer < 0.0f) {
        fakeTimer = kAfterRequest;  // the step keeps running until the scene changes
        if (engine::UISceneLoader* loader = currSceneLoader.get())
            loader->loadScene(std::string(FrontendNames::kBattleScene));
    }
}

}  // namespace com::FarrowTK
