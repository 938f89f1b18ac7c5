/*
 * Picks one scene tag from the game manager's mode flags and binds the store screen found under
 * it; if both flags are set, the training tag wins.
 */
#include "services/IAPManager.h"

#include "engine/core/Engine.h"
#include "state/GameMgr.h"

namespace com::FarrowTK {

void IAPManager::Awake() {
    const GameMgr& manager = GameMgr::Instance();
    const char* tag = kSelectStageControllerTag;
    if (manager.gameTrainingModeSelectStage) {
        tag = kTrainingControllerTag;
    } else if (manager.gameSandboxModeSelectStage) {
        tag = kSandboxSelectStageControllerTag;
    }
    currScreenController = ScreenRef<StoreScreen>::findOn(engine().findWithTag(tag));
}

}  // namespace com::FarrowTK
