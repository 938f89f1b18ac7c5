// The end of a battle up to the coin offers: the victory celebration, the result views with their
// pop-up animation, the star award, the coin reward and its count-up, the saved star record, the
// unit and sandbox unlocks, the defeat's held-coin count-up and the sandbox result.

#include <string>

#include "battle/BattleNames.h"
#include "battle/GameController.h"
#include "battle/StageRewards.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIView.h"
#include "engine/ui/ViewSteps.h"
#include "state/GameMgr.h"

namespace com::FarrowTK {

namespace {

// The result panels pop up from a flat line: every tween of the end sequence runs in real time.
void snapPanelShut(engine::Tweens& tweens, const engine::Ref<engine::GameObject>& panel) {
    // Flattens y alone and sets x and z to 1, which is why popPanelOpen has to animate only y.
    tweens.scale(panel.get(), engine::Vec3(1.0f, 0.0f, 1.0f), 0.0f).setIgnoreTimeScale();
}

// A duration of 0 serves to set the starting alpha: the result views ask for 0 in 0 seconds, then
// fade to 1 over 0.5 seconds. An unset backdrop is skipped.
void fadeBackdrop(engine::Tweens& tweens, const engine::Ref<engine::UIImage>& backdrop, float to, float duration) {
    if (auto* image = backdrop.get())
        tweens.alpha(image, to, duration).setEase(engine::Ease::Linear).setIgnoreTimeScale();
}

void popPanelOpen(engine::Tweens& tweens, const engine::Ref<engine::GameObject>& panel) {
    // BackOut overshoots the full height slightly before settling at 1, which gives the panel its
    // bounce.
    tweens.scaleY(panel.get(), 1.0f, 0.2f).setEase(engine::Ease::BackOut).setIgnoreTimeScale();
}

}  // namespace

// Starts a chain in which each routine launches the next: celebration, result view, panel
// animation, stars, coins, unlock check and then the double-coins offer. The later steps read what
// the earlier ones stored, so their order matters.
void GameController::startStageCompleteSuccess() { runRealtime(_startStageCompleteSuccess()); }

engine::Routine GameController::_startStageCompleteSuccess() {
    broadcastToUnits(std::string(BattleNames::kVictoryDanceMessage));
    engine::setActive(mainCameraGrp, false);
    engine::setActive(victoryCameraGrp, true);
    playOnSceneSource(soundVictory);
    co_await engine::waitForSeconds(5.0f);
    // The celebration is shared, but a sandbox battle leaves the chain here and so never reaches
    // the stars, the coins or the unlocks.
    if (currStage == BattleNames::kSandboxStage) {
        runRealtime(_showStageCompleteSandbox());
    } else {
        runRealtime(_showStageCompleteSuccess());
    }
    co_await engine::waitForOneFrame();
}

engine::Routine GameController::_showStageCompleteSuccess() {
    engine::show(viewStageCompleteSuccess);
    // Both exits are switched off before the sequence starts, so they can't be used while stars
    // and coins are still being worked out.
    engine::setActive(btnSelectStage, false);
    engine::setActive(btnHome, false);
    auto& tweens = engine().system<engine::Tweens>();
    // Panel and backdrop get their starting state, flat and transparent, before the routine that
    // animates them is launched.
    snapPanelShut(tweens, popupPanelStageCompleteSuccess);
    fadeBackdrop(tweens, backFadeStageCompleteSuccess, 0.0f, 0.0f);
    runRealtime(_startSequenceStageCompleteSuccess());
    co_await engine::waitForOneFrame();
}

engine::Routine GameController::_startSequenceStageCompleteSuccess() {
    auto& tweens = engine().system<engine::Tweens>();
    fadeBackdrop(tweens, backFadeStageCompleteSuccess, 1.0f, 0.5f);
    // The panel starts 0.3 seconds into the 0.5 second fade and takes 0.2 seconds to open, so both
    // finish together. The stars follow at 0.8 seconds.
    co_await engine::waitForSeconds(0.3f);
    popPanelOpen(tweens, popupPanelStageCompleteSuccess);
    co_await engine::waitForSeconds(0.5f);
    playSoundStars();
    runRealtime(_CreateStar());
    co_await engine::waitForSeconds(0.5f);
}

engine::Routine GameController::_CreateStar() {
    GameMgr& manager = GameMgr::Instance();
    // Stars are numbered from 1 here, while the array counts from 0.
    const auto showStar = [this](int k) {
        engine::setActive(starsStageCompleteSuccess[static_cast<std::size_t>(k - 1)], true);
    };

    // The first star stands for the victory itself and needs no further condition.
    showStar(1);
    int starsShown = 1;
    if (manager.tonberryStage) {
        // The Tonberry shows three stars but earns none for the record.
        co_await engine::waitForSeconds(0.25f);
        showStar(2);
        co_await engine::waitForSeconds(0.25f);
        showStar(3);
        co_await engine::waitForSeconds(0.25f);
        starsShown = 3;
    } else {
        co_await engine::waitForSeconds(0.25f);
        // Winning the boss stage opens the sandbox however many stars are earned. The test keeps
        // an existing unlock from being written again.
        if (currStage == StageRewards::kBossStage && manager.gameSandboxModeUnlocked <= 0) {
            manager.setGameSandboxModeUnlocked(1);
        }
        const StageRewards::StarAward award =
            StageRewards::campaignStars(currStage, noPlayerUnits, noPlayerUnitsInit, gameTime);
        // Stars fill from the left: the survival star first, then the time star.
        if (award.star2reached) {
            // The flags, not starsShown, carry the result onward: starsEarned() is computed from
            // them when the coins are worked out.
            star2reached = true;
            showStar(++starsShown);
            co_await engine::waitForSeconds(0.25f);
        }
        if (award.star3reached) {
            star3reached = true;
            // With the time star alone, starsShown goes from 1 to 2 and the second star lights up,
            // although the flag set is star3reached.
            showStar(++starsShown);
            co_await engine::waitForSeconds(0.25f);
        }
    }
    battleResult_.stars = starsShown;
    co_await engine::waitForSeconds(0.2f);
    // Launched last, because the reward depends on the star flags set above.
    runRealtime(_CalculateCoins());
}

engine::Routine GameController::_CalculateCoins() {
    GameMgr& manager = GameMgr::Instance();
    // A Tonberry reward depends on the stage alone and leaves the saved star record untouched. A
    // stage without a record key leaves gameCoins as it was.
    if (manager.tonberryStage) {
        gameCoins = StageRewards::tonberryCoins(currStage);
    } else if (const std::string_view key = StageRewards::recordKeyOf(currStage); !key.empty()) {
        const std::string recordKey(key);
        // The award is worked out against the record saved so far, so the old stars must be read
        // before the new record is stored.
        const StageRewards::CoinAward award =
            StageRewards::stageCoins(currStage, starsEarned(), manager.getStageStars(recordKey));
        gameCoins = award.coins;
        if (award.recordToSave) manager.saveStageStars(recordKey, *award.recordToSave);
    }
    // The result is published before the count-up, so a reader of battleResult() need not wait for
    // the animation. Nothing is credited here; that is left to settleBattleCoins().
    battleResult_.gameCoins = gameCoins;
    battleResult_.coinsComputed = true;

    // Shows one value per frame, so the number of values sets how long the count-up lasts.
    for (const int value : StageRewards::countUpValues(gameCoins)) {
        engine::setText(txt_GameCoins, StageRewards::formatN0(value));
        co_await engine::waitForOneFrame();
    }
    co_await engine::waitForOneFrame();
    co_await engine::waitForSeconds(0.8f);
    runRealtime(_CheckUnlockedNewUnit());
}

engine::Routine GameController::_CheckUnlockedNewUnit() {
    GameMgr& manager = GameMgr::Instance();
    // A Tonberry battle announces no unit, even on a stage that has an unlock.
    const StageRewards::UnitUnlock* unlock = manager.tonberryStage ? nullptr : StageRewards::unitUnlockFor(currStage);
    const std::string key = unlock ? std::string(unlock->unlockKey) : std::string();
    if (unlock && !manager.getUnitUnlockStatus(key)) {
        if (auto* image = img_NewUnit.get()) {
            switch (unlock->sprite) {
                case StageRewards::UnlockSprite::HandGun: image->sprite = unitHandGun; break;
                case StageRewards::UnlockSprite::MachineGun: image->sprite = unitMachineGun; break;
                case StageRewards::UnlockSprite::RailGun: image->sprite = unitRailGun; break;
                case StageRewards::UnlockSprite::Bazooka: image->sprite = unitBazooka; break;
            }
        }
        engine::setText(text_NewUnit, std::string(unlock->text));
        engine::show(viewUnlockedNewUnit);
        // Saved as soon as the announcement is shown, without waiting for the player to close it.
        manager.saveUnitUnlockStatus(key, "Yea");
        // The chain pauses on this branch: no routine is launched, and hideViewUnlockedNewUnit()
        // carries on with the offer once the player closes the view.
        battleResult_.awaitingPlayer = true;
    } else {
        runRealtime(_ShowViewDoubleCoins());
    }
    co_await engine::waitForOneFrame();
}

// Reached through the operation of the same name that the constructor registers; it leads to the
// same offer that follows at once when there is nothing to announce.
void GameController::hideViewUnlockedNewUnit() {
    engine::hide(viewUnlockedNewUnit);
    runRealtime(_ShowViewDoubleCoins());
}

// The defeat chain has no celebration and no stars, so battleResult_.stars stays 0. It runs from
// the panel animation through the held-coin count-up to the save-coins offer.
void GameController::showStageCompleteFail() {
    engine::show(viewStageCompleteFail);
    engine::setActive(btnSelectStageFail, false);
    engine::setActive(btnHomeFail, false);
    auto& tweens = engine().system<engine::Tweens>();
    snapPanelShut(tweens, popupPanelStageCompleteFail);
    fadeBackdrop(tweens, backFadeStageCompleteFail, 0.0f, 0.0f);
    runRealtime(_startSequenceStageCompleteFail());
}

engine::Routine GameController::_startSequenceStageCompleteFail() {
    auto& tweens = engine().system<engine::Tweens>();
    fadeBackdrop(tweens, backFadeStageCompleteFail, 1.0f, 0.5f);
    co_await engine::waitForSeconds(0.3f);
    popPanelOpen(tweens, popupPanelStageCompleteFail);
    co_await engine::waitForSeconds(0.5f);
    runRealtime(_CalculateCoinsFail());
    co_await engine::waitForSeconds(0.5f);
}

engine::Routine GameController::_CalculateCoinsFail() {
    // Set before the loop because the amount is already known. The routine only displays the held
    // coins and doesn't change them.
    battleResult_.coinsComputed = true;
    for (const int value : StageRewards::countUpValues(GameMgr::Instance().onHold_Coins)) {
        std::string text = StageRewards::formatN0(value);
        // The sign is added to the finished text, since the values count upwards: 250 is shown as
        // -250.
        text.insert(text.begin(), '-');
        engine::setText(txt_GameCoinsFail, std::move(text));
        co_await engine::waitForOneFrame();
    }
    co_await engine::waitForOneFrame();
    co_await engine::waitForSeconds(0.8f);
    runRealtime(_ShowViewHalfCoinsLost());
}

// Serves both outcomes, straight from gameOver() on a defeat and after the celebration on a
// victory; gameWon chooses the text.
engine::Routine GameController::_showStageCompleteSandbox() {
    engine::setText(text_SandboxWinner,
                    std::string(gameWon ? BattleNames::kSandboxSoldiersWon : BattleNames::kSandboxZombiesWon));
    engine::show(viewStageCompleteSandbox);
    auto& tweens = engine().system<engine::Tweens>();
    snapPanelShut(tweens, popupPanelStageCompleteSandbox);
    // The first call sets the backdrop transparent and the second fades it in, so they can't be
    // swapped.
    fadeBackdrop(tweens, backFadeStageCompleteSandbox, 0.0f, 0.0f);
    fadeBackdrop(tweens, backFadeStageCompleteSandbox, 1.0f, 0.5f);
    // No reward or record is pending in the sandbox, so settled() may hold as soon as the view is
    // up, before the panel has opened.
    battleResult_.sandboxResultShown = true;
    co_await engine::waitForSeconds(0.3f);
    popPanelOpen(tweens, popupPanelStageCompleteSandbox);
    co_await engine::waitForOneFrame();
}

void GameController::playSoundStars() { playOnSceneSource(soundStars); }

}  // namespace com::FarrowTK
