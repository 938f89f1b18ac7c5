// The coin offers that close a campaign battle — double the reward after a victory, save the held
// coins after a defeat — taken by a rewarded video or one gem, or declined; the crediting of the
// battle's coins; the video-failure notice; the in-battle store in place of an offer; and the
// ways out of the scene.

#include <string>

#include "battle/BattleNames.h"
#include "battle/GameController.h"
#include "battle/StageRewards.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISceneLoader.h"
#include "engine/ui/UIView.h"
#include "engine/ui/ViewSteps.h"
#include "services/FarrowAdMobMgr.h"
#include "state/Balance.h"
#include "state/GameMgr.h"
#include "state/SharedNames.h"

namespace com::FarrowTK {

namespace {

// An offer's video option is shown only while an advert is ready; otherwise the next one is asked
// for. Without the advertising manager the section keeps its scene state.
void followAdvertState(FarrowAdMobMgr* ads, const engine::Ref<engine::GameObject>& videoSection) {
    if (!ads) return;
    if (ads->getRewardedAdLoaded()) {
        engine::setActive(videoSection, true);
    } else {
        engine::setActive(videoSection, false);
        ads->RequestRewardedAd();
    }
}

}  // namespace

void GameController::addOfferOperations() {
    addOperation("useVideoToDoubleCoins", [this] { useVideoToDoubleCoins(); });
    addOperation("useGemToDoubleCoins", [this] { useGemToDoubleCoins(); });
    addOperation("hideViewDoubleCoins", [this] { hideViewDoubleCoins(); });
    addOperation("useVideoToHalfCoinsLost", [this] { useVideoToHalfCoinsLost(); });
    addOperation("useGemToHalfCoinsLost", [this] { useGemToHalfCoinsLost(); });
    addOperation("hideViewHalfCoinsLost", [this] { hideViewHalfCoinsLost(); });
    addOperation("hideViewVideoFail", [this] { hideViewVideoFail(); });
    addOperation("showShopView", [this] { showShopView(); });
    addOperation("hideShopView", [this] { hideShopView(); });
    addOperation("toSelectStageScreen", [this] { toSelectStageScreen(); });
    addOperation("toTitleScreen", [this] { toTitleScreen(); });
    addOperation("playVideo", [this] { playVideo(); });
    addOperation("completedVideoSuccess", [this] { completedVideoSuccess(); });
    addOperation("completedVideoFail", [this] { completedVideoFail(); });
    addOperation("setPostPurchasePlayerGemsText", [this] { setPostPurchasePlayerGemsText(); });
    addOperation("playSoundBuy", [this] { playSoundBuy(); });
}

FarrowAdMobMgr* GameController::adManager() const {
    const engine::GameObject* object = admobAdObject.get();
    return object ? object->getComponent<FarrowAdMobMgr>() : nullptr;
}

// --- opening the offers -----------------------------------------------------------------------

engine::Routine GameController::_ShowViewDoubleCoins() {
    stageCompleted = true;
    engine::setText(text_DoubleCoins, "Double " + std::to_string(gameCoins) + " Coins for " +
                                          std::to_string(saturatingAdd(gameCoins, gameCoins)) + " Coins?");
    engine::show(viewDoubleCoins);
    followAdvertState(adManager(), videoSectionStageCompleteSuccess);
    battleResult_.awaitingPlayer = true;
    co_await engine::waitForOneFrame();
}

engine::Routine GameController::_ShowViewHalfCoinsLost() {
    stageCompleted = true;
    engine::setText(text_HalfCoins, "Save 50% for " + std::to_string(GameMgr::Instance().onHold_Coins) + " Coins?");
    engine::show(viewHalfCoins);
    followAdvertState(adManager(), videoSectionStageCompleteFail);
    battleResult_.awaitingPlayer = true;
    co_await engine::waitForOneFrame();
}

// --- crediting ----------------------------------------------------------------------------------

// Coins are credited exactly once per battle. The gem, the video and the closing of an offer all
// credit through here, and an advert or store report can arrive twice or after the offer was
// closed; `returnedCoins` is checked and set in this one place so that only the first of them pays.
// Before an offer has opened the battle's coins are not known yet, so nothing is settled then.
// The balance is read from the store right before adding, so that nothing stored meanwhile (a
// pack bought in the in-battle store, another screen's reward) is overwritten.
void GameController::settleBattleCoins(int amount) {
    if (!stageCompleted || returnedCoins) return;
    returnedCoins = true;
    if (amount <= 0) return;
    GameMgr& manager = GameMgr::Instance();
    manager.saveNo_PlayerCoins(saturatingAdd(manager.getNo_PlayerCoins(), amount));
}

void GameController::creditDoubledReward() {
    gameCoins = saturatingAdd(gameCoins, gameCoins);
    engine::setText(txt_GameCoins, StageRewards::formatN0(gameCoins));
    settleBattleCoins(saturatingAdd(gameCoins, GameMgr::Instance().onHold_Coins));
    hideViewDoubleCoins();
}

void GameController::creditHeldCoins() {
    engine::setText(txt_GameCoinsFail, "0");
    settleBattleCoins(GameMgr::Instance().onHold_Coins);
    hideViewHalfCoinsLost();
}

// --- the offers' buttons ------------------------------------------------------------------------

void GameController::playVideo() {
    // Once the coins are settled a video could pay nothing, so none is shown.
    if (!stageCompleted || returnedCoins) return;
    FarrowAdMobMgr* ads = adManager();
    if (!ads) return;  // the battle runs without adverts: the video buttons do nothing
    if (ads->getRewardedAdLoaded()) {
        ads->ShowRewardedAd();
        return;
    }
    // No advert to show: ask for the next one and tell the player now rather than leave the
    // button without an answer.
    ads->RequestRewardedAd();
    completedVideoFail();
}

void GameController::useVideoToDoubleCoins() { playVideo(); }

void GameController::useVideoToHalfCoinsLost() { playVideo(); }

void GameController::useGemToDoubleCoins() {
    answerWithGem(&GameController::hideViewDoubleCoins, &GameController::creditDoubledReward);
}

void GameController::useGemToHalfCoinsLost() {
    answerWithGem(&GameController::hideViewHalfCoinsLost, &GameController::creditHeldCoins);
}

void GameController::answerWithGem(void (GameController::*closeOffer)(), void (GameController::*credit)()) {
    if (!stageCompleted) return;
    if (returnedCoins) {
        // The offer is over (it can be on screen again after a store report): close it, no gem spent.
        (this->*closeOffer)();
        return;
    }
    GameMgr& manager = GameMgr::Instance();
    const int gems = manager.getNo_PlayerGems();
    if (gems <= 0) {
        showShopView();
        return;
    }
    playSoundBuy();
    // The gem and the coins it pays for reach the save together, even if the game dies between.
    const engine::KeyValueStore::FlushTogether together(gameObject().engine().prefs());
    manager.saveNo_PlayerGems(gems - 1);
    (this->*credit)();
}

void GameController::hideViewDoubleCoins() {
    engine::hide(viewDoubleCoins);
    engine::setActive(btnSelectStage, true);
    engine::setActive(btnHome, true);
    settleBattleCoins(saturatingAdd(gameCoins, GameMgr::Instance().onHold_Coins));  // nothing when already settled
    engine::show(viewStageCompleteSuccess);
}

void GameController::hideViewHalfCoinsLost() {
    engine::hide(viewHalfCoins);
    engine::setActive(btnSelectStageFail, true);
    engine::setActive(btnHomeFail, true);
    // Declining forfeits the held coins: the battle's coins are settled at nothing.
    settleBattleCoins(0);
    engine::show(viewStageCompleteFail);
}

// --- the video's outcome ------------------------------------------------------------------------

void GameController::completedVideoSuccess() {
    // A repeated report, or one that arrives after the offer was closed, pays nothing.
    if (!stageCompleted || returnedCoins) return;
    playSoundBuy();
    if (gameWon) {
        creditDoubledReward();
    } else {
        creditHeldCoins();
    }
}

void GameController::completedVideoFail() {
    if (!stageCompleted || returnedCoins) return;
    if (gameWon) {
        hideViewDoubleCoins();  // a victory still pays the single reward
    } else {
        hideViewHalfCoinsLost();
    }
    engine::show(viewVideoFail);
}

void GameController::hideViewVideoFail() {
    engine::hide(viewVideoFail);
    if (gameWon) {
        engine::setActive(btnSelectStage, true);
        engine::setActive(btnHome, true);
        engine::show(viewStageCompleteSuccess);
    } else {
        engine::setActive(btnSelectStageFail, true);
        engine::setActive(btnHomeFail, true);
        engine::show(viewStageCompleteFail);
    }
}

// --- the in-battle store ------------------------------------------------------------------------

void GameController::showShopView() {
    engine::hide(gameWon ? viewDoubleCoins : viewHalfCoins);
    engine::show(viewTopElements);
    engine::show(viewShop);
}

void GameController::hideShopView() {
    engine::hide(viewShop);
    engine::hide(viewTopElements);
    engine::show(gameWon ? viewDoubleCoins : viewHalfCoins);
}

void GameController::setPostPurchasePlayerCoinsText(int amount) {
    // The battle's store sells gems only; a coin line is still kept true to the stored balance.
    (void)amount;
    engine::setText(text_PlayerCoins, std::to_string(GameMgr::Instance().getNo_PlayerCoins()));
}

void GameController::setPostPurchasePlayerGemsText() {
    playerGems = GameMgr::Instance().getNo_PlayerGems();
    engine::setText(text_PlayerGems, std::to_string(playerGems));
}

void GameController::playSoundBuy() { playOnSceneSource(soundBuy); }

// --- the ways out -------------------------------------------------------------------------------

void GameController::toSelectStageScreen() {
    leaveBattleTo(std::string(currStage == BattleNames::kSandboxStage ? SharedNames::kSandboxScene
                                                                      : SharedNames::kSelectStageScene));
}

void GameController::toTitleScreen() { leaveBattleTo(std::string(SharedNames::kTitleScene)); }

void GameController::leaveBattleTo(const std::string& scene) {
    if (currStage == BattleNames::kSandboxStage) {
        engine::hide(viewStageCompleteSandbox);
    } else {
        engine::hide(gameWon ? viewStageCompleteSuccess : viewStageCompleteFail);
    }
    engine::show(viewloadingText);
    // The new scene replaces this one at the end of the frame.
    if (engine::UISceneLoader* loader = currSceneLoader.get()) {
        loader->loadScene(scene);
    } else {
        engine().loadScene(scene);
    }
}

}  // namespace com::FarrowTK
