// The shared top bar and overlay panels of the preparation screens.

#include "preparation/PreparationScreen.h"

#include "engine/core/Contract.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISceneLoader.h"
#include "engine/ui/UIView.h"
#include "engine/ui/ViewSteps.h"
#include "preparation/PreparationRules.h"
#include "services/FarrowAdMobMgr.h"
#include "state/Balance.h"
#include "state/GameMgr.h"
#include "state/SharedNames.h"

namespace com::FarrowTK {

// Registered in the shared base, so each derived screen has these operations without repeating
// them. The three that take text are the shop opening, the tab change and the exchange prompt.
PreparationScreen::PreparationScreen() {
    addOperation("showShopView", [this](const std::string& a) { showShopView(a); });
    addOperation("hideShopView", [this] { hideShopView(); });
    addOperation("changeShopTab", [this](const std::string& a) { changeShopTab(a); });
    addOperation("exchangeGemsForCoinsPrompt", [this](const std::string& a) { exchangeGemsForCoinsPrompt(a); });
    addOperation("exchangeGemsForCoinsYes", [this] { exchangeGemsForCoinsYes(); });
    addOperation("exchangeGemsForCoinsNo", [this] { exchangeGemsForCoinsNo(); });
    addOperation("showViewAskExchange", [this] { showViewAskExchange(); });
    addOperation("hideViewAskExchange", [this] { hideViewAskExchange(); });
    addOperation("hideViewExchangeSuccess", [this] { hideViewExchangeSuccess(); });
    addOperation("hideViewExchangeNotEnough", [this] { hideViewExchangeNotEnough(); });
    addOperation("showUI_ViewAdPrompt", [this] { showUI_ViewAdPrompt(); });
    addOperation("hideUI_ViewAdPrompt", [this] { hideUI_ViewAdPrompt(); });
    addOperation("playVideo", [this] { playVideo(); });
    addOperation("showUI_ViewAdResult", [this] { showUI_ViewAdResult(); });
    addOperation("hideUI_ViewAdResult", [this] { hideUI_ViewAdResult(); });
    addOperation("hideViewVideoFail", [this] { hideViewVideoFail(); });
    addOperation("completedVideoSuccess", [this] { completedVideoSuccess(); });
    addOperation("completedVideoFail", [this] { completedVideoFail(); });
    addOperation("playSoundBuy", [this] { playSoundBuy(); });
    addOperation("setPostPurchasePlayerGemsText", [this] { setPostPurchasePlayerGemsText(); });
}

// --- small helpers --------------------------------------------------------------------------

void PreparationScreen::setShown(const engine::Ref<engine::UIView>& view, bool shown) { engine::setShown(view, shown); }

// Buttons, images and plain objects are switched through setActive, whereas views go through
// engine::setShown.
void PreparationScreen::setShown(const engine::Ref<engine::UIButton>& button, bool shown) {
    engine::setActive(button, shown);
}

void PreparationScreen::setShown(const engine::Ref<engine::UIImage>& image, bool shown) {
    engine::setActive(image, shown);
}

void PreparationScreen::setShown(const ObjectRef& object, bool shown) { engine::setActive(object, shown); }

void PreparationScreen::setText(const engine::Ref<engine::UILabel>& label, const std::string& text) {
    engine::setText(label, text);
}

void PreparationScreen::playOnSceneSource(const SoundClip& clip) {
    engine::AudioSource* source = sceneSoundSource.get();
    // A missing source or an unset clip means silence, not an error, so callers need no check of
    // their own.
    if (source && clip) source->playOneShot(clip);
}

void PreparationScreen::loadNextScene(std::string_view scene) {
    const std::string name(scene);
    if (engine::UISceneLoader* loader = currSceneLoader.get()) {
        loader->loadScene(name);
    } else {
        // Without a loader in the layout the engine loads the scene directly, so the request is
        // still passed on.
        engine().loadScene(name);
    }
}

// The component is looked up at each call instead of being stored, so callers must test the
// result: it is null when the object is gone or does not carry the manager.
FarrowAdMobMgr* PreparationScreen::adManager() const {
    engine::GameObject* object = admobAdObject.get();
    return object ? object->getComponent<FarrowAdMobMgr>() : nullptr;
}

// --- opening ----------------------------------------------------------------------------------

void PreparationScreen::connectToAdManager(GameType screenKind) {
    GameMgr::Instance().gameType = screenKind;
    // The object must be found before adManager is called, since that method reads this reference.
    // If it is not found, registration is skipped and refreshVideoButton hides the video button.
    admobAdObject = engine().find(std::string(SharedNames::kAdManagerObject));
    if (FarrowAdMobMgr* manager = adManager()) registerWithAdManager(*manager);
    refreshVideoButton();
}

// The button is offered only when a rewarded video is ready. Otherwise it is hidden, and if there
// is a manager a new video is requested; the button comes back when a later call finds the video
// loaded.
void PreparationScreen::refreshVideoButton() {
    FarrowAdMobMgr* manager = adManager();
    if (!manager) {
        setShown(btnVideo, false);
    } else if (manager->getRewardedAdLoaded()) {
        setShown(btnVideo, true);
    } else {
        setShown(btnVideo, false);
        manager->RequestRewardedAd();
    }
}

void PreparationScreen::readBalances() {
    GameMgr& manager = GameMgr::Instance();
    playerCoins = manager.getNo_PlayerCoins();
    // Both balances start equal, which means an unpaid army price of 0. Calling this with units
    // already chosen would lose their price from the difference.
    playerCoinsTemp = playerCoins;
    showCoinLine();
    playerGems = manager.getNo_PlayerGems();
    showGemLine();
    selectShopTab("Coins");
}

void PreparationScreen::showCoinLine() { setText(text_PlayerCoinsTemp, std::to_string(playerCoinsTemp)); }

void PreparationScreen::showGemLine() { setText(text_PlayerGems, std::to_string(playerGems)); }

// --- covering and restoring ---------------------------------------------------------------------

void PreparationScreen::coverScreen() {
    // Views opened over the screen rely on these buttons being gone; restoreScreen is the
    // counterpart and must follow once the last panel closes.
    setShown(btnBack, false);
    setShown(btnShopOpenCoins, false);
    setShown(btnShopOpenGems, false);
    setShown(btnPlay, false);
    setShown(btnVideo, false);
    if (engine::UIView* view = mainView()) view->hide();
}

void PreparationScreen::restoreScreen() {
    if (engine::UIView* view = mainView()) view->show();
    setShown(btnBack, true);
    setShown(btnShopOpenCoins, true);
    setShown(btnShopOpenGems, true);
    // The video and play buttons are not simply switched back on: one depends on a loaded video,
    // the other on the derived screen's own condition, which may have changed while the panel was
    // open.
    refreshVideoButton();
    setShown(btnPlay, playButtonOffered());
}

// --- shop ---------------------------------------------------------------------------------------

void PreparationScreen::selectShopTab(const std::string& inVal) {
    // Any text other than "Gems" selects the coin tab, so exactly one tab and its page are shown.
    const bool gems = inVal == "Gems";
    setShown(tabCoinFocus, !gems);
    setShown(pageCoins, !gems);
    setShown(tabGemFocus, gems);
    setShown(pageGems, gems);
}

void PreparationScreen::showShopView(const std::string& inVal) {
    coverScreen();
    setShown(viewShop, true);
    selectShopTab(inVal);
}

void PreparationScreen::changeShopTab(const std::string& inVal) { selectShopTab(inVal); }

void PreparationScreen::hideShopView() {
    setShown(viewShop, false);
    restoreScreen();
}

// --- gem exchange -------------------------------------------------------------------------------

void PreparationScreen::exchangeGemsForCoinsPrompt(const std::string& inVal) {
    // The shop closes first because either the question or the not-enough panel takes its place;
    // the screen beneath stays covered.
    setShown(viewShop, false);
    const ExchangeOffer* offer = exchangeOffer(inVal);
    // The buttons pass only the offers' amounts; any other text is treated as unaffordable.
    if (!offer || GameMgr::Instance().getNo_PlayerGems() < offer->gems) {
        setShown(viewExchangeNotEnough, true);
        return;
    }
    // The amount is remembered so that exchangeGemsForCoinsYes can look up the same offer again
    // after the player answers.
    currExchangeAmount = inVal;
    setText(text_ExchangeAmount, std::string(offer->question));
    setShown(viewAskExchange, true);
}

void PreparationScreen::exchangeGemsForCoinsYes() {
    setShown(viewAskExchange, false);
    playSoundBuy();
    const ExchangeOffer* offer = exchangeOffer(currExchangeAmount);
    // An empty or unknown amount ends here before any balance changes. As the amount is cleared
    // after an exchange, a repeated confirmation without a new prompt takes no more gems.
    if (!offer) return;
    GameMgr& manager = GameMgr::Instance();
    {
        // Gems and coins of an exchange reach the save together, even if the game dies between.
        const engine::KeyValueStore::FlushTogether together(gameObject().engine().prefs());
        manager.saveNo_PlayerGems(manager.getNo_PlayerGems() - offer->gems);
        // The addition stops at the largest int instead of overflowing. It uses the stored
        // balance, not playerCoinsTemp, which already has the unpaid units taken off.
        manager.saveNo_PlayerCoins(saturatingAdd(manager.getNo_PlayerCoins(), offer->coins));
    }
    setPostPurchasePlayerGemsText();
    // The gem line is read back from the game manager, but the coins are passed as a gain, because
    // the screen's coin balances also carry the price of unpaid units.
    setPostPurchasePlayerCoinsText(offer->coins);
    currExchangeAmount.clear();
    setShown(viewConfirmExchange, true);
}

void PreparationScreen::exchangeGemsForCoinsNo() {
    // Forgetting the amount keeps a refused offer from being confirmed later.
    currExchangeAmount.clear();
    hideViewAskExchange();
}

void PreparationScreen::showViewAskExchange() {
    setShown(viewShop, false);
    setShown(viewAskExchange, true);
}

// Closing the question leads back to the shop, not to the main view, so restoreScreen is left to
// hideShopView.
void PreparationScreen::hideViewAskExchange() {
    setShown(viewAskExchange, false);
    setShown(viewShop, true);
}

void PreparationScreen::hideViewExchangeSuccess() {
    setShown(viewConfirmExchange, false);
    setShown(viewShop, true);
}

void PreparationScreen::hideViewExchangeNotEnough() {
    setShown(viewExchangeNotEnough, false);
    setShown(viewShop, true);
}

// --- balance lines ------------------------------------------------------------------------------

void PreparationScreen::setPostPurchasePlayerCoinsText(int inVal) {
    // The price of the units chosen and not yet paid stays what it was, also when the balance
    // stops at the largest int.
    const int unpaid = playerCoins - playerCoinsTemp;
    playerCoins = saturatingAdd(playerCoins, inVal);
    // With balances of 500 and 380 the unpaid price is 120; a gain of 90 gives 590 and 470, still
    // 120 apart.
    playerCoinsTemp = playerCoins - unpaid;
    showCoinLine();
    checkBalanceRule();
}

void PreparationScreen::checkBalanceRule() const {
    // The whole check is dropped when contracts are off, so it must have no side effects. Screens
    // that return no price pass, and the widening to long long keeps the subtraction from
    // overflowing.
    if constexpr (engine::contract::checked()) {
        const std::optional<long long> price = unpaidArmyPrice();
        SL_ASSERT((!price || static_cast<long long>(playerCoins) - playerCoinsTemp == *price) &&
                  "the balances differ by the price of the chosen units");
    }
}

void PreparationScreen::setPostPurchasePlayerGemsText() {
    // Reads the stored value again, so the gems must be saved before this is called.
    playerGems = GameMgr::Instance().getNo_PlayerGems();
    showGemLine();
}

void PreparationScreen::playSoundBuy() { playOnSceneSource(soundBuy); }

// --- rewarded video -----------------------------------------------------------------------------

void PreparationScreen::showUI_ViewAdPrompt() {
    // The cover stays on through the video and its result; the methods that hide the prompt, the
    // reward or the failure panel lift it.
    coverScreen();
    setShown(viewAdPrompt, true);
}

void PreparationScreen::hideUI_ViewAdPrompt() {
    setShown(viewAdPrompt, false);
    restoreScreen();
}

void PreparationScreen::playVideo() {
    setShown(viewAdPrompt, false);
    FarrowAdMobMgr* manager = adManager();
    if (!manager) return;
    if (manager->getRewardedAdLoaded()) {
        manager->ShowRewardedAd();  // the screen stays covered until the result arrives
    } else {
        // If no video is loaded any more, the failure panel is shown directly, and closing it
        // restores the screen.
        completedVideoFail();
    }
}

void PreparationScreen::completedVideoSuccess() {
    // The draw runs from 0 to 99, matching the percentage limits in freeCoinsForDraw. Both the
    // draw and the reward are kept in fields for the getters.
    diceFreeCoins = engine().random().range(0, 100);
    freeCoins = freeCoinsForDraw(diceFreeCoins);
    setText(text_FreeCoins,
            std::string(freeCoinsTextPrefix()) + std::to_string(freeCoins) + std::string(freeCoinsTextSuffix()));
    showUI_ViewAdResult();
    playSoundBuy();
    GameMgr& manager = GameMgr::Instance();
    // The stored balance is raised first and the screen balances next by the same amount.
    // setPostPurchasePlayerCoinsText changes just the fields and the line, so leaving out the save
    // would show coins that were never stored.
    manager.saveNo_PlayerCoins(saturatingAdd(manager.getNo_PlayerCoins(), freeCoins));
    setPostPurchasePlayerCoinsText(freeCoins);
}

void PreparationScreen::showUI_ViewAdResult() { setShown(viewAdResult, true); }

void PreparationScreen::hideUI_ViewAdResult() {
    setShown(viewAdResult, false);
    restoreScreen();
}

// Serves both a failure reported by the advertising manager and playVideo finding nothing loaded.
void PreparationScreen::completedVideoFail() { setShown(viewAdFail, true); }

void PreparationScreen::hideViewVideoFail() {
    setShown(viewAdFail, false);
    // Restoring also refreshes the video button, which requests another video if none is ready.
    restoreScreen();
}

}  // namespace com::FarrowTK
