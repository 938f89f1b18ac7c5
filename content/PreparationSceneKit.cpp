#include "content/PreparationSceneKit.h"

#include <cmath>
#include <vector>

#include "content/SoundTemplates.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISceneLoader.h"
#include "engine/ui/UIView.h"
#include "preparation/PreparationScreen.h"
#include "services/StoreCatalogue.h"
#include "services/StoreManagerBase.h"

namespace content {

using engine::GameObject;
using engine::Vec2;

namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kTopLeft{0.0f, 0.0f};
constexpr Vec2 kTopRight{1.0f, 0.0f};
const engine::Color kPanelColor = rgba(0.16f, 0.20f, 0.30f, 0.96f);
const engine::Color kButtonColor = rgba(0.95f, 0.75f, 0.20f);

// A short tone gliding between two pitches under a decaying envelope.
std::shared_ptr<const engine::AudioClip> glide(const char* name, float seconds, float fromHz, float toHz) {
    constexpr int kRate = 22050;
    constexpr float kTwoPi = 6.28318530718f;
    auto samples = std::make_shared<std::vector<float>>();
    const int count = static_cast<int>(seconds * static_cast<float>(kRate));
    float phase = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float progress = static_cast<float>(i) / static_cast<float>(count);
        phase += kTwoPi * (fromHz + (toHz - fromHz) * progress) / static_cast<float>(kRate);
        samples->push_back(0.4f * std::sin(phase) * (1.0f - progress));
    }
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = name;
    clip->samples = std::move(samples);
    clip->sampleRate = kRate;
    return clip;
}

std::string packCaption(const com::FarrowTK::StorePack& pack) {
    return std::to_string(pack.amount) + (pack.currency == com::FarrowTK::StoreCurrency::Coins ? " Coins" : " Gems");
}

// "btnBuy_Coins200", "btnBuy_Gems18".
std::string packButtonName(const com::FarrowTK::StorePack& pack) {
    return std::string("btnBuy_") + (pack.currency == com::FarrowTK::StoreCurrency::Coins ? "Coins" : "Gems") +
           std::to_string(pack.amount);
}

}  // namespace

// --- builder ----------------------------------------------------------------------------------

GameObject* PreparationUi::object(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 offset, Vec2 size) {
    GameObject* made = engine_.createObject(name, parent);
    made->addComponent<engine::RectLayout>()->place(anchor, offset, size);
    return made;
}

GameObject* PreparationUi::filling(const std::string& name, GameObject* parent) {
    GameObject* made = engine_.createObject(name, parent);
    made->addComponent<engine::RectLayout>();
    return made;
}

engine::Ref<engine::UIView> PreparationUi::view(const std::string& name, GameObject* parent, bool shown) {
    GameObject* made = filling(name, parent);
    auto* component = made->addComponent<engine::UIView>();
    made->setActive(shown);
    return engine::Ref<engine::UIView>(component);
}

engine::Ref<engine::UILabel> PreparationUi::label(const std::string& name, GameObject* parent, const std::string& text,
                                                  Vec2 anchor, Vec2 offset, Vec2 size, float fontSize) {
    auto* component = object(name, parent, anchor, offset, size)->addComponent<engine::UILabel>(text);
    component->fontSize = fontSize;
    return engine::Ref<engine::UILabel>(component);
}

engine::Ref<engine::UIImage> PreparationUi::image(const std::string& name, GameObject* parent,
                                                  const std::string& sprite, engine::Color color, Vec2 anchor,
                                                  Vec2 offset, Vec2 size) {
    auto* component = object(name, parent, anchor, offset, size)->addComponent<engine::UIImage>(sprite);
    component->color = color;
    return engine::Ref<engine::UIImage>(component);
}

engine::Ref<engine::UIButton> PreparationUi::button(const std::string& name, GameObject* parent,
                                                    const std::string& operation, const std::string& argument,
                                                    const std::string& caption, Vec2 anchor, Vec2 offset, Vec2 size) {
    GameObject* made = object(name, parent, anchor, offset, size);
    made->addComponent<engine::UIImage>("button")->color = kButtonColor;
    auto* component = made->addComponent<engine::UIButton>(operation, argument);
    component->caption = caption;
    return engine::Ref<engine::UIButton>(component);
}

GameObject* PreparationUi::popup(GameObject* view, const std::string& panelName, const std::string& title, Vec2 size) {
    filling(panelName + "_Backdrop", view)->addComponent<engine::UIImage>()->color = rgba(0.0f, 0.0f, 0.0f, 0.7f);
    GameObject* panel = object(panelName, view, kCentre, Vec2(0.0f), size);
    panel->addComponent<engine::UIImage>("panel")->color = kPanelColor;
    label(panelName + "_Title", panel, title, Vec2(0.5f, 0.0f), Vec2(0.0f, 44.0f), Vec2(size.x - 60.0f, 56.0f), 36.0f);
    return panel;
}

// --- shared pieces ----------------------------------------------------------------------------

GameObject* buildCanvas(PreparationUi& ui) { return ui.filling("UI Root", nullptr); }

void buildTopBar(PreparationUi& ui, GameObject* canvas, com::FarrowTK::PreparationScreen& screen) {
    GameObject* controller = &screen.gameObject();
    screen.sceneSoundSource = engine::Ref<engine::AudioSource>(controller->addComponent<engine::AudioSource>());
    screen.currSceneLoader = engine::Ref<engine::UISceneLoader>(controller->addComponent<engine::UISceneLoader>());
    screen.soundBuy = battleClip("buy");

    screen.viewTopElements = ui.view("viewTopElements", canvas, true);
    GameObject* top = &screen.viewTopElements->gameObject();
    ui.image("img_TopBar", top, "", rgba(0.0f, 0.0f, 0.0f, 0.45f), Vec2(0.5f, 0.0f), Vec2(0.0f, 40.0f),
             Vec2(PreparationUi::kScreenWidth, 80.0f));
    screen.btnBack =
        ui.button("btnBack", top, "pressBackButton", "", "Back", kTopLeft, Vec2(90.0f, 40.0f), Vec2(140.0f, 56.0f));
    ui.image("img_Coins", top, "coin", engine::kWhite, kTopRight, Vec2(-610.0f, 40.0f), Vec2(44.0f, 44.0f));
    screen.text_PlayerCoinsTemp =
        ui.label("text_PlayerCoinsTemp", top, "0", kTopRight, Vec2(-515.0f, 40.0f), Vec2(140.0f, 44.0f), 30.0f);
    screen.btnShopOpenCoins = ui.button("btnShopOpenCoins", top, "showShopView", "Coins", "+", kTopRight,
                                        Vec2(-420.0f, 40.0f), Vec2(50.0f, 50.0f));
    ui.image("img_Gems", top, "gem", engine::kWhite, kTopRight, Vec2(-350.0f, 40.0f), Vec2(44.0f, 44.0f));
    screen.text_PlayerGems =
        ui.label("text_PlayerGems", top, "0", kTopRight, Vec2(-265.0f, 40.0f), Vec2(120.0f, 44.0f), 30.0f);
    screen.btnShopOpenGems = ui.button("btnShopOpenGems", top, "showShopView", "Gems", "+", kTopRight,
                                       Vec2(-180.0f, 40.0f), Vec2(50.0f, 50.0f));
    screen.btnVideo = ui.button("btnVideo", top, "showUI_ViewAdPrompt", "", "Free Coins", kTopRight,
                                Vec2(-80.0f, 40.0f), Vec2(140.0f, 56.0f));
}

void buildPanels(PreparationUi& ui, GameObject* canvas, com::FarrowTK::PreparationScreen& screen) {
    // Shop: tabs above two pages; the coin page holds the coin packs and the gem exchange.
    screen.viewShop = ui.view("viewShop", canvas, false);
    GameObject* shop = &screen.viewShop->gameObject();
    GameObject* shopPanel = ui.popup(shop, "popupPanelShop", "Shop", Vec2(1000.0f, 600.0f));
    ui.button("btnTabCoins", shopPanel, "changeShopTab", "Coins", "Coins", Vec2(0.5f, 0.0f), Vec2(-110.0f, 110.0f));
    ui.button("btnTabGems", shopPanel, "changeShopTab", "Gems", "Gems", Vec2(0.5f, 0.0f), Vec2(110.0f, 110.0f));
    screen.tabCoinFocus = ui.image("tabCoinFocus", shopPanel, "tab_focus", rgba(1.0f, 1.0f, 1.0f, 0.6f),
                                   Vec2(0.5f, 0.0f), Vec2(-110.0f, 146.0f), Vec2(200.0f, 8.0f));
    screen.tabGemFocus = ui.image("tabGemFocus", shopPanel, "tab_focus", rgba(1.0f, 1.0f, 1.0f, 0.6f), Vec2(0.5f, 0.0f),
                                  Vec2(110.0f, 146.0f), Vec2(200.0f, 8.0f));
    screen.tabGemFocus->gameObject().setActive(false);

    GameObject* pageCoins = ui.object("pageCoins", shopPanel, kCentre, Vec2(0.0f, 40.0f), Vec2(940.0f, 340.0f));
    GameObject* pageGems = ui.object("pageGems", shopPanel, kCentre, Vec2(0.0f, 40.0f), Vec2(940.0f, 340.0f));
    pageGems->setActive(false);
    screen.pageCoins = pageCoins;
    screen.pageGems = pageGems;
    int coinSlot = 0;
    int gemSlot = 0;
    for (const com::FarrowTK::StorePack& pack : com::FarrowTK::allStorePacks()) {
        const bool coins = pack.currency == com::FarrowTK::StoreCurrency::Coins;
        int& slot = coins ? coinSlot : gemSlot;
        const float x = -376.0f + 188.0f * static_cast<float>(slot++);
        ui.button(packButtonName(pack), coins ? pageCoins : pageGems, "BuyConsumable", std::string(pack.productId),
                  packCaption(pack), kCentre, Vec2(x, -90.0f), Vec2(170.0f, 110.0f));
    }
    ui.label("text_ExchangeTitle", pageCoins, "Exchange gems", kCentre, Vec2(0.0f, 30.0f), Vec2(600.0f, 40.0f));
    const struct {
        const char* name;
        const char* amount;
        const char* caption;
    } exchanges[] = {{"btnExchange1", "1", "1 Gem: 90"},
                     {"btnExchange10", "10", "10 Gems: 1000"},
                     {"btnExchange100", "100", "100 Gems: 12000"}};
    for (int i = 0; i < 3; ++i) {
        ui.button(exchanges[i].name, pageCoins, "exchangeGemsForCoinsPrompt", exchanges[i].amount, exchanges[i].caption,
                  kCentre, Vec2(-250.0f + 250.0f * static_cast<float>(i), 110.0f), Vec2(230.0f, 70.0f));
    }
    ui.button("btnHideShop", shopPanel, "hideShopView", "", "Close", Vec2(0.5f, 1.0f), Vec2(0.0f, -50.0f));

    // Exchange question, success and not-enough panels.
    screen.viewAskExchange = ui.view("viewAskExchange", canvas, false);
    GameObject* ask = ui.popup(&screen.viewAskExchange->gameObject(), "popupPanelAskExchange", "Exchange");
    screen.text_ExchangeAmount =
        ui.label("text_ExchangeAmount", ask, "", kCentre, Vec2(0.0f, -20.0f), Vec2(560.0f, 120.0f), 30.0f);
    ui.button("btnExchangeYes", ask, "exchangeGemsForCoinsYes", "", "Yes", Vec2(0.5f, 1.0f), Vec2(-120.0f, -60.0f));
    ui.button("btnExchangeNo", ask, "exchangeGemsForCoinsNo", "", "No", Vec2(0.5f, 1.0f), Vec2(120.0f, -60.0f));

    screen.viewConfirmExchange = ui.view("viewConfirmExchange", canvas, false);
    GameObject* done = ui.popup(&screen.viewConfirmExchange->gameObject(), "popupPanelConfirmExchange", "Exchanged!");
    ui.label("text_ConfirmExchange", done, "Your coins have arrived.", kCentre, Vec2(0.0f), Vec2(560.0f, 60.0f));
    ui.button("btnHideExchangeSuccess", done, "hideViewExchangeSuccess", "", "OK", Vec2(0.5f, 1.0f),
              Vec2(0.0f, -60.0f));

    screen.viewExchangeNotEnough = ui.view("viewExchangeNotEnough", canvas, false);
    GameObject* short_ =
        ui.popup(&screen.viewExchangeNotEnough->gameObject(), "popupPanelExchangeNotEnough", "Not Enough Gems");
    ui.label("text_ExchangeNotEnough", short_, "Get more gems in the shop.", kCentre, Vec2(0.0f), Vec2(560.0f, 60.0f));
    ui.button("btnHideExchangeNotEnough", short_, "hideViewExchangeNotEnough", "", "OK", Vec2(0.5f, 1.0f),
              Vec2(0.0f, -60.0f));

    // Rewarded video: prompt, reward and failure.
    screen.viewAdPrompt = ui.view("viewAdPrompt", canvas, false);
    GameObject* prompt = ui.popup(&screen.viewAdPrompt->gameObject(), "popupPanelAdPrompt", "Free Coins");
    ui.label("text_AdPrompt", prompt, "Watch a video to win up to 200 coins.", kCentre, Vec2(0.0f, -20.0f),
             Vec2(560.0f, 60.0f));
    ui.button("btnPlayVideo", prompt, "playVideo", "", "Watch", Vec2(0.5f, 1.0f), Vec2(-120.0f, -60.0f));
    ui.button("btnHideAdPrompt", prompt, "hideUI_ViewAdPrompt", "", "Close", Vec2(0.5f, 1.0f), Vec2(120.0f, -60.0f));

    screen.viewAdResult = ui.view("viewAdResult", canvas, false);
    GameObject* reward = ui.popup(&screen.viewAdResult->gameObject(), "popupPanelAdResult", "Reward");
    screen.text_FreeCoins =
        ui.label("text_FreeCoins", reward, "", kCentre, Vec2(0.0f, -20.0f), Vec2(560.0f, 120.0f), 32.0f);
    ui.button("btnHideAdResult", reward, "hideUI_ViewAdResult", "", "OK", Vec2(0.5f, 1.0f), Vec2(0.0f, -60.0f));

    screen.viewAdFail = ui.view("viewAdFail", canvas, false);
    GameObject* fail = ui.popup(&screen.viewAdFail->gameObject(), "popupPanelAdFail", "No Video");
    ui.label("text_AdFail", fail, "No reward this time. Please try again later.", kCentre, Vec2(0.0f),
             Vec2(560.0f, 60.0f));
    ui.button("btnHideVideoFail", fail, "hideViewVideoFail", "", "OK", Vec2(0.5f, 1.0f), Vec2(0.0f, -60.0f));

    screen.loadingText = ui.view("loadingText", canvas, false);
    ui.label("text_Loading", &screen.loadingText->gameObject(), "Loading...", Vec2(1.0f, 1.0f), Vec2(-140.0f, -40.0f),
             Vec2(240.0f, 50.0f), 30.0f);
}

void buildStoreResultViews(PreparationUi& ui, GameObject* canvas, com::FarrowTK::StoreManagerBase& store,
                           com::FarrowTK::PreparationScreen& screen) {
    store.viewShop = screen.viewShop;
    const struct {
        engine::Ref<engine::UIView> com::FarrowTK::StoreManagerBase::*field;
        const char* name;
        const char* title;
        const char* text;
        const char* closeOperation;
    } views[] = {
        {&com::FarrowTK::StoreManagerBase::viewSuccess, "viewSuccess", "Thank You!", "Your purchase has arrived.",
         "hideViewSuccess"},
        {&com::FarrowTK::StoreManagerBase::viewFail, "viewFail", "Purchase Failed", "The purchase did not go through.",
         "hideViewFail"},
        {&com::FarrowTK::StoreManagerBase::viewNoConnection, "viewNoConnection", "No Connection",
         "The store cannot be reached.", "hideViewNoConnection"},
    };
    for (const auto& v : views) {
        store.*v.field = ui.view(v.name, canvas, false);
        GameObject* panel = ui.popup(&(store.*v.field)->gameObject(), std::string("popupPanel_") + v.name, v.title);
        ui.label(std::string("text_") + v.name, panel, v.text, kCentre, Vec2(0.0f), Vec2(560.0f, 60.0f));
        ui.button(std::string("btnHide_") + v.name, panel, v.closeOperation, "", "OK", Vec2(0.5f, 1.0f),
                  Vec2(0.0f, -60.0f));
    }
}

ArmyRow buildArmyRow(PreparationUi& ui, GameObject* parent, const std::string& rowName, const std::string& kind,
                     const std::string& caption, Vec2 anchor, Vec2 offset) {
    ArmyRow made;
    made.row = ui.object(rowName, parent, anchor, offset, Vec2(560.0f, 76.0f));
    made.row->addComponent<engine::UIImage>("row")->color = rgba(0.10f, 0.12f, 0.18f, 0.85f);
    ui.image("img_" + kind, made.row, "unit_" + kind, engine::kWhite, Vec2(0.0f, 0.5f), Vec2(40.0f, 0.0f),
             Vec2(64.0f, 64.0f));
    ui.label("text_Name_" + kind, made.row, caption, Vec2(0.0f, 0.5f), Vec2(160.0f, -14.0f), Vec2(180.0f, 30.0f),
             22.0f);
    ui.image("img_Price_" + kind, made.row, "coin", engine::kWhite, Vec2(0.0f, 0.5f), Vec2(90.0f, 18.0f),
             Vec2(24.0f, 24.0f));
    made.price = ui.label("text_UnitPrice_" + kind, made.row, "0", Vec2(0.0f, 0.5f), Vec2(150.0f, 18.0f),
                          Vec2(90.0f, 30.0f), 24.0f);
    ui.button("btnMinus_" + kind, made.row, "minusUnit_" + kind, "", "-", Vec2(1.0f, 0.5f), Vec2(-200.0f, 0.0f),
              Vec2(60.0f, 60.0f));
    made.count =
        ui.label("text_Count_" + kind, made.row, "0", Vec2(1.0f, 0.5f), Vec2(-120.0f, 0.0f), Vec2(80.0f, 50.0f), 32.0f);
    ui.button("btnAdd_" + kind, made.row, "addUnit_" + kind, "", "+", Vec2(1.0f, 0.5f), Vec2(-40.0f, 0.0f),
              Vec2(60.0f, 60.0f));
    return made;
}

std::shared_ptr<const engine::AudioClip> warpSound() {
    static const auto clip = glide("warp", 0.9f, 220.0f, 1760.0f);
    return clip;
}

std::shared_ptr<const engine::AudioClip> upgradeStatSound() {
    static const auto clip = glide("upgradeStat", 0.3f, 660.0f, 1320.0f);
    return clip;
}

engine::Template warpEffectTemplate() {
    return {"WarpEffect", [](GameObject& root) {
                auto* particles = root.addComponent<engine::ParticleSystem>(3.5f);
                particles->startSize = engine::Vec3(6.0f);
                particles->startColor = rgba(0.55f, 0.85f, 1.0f, 0.9f);
                particles->play();
            }};
}

engine::Template starBurst2DTemplate() {
    return {"StarBurst2D", [](GameObject& root) {
                auto* particles = root.addComponent<engine::ParticleSystem>(0.8f);
                particles->startSize = engine::Vec3(0.6f);
                particles->startColor = rgba(1.0f, 0.9f, 0.3f, 1.0f);
                particles->play();
            }};
}

}  // namespace content
