/*
 * Runs a countdown as a scheduled per-frame step and asks the scene loader for the battle scene
 * when it drops below zero.
 */
#include "frontend/LoadingController.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/UISceneLoader.h"
#include "state/GameMgr.h"
#include "state/SharedNames.h"

namespace com::FarrowTK {

void LoadingController::Start() {
    fakeTimer = kCountdownSeconds;
    engine().scheduler().run(GameMgr::_EmulateUpdate([this] { MyUpdate(); }, this), engine::Segment::Update,
                             &gameObject());
}

void LoadingController::MyUpdate() {
    fakeTimer -= engine().time().deltaTime();
    if (fakeTimer < 0.0f) {
        // Set before the loader is looked up, so a missing loader is not tried again on the next
        // frame.
        fakeTimer = kAfterRequest;  // the step keeps running until the scene changes
        if (engine::UISceneLoader* loader = currSceneLoader.get())
            loader->loadScene(std::string(SharedNames::kBattleScene));
    }
}

}  // namespace com::FarrowTK
