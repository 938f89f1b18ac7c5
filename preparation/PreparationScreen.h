#pragma once
// What the three preparation screens (stage selection, training, sandbox set-up) share: the top
// bar with the coin and gem lines, and the overlay panels for getting more coins without leaving
// the screen — the shop with its coin and gem tabs, the gem exchange (question, success, not
// enough gems) and the rewarded video (prompt, reward, failure). One implementation; a screen
// says only which view the panels cover, whether it has a play button and when it is offered,
// and under which field the advertising manager knows it.
//
// Every coin arrival (exchange, store pack, video reward) raises the stored balance and both
// screen balances by the same amount, so the price of an army chosen but not yet paid — the
// difference playerCoins - playerCoinsTemp — never changes; at the largest int the balances stop
// there (saturatingAdd) and the difference still holds.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "engine/ui/ScreenController.h"
#include "services/ScreenCallbacks.h"
#include "state/GameTypes.h"

namespace engine {
class AudioSource;
class GameObject;
class UIButton;
class UIImage;
class UILabel;
class UISceneLoader;
class UIView;
}  // namespace engine

namespace com::FarrowTK {

class FarrowAdMobMgr;

class PreparationScreen : public engine::ScreenController, public VideoResultReceiver, public StoreScreen {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;
    using SoundClip = std::shared_ptr<const engine::AudioClip>;

    // --- shop ---
    void showShopView(const std::string& inVal);
    void hideShopView();
    void changeShopTab(const std::string& inVal);

    // --- gem exchange ---
    void exchangeGemsForCoinsPrompt(const std::string& inVal);
    void exchangeGemsForCoinsYes();
    void exchangeGemsForCoinsNo();
    void showViewAskExchange();
    void hideViewAskExchange();
    void hideViewExchangeSuccess();
    void hideViewExchangeNotEnough();

    // --- balance lines and purchase sound (also called by the store managers) ---
    void setPostPurchasePlayerCoinsText(int inVal) override;
    void setPostPurchasePlayerGemsText() override;
    void playSoundBuy() override;

    // --- rewarded video (the results come from the advertising manager) ---
    void showUI_ViewAdPrompt();
    void hideUI_ViewAdPrompt();
    void playVideo();
    void completedVideoSuccess() override;
    void showUI_ViewAdResult();
    void hideUI_ViewAdResult();
    void completedVideoFail() override;
    void hideViewVideoFail();

    // The advertising manager on admobAdObject, or nullptr.
    FarrowAdMobMgr* adManager() const;

    int getPlayerCoins() const { return playerCoins; }
    int getPlayerCoinsTemp() const { return playerCoinsTemp; }
    int getPlayerGems() const { return playerGems; }
    const std::string& getCurrExchangeAmount() const { return currExchangeAmount; }
    int getDiceFreeCoins() const { return diceFreeCoins; }
    int getFreeCoins() const { return freeCoins; }

    // ------------------------------------------------------------------------------------------
    // Layout references, set by the scene.
    engine::Ref<engine::UISceneLoader> currSceneLoader;
    engine::Ref<engine::UIView> viewTopElements;
    engine::Ref<engine::UIView> viewSelectChar;
    engine::Ref<engine::UIView> loadingText;
    engine::Ref<engine::UIButton> btnBack;
    engine::Ref<engine::UIButton> btnShopOpenCoins;
    engine::Ref<engine::UIButton> btnShopOpenGems;
    engine::Ref<engine::UIButton> btnPlay;  // none on the training screen
    engine::Ref<engine::UIButton> btnVideo;
    engine::Ref<engine::UILabel> text_PlayerCoinsTemp;
    engine::Ref<engine::UILabel> text_PlayerGems;
    engine::Ref<engine::AudioSource> sceneSoundSource;
    SoundClip soundBuy;

    engine::Ref<engine::UIView> viewShop;
    engine::Ref<engine::UIImage> tabCoinFocus;
    engine::Ref<engine::UIImage> tabGemFocus;
    ObjectRef pageCoins;
    ObjectRef pageGems;
    engine::Ref<engine::UIView> viewAskExchange;
    engine::Ref<engine::UIView> viewConfirmExchange;
    engine::Ref<engine::UIView> viewExchangeNotEnough;
    engine::Ref<engine::UILabel> text_ExchangeAmount;
    engine::Ref<engine::UIView> viewAdPrompt;
    engine::Ref<engine::UIView> viewAdResult;
    engine::Ref<engine::UIView> viewAdFail;
    engine::Ref<engine::UILabel> text_FreeCoins;

protected:
    PreparationScreen();

    // The view the panels cover and restore.
    virtual engine::UIView* mainView() const = 0;
    // Whether btnPlay is offered when a panel closes (screens without one ignore it).
    virtual bool playButtonOffered() const { return false; }
    // Writes this screen into its field of the advertising manager.
    virtual void registerWithAdManager(FarrowAdMobMgr& manager) = 0;
    // The price of the units chosen and not yet paid, on the screens that choose an army.
    virtual std::optional<long long> unpaidArmyPrice() const { return std::nullopt; }
    // The balance rule, checked in debug builds: playerCoins - playerCoinsTemp is that price.
    void checkBalanceRule() const;

    // Opening steps every screen shares: the screen kind into the game manager, the advertising
    // manager looked up and told about this screen, the video button shown or a video requested.
    void connectToAdManager(GameType screenKind);
    // The balances from the stored values into the fields and lines, and the shop on its coin tab.
    void readBalances();
    void refreshVideoButton();
    void showCoinLine();
    void showGemLine();

    void coverScreen();
    void restoreScreen();

    void playOnSceneSource(const SoundClip& clip);
    // Through currSceneLoader, in place of this scene at the end of the frame.
    void loadNextScene(std::string_view scene);

    static void setShown(const engine::Ref<engine::UIView>& view, bool shown);
    static void setShown(const engine::Ref<engine::UIButton>& button, bool shown);
    static void setShown(const engine::Ref<engine::UIImage>& image, bool shown);
    static void setShown(const ObjectRef& object, bool shown);
    static void setText(const engine::Ref<engine::UILabel>& label, const std::string& text);

    // State.
    ObjectRef admobAdObject;
    int playerCoins = 0;
    int playerCoinsTemp = 0;
    int playerGems = 0;
    std::string currExchangeAmount;
    int diceFreeCoins = 0;
    int freeCoins = 0;

private:
    void selectShopTab(const std::string& inVal);
};

}  // namespace com::FarrowTK
