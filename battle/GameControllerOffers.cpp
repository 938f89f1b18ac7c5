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
#include "services/FarrowAdMobMgr.h"
#include "state/Balance.h"
#include "state/GameMgr.h"

namespace com::FarrowTK {

namespace {

constexpr const char* kSelectStageScene = "3_SCENE_SelectStage";
constexpr const char* kSandboxScene = "6_SCENE_Sandbox";
constexpr const char* kTitleScene = "2_SCENE_Title";

void setActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (auto* o = object.get()) o->setActive(active);
}

void setButtonActive(const engine::Ref<engine::UIButton>& button, bool active) {
    if (auto* b = button.get()) b->gameObject().setActive(active);
}

void show(const engine::Ref<engine::UIView>& view) {
    if (auto* v = view.get()) v->show();
}

void hide(const engine::Ref<engine::UIView>& view) {
    if (auto* v = view.get()) v->hide();
}

void setText(const engine::Ref<engine::UILabel>& label, std::string text) {
    if (auto* l = label.get()) l->text = std::move(text);
}

// An offer's video option is shown only while an advert is ready; otherwise the next one is asked
// for. Without the advertising manager the section keeps its scene state.
void followAdvertState(FarrowAdMobMgr* ads, const engine::Ref<engine::GameObject>& videoSection) {
    if (!ads) return;
    if (ads->getRewardedAdLoaded()) {
        setActive(videoSection, true);
    } else {
        setActive(videoSection, false);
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
    setText(text_DoubleCoins, "Double " + std::to_string(gameCoins) + " Coins for " +
                                  std::to_string(saturatingAdd(gameCoins, gameCoins)) + " Coins?");
    show(viewDoubleCoins);
    followAdvertState(adManager(), videoSectionStageCompleteSuccess);
    battleResult_.awaitingPlayer = true;
    co_await engine::waitForOneFrame();
}

engine::Routine GameController::_ShowViewHalfCoinsLost() {
    stageCompleted = true;
    setText(text_HalfCoins, "Save 50% for " + std::to_string(GameMgr::Instance().onHold_Coins) + " Coins?");
    show(viewHalfCoins);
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
    setText(txt_GameCoins, StageRewards::formatN0(gameCoins));
    settleBattleCoins(saturatingAdd(gameCoins, GameMgr::Instance().onHold_Coins));
    hideViewDoubleCoins();
}

void GameController::creditHeldCoins() {
    setText(txt_GameCoinsFail, "0");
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
    hide(viewDoubleCoins);
    setButtonActive(btnSelectStage, true);
    setButtonActive(btnHome, true);
    settleBattleCoins(saturatingAdd(gameCoins, GameMgr::Instance().onHold_Coins));  // nothing when already settled
    show(viewStageCompleteSuccess);
}

void GameController::hideViewHalfCoinsLost() {
    hide(viewHalfCoins);
    setButtonActive(btnSelectStageFail, true);
    setButtonActive(btnHomeFail, true);
    // Declining forfeits the held coins: the battle's coins are settled at nothing.
    settleBattleCoins(0);
    show(viewStageCompleteFail);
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
    show(viewVideoFail);
}

void GameController::hideViewVideoFail() {
    hide(viewVideoFail);
    if (gameWon) {
        setButtonActive(btnSelectStage, true);
        setButtonActive(btnHome, true);
        show(viewStageCompleteSuccess);
    } else {
        setButtonActive(btnSelectStageFail, true);
        setButtonActive(btnHomeFail, true);
        show(viewStageCompleteFail);
    }
}

// --- the in-battle store ------------------------------------------------------------------------

void GameController::showShopView() {
    hide(gameWon ? viewDoubleCoins : viewHalfCoins);
    show(viewTopElements);
    show(viewShop);
}

void GameController::hideShopView() {
    hide(viewShop);
    hide(viewTopElements);
    show(gameWon ? viewDoubleCoins : viewHalfCoins);
}

void GameController::setPostPurchasePlayerCoinsText(int amount) {
    // The battle's store sells gems only; a coin line is still kept true to the stored balance.
    (void)amount;
    setText(text_PlayerCoins, std::to_string(GameMgr::Instance().getNo_PlayerCoins()));
}

void GameController::setPostPurchasePlayerGemsText() {
    playerGems = GameMgr::Instance().getNo_PlayerGems();
    setText(text_PlayerGems, std::to_string(playerGems));
}

void GameController::playSoundBuy() { playOnSceneSource(soundBuy); }

// --- the ways out -------------------------------------------------------------------------------

void GameController::toSelectStageScreen() {
    leaveBattleTo(currStage == BattleNames::kSandboxStage ? kSandboxScene : kSelectStageScene);
}

void GameController::toTitleScreen() { leaveBattleTo(kTitleScene); }

void GameController::leaveBattleTo(const std::string& scene) {
    if (currStage == BattleNames::kSandboxStage) {
        hide(viewStageCompleteSandbox);
    } else {
        hide(gameWon ? viewStageCompleteSuccess : viewStageCompleteFail);
    }
    show(viewloadingText);
    // The new scene replaces this one at the end of the frame.
    if (engine::UISceneLoader* loader = currSceneLoader.get()) {
        loader->loadScene(scene);
    } else {
        engine().loadScene(scene);
    }
}

}  // namespace com::FarrowTK
