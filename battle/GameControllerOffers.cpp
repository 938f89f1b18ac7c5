// The coin offers that close a campaign battle: double the reward after a victory, save the held
// coins after a defeat. This file opens the two offer views; the handlers of their buttons, the
// video outcome, the crediting of coins and the ways out of the scene join it with the
// advertising manager.

#include <string>

#include "battle/GameController.h"
#include "engine/core/Engine.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIView.h"
#include "state/GameMgr.h"

namespace com::FarrowTK {

engine::Routine GameController::_ShowViewDoubleCoins() {
    stageCompleted = true;
    if (auto* label = text_DoubleCoins.get()) {
        label->text = "Double " + std::to_string(gameCoins) + " Coins for " + std::to_string(2 * gameCoins) + " Coins?";
    }
    if (auto* view = viewDoubleCoins.get()) view->show();
    // The video option (videoSectionStageCompleteSuccess) follows the advertising manager's loaded
    // state once the manager is part of the build; without it the section keeps its scene state.
    battleResult_.awaitingPlayer = true;
    co_await engine::waitForOneFrame();
}

engine::Routine GameController::_ShowViewHalfCoinsLost() {
    stageCompleted = true;
    if (auto* label = text_HalfCoins.get()) {
        label->text = "Save 50% for " + std::to_string(GameMgr::Instance().onHold_Coins) + " Coins?";
    }
    if (auto* view = viewHalfCoins.get()) view->show();
    // As above for videoSectionStageCompleteFail.
    battleResult_.awaitingPlayer = true;
    co_await engine::waitForOneFrame();
}

}  // namespace com::FarrowTK
