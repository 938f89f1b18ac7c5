/*
 * Assembles the pieces the preparation screens share: camera, top bar, shop and pop-up panels,
 * store result views, army rows, two synthesised sounds and two effect templates. The UI builders
 * create objects under a given parent and leave references to the parts that change later in the
 * screen, the store manager or the returned row. Buttons name their operation as a string.
 * buildPanels has to run before buildPreparationStoreViews, which copies the shop view out of the
 * screen. The sounds are computed once and then shared, while a template holds a function that
 * equips an object when it is run.
 */
#include "content/PreparationSceneKit.h"

#include <cmath>
#include <vector>

#include "content/SoundTemplates.h"
#include "content/StoreResultViews.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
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

// The preparation screens' pop-ups: a slightly more opaque panel than the other screens'.
PopupDef preparationPopup(const std::string& title, Vec2 size = {640.0f, 420.0f}) {
    // Title and size are the only things that vary. The shop passes 1000 x 600; the other pop-ups
    // here keep the default 640 x 420.
    return {.title = title, .size = size, .color = engine::rgba(0.16f, 0.20f, 0.30f, 0.96f)};
}

// A short tone gliding between two pitches under a decaying envelope.
std::shared_ptr<const engine::AudioClip> glide(const char* name, float seconds, float fromHz, float toHz) {
    constexpr int kRate = 22050;
    constexpr float kTwoPi = 6.28318530718f;
    auto samples = std::make_shared<std::vector<float>>();
    // The fraction is cut off: 0.3 seconds at 22050 samples per second makes 6615 samples. A
    // length that gives zero leaves the clip empty, and the division by count below is never
    // reached.
    const int count = static_cast<int>(seconds * static_cast<float>(kRate));
    float phase = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float progress = static_cast<float>(i) / static_cast<float>(count);
        // The phase is summed step by step because the pitch changes with every sample;
        // multiplying the current pitch by the elapsed time instead would sweep too far. Gliding
        // from 220 to 1760 Hz, the sample at progress 0.5 advances the phase by 2 pi * 990 /
        // 22050, about 0.28.
        phase += kTwoPi * (fromHz + (toHz - fromHz) * progress) / static_cast<float>(kRate);
        // The envelope falls in a straight line from 0.4 to almost zero at the last sample, so the
        // tone ends without a click.
        samples->push_back(0.4f * std::sin(phase) * (1.0f - progress));
    }
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = name;
    clip->samples = std::move(samples);
    clip->sampleRate = kRate;
    // Returned as a pointer to const, so the callers that share the clip cannot alter it through
    // this pointer.
    return clip;
}

std::string packCaption(const com::FarrowTK::StorePack& pack) {
    // Any currency other than Coins is captioned as gems, so a third currency would need its own
    // case here and in packButtonName. A pack of 200 coins reads "200 Coins".
    return std::to_string(pack.amount) + (pack.currency == com::FarrowTK::StoreCurrency::Coins ? " Coins" : " Gems");
}

// "btnBuy_Coins200", "btnBuy_Gems18".
std::string packButtonName(const com::FarrowTK::StorePack& pack) {
    // The name is built from currency and amount alone: two packs equal in both would get the same
    // object name.
    return std::string("btnBuy_") + (pack.currency == com::FarrowTK::StoreCurrency::Coins ? "Coins" : "Gems") +
           std::to_string(pack.amount);
}

}  // namespace

// --- shared pieces ----------------------------------------------------------------------------

GameObject* buildPreparationCamera(engine::Engine& engine) {
    GameObject* camera = engine.createObject("Main Camera");
    // Position is all that is set on the transform; the camera keeps its default rotation, 3 units
    // up and 10 back from the origin.
    camera->transform().setPosition({0.0f, 3.0f, -10.0f});
    camera->addComponent<engine::Camera>(50.0f, 0.3f, 100.0f);
    return camera;
}

// Fills in the screen's sound source, scene loader, buy sound and top bar references. The
// operation names given to the buttons are plain strings that the compiler does not check, so
// renaming an operation means changing its string here as well.
void buildTopBar(ScreenBuilder& ui, GameObject* canvas, com::FarrowTK::PreparationScreen& screen) {
    GameObject* controller = &screen.gameObject();
    // The audio source and the loader go on the screen's own object, not under the canvas, so
    // hiding a view does not switch them off.
    screen.sceneSoundSource = engine::Ref<engine::AudioSource>(controller->addComponent<engine::AudioSource>());
    screen.currSceneLoader = engine::Ref<engine::UISceneLoader>(controller->addComponent<engine::UISceneLoader>());
    screen.soundBuy = battleClip("buy");

    screen.viewTopElements = ui.view("viewTopElements", canvas, true);
    GameObject* top = &screen.viewTopElements->gameObject();
    // An offset of half the height, 40 of 80, sets the band flush with the top edge. The controls
    // below use the same y of 40 and so sit on its middle line.
    ui.band("img_TopBar", top, {.offset = 40.0f, .height = 80.0f})->addComponent<engine::UIImage>()->color =
        engine::rgba(0.0f, 0.0f, 0.0f, 0.45f);
    screen.btnBack = ui.button("btnBack", top,
                               {.operation = "pressBackButton",
                                .caption = "Back",
                                .anchor = kTopLeft,
                                .offset = {90.0f, 40.0f},
                                .size = {140.0f, 56.0f}});
    // From here on, x counts back from the right edge to the centre of each element. The coin icon
    // covers -632 to -588, its number -585 to -445 and the plus button -445 to -395, so widening
    // one of them means shifting its neighbours.
    ui.image("img_Coins", top,
             {.sprite = "coin", .anchor = kTopRight, .offset = {-610.0f, 40.0f}, .size = {44.0f, 44.0f}});
    screen.text_PlayerCoinsTemp = ui.label(
        "text_PlayerCoinsTemp", top,
        {.text = "0", .anchor = kTopRight, .offset = {-515.0f, 40.0f}, .size = {140.0f, 44.0f}, .fontSize = 30.0f});
    // Both plus buttons call showShopView; the argument tells them apart and uses the same words
    // as the shop's tab buttons.
    screen.btnShopOpenCoins = ui.button("btnShopOpenCoins", top,
                                        {.operation = "showShopView",
                                         .argument = "Coins",
                                         .caption = "+",
                                         .anchor = kTopRight,
                                         .offset = {-420.0f, 40.0f},
                                         .size = {50.0f, 50.0f}});
    ui.image("img_Gems", top,
             {.sprite = "gem", .anchor = kTopRight, .offset = {-350.0f, 40.0f}, .size = {44.0f, 44.0f}});
    screen.text_PlayerGems = ui.label(
        "text_PlayerGems", top,
        {.text = "0", .anchor = kTopRight, .offset = {-265.0f, 40.0f}, .size = {120.0f, 44.0f}, .fontSize = 30.0f});
    screen.btnShopOpenGems = ui.button("btnShopOpenGems", top,
                                       {.operation = "showShopView",
                                        .argument = "Gems",
                                        .caption = "+",
                                        .anchor = kTopRight,
                                        .offset = {-180.0f, 40.0f},
                                        .size = {50.0f, 50.0f}});
    // This button ends 10 pixels from the right edge: its centre is at -80 and half its width is
    // 70.
    screen.btnVideo = ui.button("btnVideo", top,
                                {.operation = "showUI_ViewAdPrompt",
                                 .caption = "Free Coins",
                                 .anchor = kTopRight,
                                 .offset = {-80.0f, 40.0f},
                                 .size = {140.0f, 56.0f}});
}

// Creates every pop-up view hidden and stores it in the screen, which needs the references to show
// them. Labels whose text varies are stored too; those with fixed text are not.
void buildPanels(ScreenBuilder& ui, GameObject* canvas, com::FarrowTK::PreparationScreen& screen) {
    // Shop: tabs above two pages; the coin page holds the coin packs and the gem exchange.
    screen.viewShop = ui.view("viewShop", canvas, false);
    GameObject* shop = &screen.viewShop->gameObject();
    GameObject* shopPanel = ui.popup(shop, "popupPanelShop", preparationPopup("Shop", Vec2(1000.0f, 600.0f))).panel;
    ui.button("btnTabCoins", shopPanel,
              {.operation = "changeShopTab",
               .argument = "Coins",
               .caption = "Coins",
               .anchor = kTop,
               .offset = {-110.0f, 110.0f},
               .size = {200.0f, 60.0f}});
    ui.button("btnTabGems", shopPanel,
              {.operation = "changeShopTab",
               .argument = "Gems",
               .caption = "Gems",
               .anchor = kTop,
               .offset = {110.0f, 110.0f},
               .size = {200.0f, 60.0f}});
    // Each focus bar shares the x of its tab and lies just below it: the tab ends at y = 140, the
    // bar covers 142 to 150. Moving a tab means moving its bar.
    screen.tabCoinFocus = ui.image("tabCoinFocus", shopPanel,
                                   {.sprite = "tab_focus",
                                    .color = engine::rgba(1.0f, 1.0f, 1.0f, 0.6f),
                                    .anchor = kTop,
                                    .offset = {-110.0f, 146.0f},
                                    .size = {200.0f, 8.0f}});
    screen.tabGemFocus = ui.image("tabGemFocus", shopPanel,
                                  {.sprite = "tab_focus",
                                   .color = engine::rgba(1.0f, 1.0f, 1.0f, 0.6f),
                                   .anchor = kTop,
                                   .offset = {110.0f, 146.0f},
                                   .size = {200.0f, 8.0f}});
    // The shop starts on the coin tab. This bar and the gem page below are both switched off, and
    // the two must agree or the marked tab would not match the page shown.
    screen.tabGemFocus->gameObject().setActive(false);

    // Both pages occupy the same rectangle, so one of them has to be inactive at any time.
    GameObject* pageCoins = ui.object("pageCoins", shopPanel, {.offset = {0.0f, 40.0f}, .size = {940.0f, 340.0f}});
    GameObject* pageGems = ui.object("pageGems", shopPanel, {.offset = {0.0f, 40.0f}, .size = {940.0f, 340.0f}});
    pageGems->setActive(false);
    screen.pageCoins = pageCoins;
    screen.pageGems = pageGems;
    // Each currency has its own counter, so each page fills from the left without gaps even if the
    // catalogue mixes coin and gem packs.
    int coinSlot = 0;
    int gemSlot = 0;
    for (const com::FarrowTK::StorePack& pack : com::FarrowTK::allStorePacks()) {
        const bool coins = pack.currency == com::FarrowTK::StoreCurrency::Coins;
        int& slot = coins ? coinSlot : gemSlot;
        // The increment goes through the reference and advances just the counter of this pack's
        // currency. Slots 0 to 4 give x = -376, -188, 0, 188 and 376, with 18 pixels between
        // buttons 170 wide. A sixth pack would be centred at 564, outside the page's half width of
        // 470.
        const float x = -376.0f + 188.0f * static_cast<float>(slot++);
        // The product id is the button's argument, so one BuyConsumable operation serves all packs
        // and the caption plays no part in the purchase call.
        ui.button(packButtonName(pack), coins ? pageCoins : pageGems,
                  {.operation = "BuyConsumable",
                   .argument = std::string(pack.productId),
                   .caption = packCaption(pack),
                   .offset = {x, -90.0f},
                   .size = {170.0f, 110.0f}});
    }
    ui.label("text_ExchangeTitle", pageCoins,
             {.text = "Exchange gems", .offset = {0.0f, 30.0f}, .size = {600.0f, 40.0f}, .fontSize = 26.0f});
    // A button passes on just the gem amount; the coins in the caption are text. They come to 90,
    // 100 and 120 coins per gem, and a change of the exchange rates has to be repeated here.
    const struct {
        const char* name;
        const char* amount;
        const char* caption;
    } exchanges[] = {{"btnExchange1", "1", "1 Gem: 90"},
                     {"btnExchange10", "10", "10 Gems: 1000"},
                     {"btnExchange100", "100", "100 Gems: 12000"}};
    // The bound equals the number of table entries and must grow with it. The x values are -250, 0
    // and 250, leaving 20 pixels between buttons 230 wide.
    for (int i = 0; i < 3; ++i) {
        ui.button(exchanges[i].name, pageCoins,
                  {.operation = "exchangeGemsForCoinsPrompt",
                   .argument = exchanges[i].amount,
                   .caption = exchanges[i].caption,
                   .offset = {-250.0f + 250.0f * static_cast<float>(i), 110.0f},
                   .size = {230.0f, 70.0f}});
    }
    ui.button("btnHideShop", shopPanel,
              {.operation = "hideShopView",
               .caption = "Close",
               .anchor = kBottom,
               .offset = {0.0f, -50.0f},
               .size = {200.0f, 60.0f}});
    // The store manager's restore (it reports through its no-connection view where restoring is
    // not supported).
    ui.button("btnRestorePurchases", shopPanel,
              {.operation = "RestorePurchases",
               .caption = "Restore Purchases",
               .anchor = kBottomRight,
               .offset = {-160.0f, -50.0f},
               .size = {260.0f, 60.0f}});

    // Exchange question, success and not-enough panels.
    screen.viewAskExchange = ui.view("viewAskExchange", canvas, false);
    GameObject* ask =
        ui.popup(&screen.viewAskExchange->gameObject(), "popupPanelAskExchange", preparationPopup("Exchange")).panel;
    // Created without text and kept by the screen, since the question depends on the amount
    // chosen. The Yes and No buttons carry no argument, so the amount has to be remembered between
    // the prompt and the answer.
    screen.text_ExchangeAmount =
        ui.label("text_ExchangeAmount", ask, {.offset = {0.0f, -20.0f}, .size = {560.0f, 120.0f}, .fontSize = 30.0f});
    ui.button("btnExchangeYes", ask,
              {.operation = "exchangeGemsForCoinsYes",
               .caption = "Yes",
               .anchor = kBottom,
               .offset = {-120.0f, -60.0f},
               .size = {200.0f, 60.0f}});
    ui.button("btnExchangeNo", ask,
              {.operation = "exchangeGemsForCoinsNo",
               .caption = "No",
               .anchor = kBottom,
               .offset = {120.0f, -60.0f},
               .size = {200.0f, 60.0f}});

    // Success and shortage are separate views with fixed texts, so the screen needs no label
    // reference for either, just the view to show.
    screen.viewConfirmExchange = ui.view("viewConfirmExchange", canvas, false);
    GameObject* done =
        ui.popup(&screen.viewConfirmExchange->gameObject(), "popupPanelConfirmExchange", preparationPopup("Exchanged!"))
            .panel;
    ui.label("text_ConfirmExchange", done,
             {.text = "Your coins have arrived.", .size = {560.0f, 60.0f}, .fontSize = 26.0f});
    ui.button("btnHideExchangeSuccess", done,
              {.operation = "hideViewExchangeSuccess",
               .caption = "OK",
               .anchor = kBottom,
               .offset = {0.0f, -60.0f},
               .size = {200.0f, 60.0f}});

    screen.viewExchangeNotEnough = ui.view("viewExchangeNotEnough", canvas, false);
    // The trailing underscore is needed because short is a C++ keyword.
    GameObject* short_ = ui.popup(&screen.viewExchangeNotEnough->gameObject(), "popupPanelExchangeNotEnough",
                                  preparationPopup("Not Enough Gems"))
                             .panel;
    ui.label("text_ExchangeNotEnough", short_,
             {.text = "Get more gems in the shop.", .size = {560.0f, 60.0f}, .fontSize = 26.0f});
    ui.button("btnHideExchangeNotEnough", short_,
              {.operation = "hideViewExchangeNotEnough",
               .caption = "OK",
               .anchor = kBottom,
               .offset = {0.0f, -60.0f},
               .size = {200.0f, 60.0f}});

    // Rewarded video: prompt, reward and failure.
    screen.viewAdPrompt = ui.view("viewAdPrompt", canvas, false);
    GameObject* prompt =
        ui.popup(&screen.viewAdPrompt->gameObject(), "popupPanelAdPrompt", preparationPopup("Free Coins")).panel;
    // The limit of 200 coins is written into the text and the label is not kept, so this line does
    // not follow a change of the reward.
    ui.label("text_AdPrompt", prompt,
             {.text = "Watch a video to win up to 200 coins.",
              .offset = {0.0f, -20.0f},
              .size = {560.0f, 60.0f},
              .fontSize = 26.0f});
    ui.button("btnPlayVideo", prompt,
              {.operation = "playVideo",
               .caption = "Watch",
               .anchor = kBottom,
               .offset = {-120.0f, -60.0f},
               .size = {200.0f, 60.0f}});
    ui.button("btnHideAdPrompt", prompt,
              {.operation = "hideUI_ViewAdPrompt",
               .caption = "Close",
               .anchor = kBottom,
               .offset = {120.0f, -60.0f},
               .size = {200.0f, 60.0f}});

    screen.viewAdResult = ui.view("viewAdResult", canvas, false);
    GameObject* reward =
        ui.popup(&screen.viewAdResult->gameObject(), "popupPanelAdResult", preparationPopup("Reward")).panel;
    // The reward label starts without text and is kept by the screen, because the number of coins
    // won differs from one time to the next.
    screen.text_FreeCoins =
        ui.label("text_FreeCoins", reward, {.offset = {0.0f, -20.0f}, .size = {560.0f, 120.0f}, .fontSize = 32.0f});
    ui.button("btnHideAdResult", reward,
              {.operation = "hideUI_ViewAdResult",
               .caption = "OK",
               .anchor = kBottom,
               .offset = {0.0f, -60.0f},
               .size = {200.0f, 60.0f}});

    // Failure has its own view, so the reward label is not involved when no coins are given.
    screen.viewAdFail = ui.view("viewAdFail", canvas, false);
    GameObject* fail =
        ui.popup(&screen.viewAdFail->gameObject(), "popupPanelAdFail", preparationPopup("No Video")).panel;
    ui.label("text_AdFail", fail,
             {.text = "No reward this time. Please try again later.", .size = {560.0f, 60.0f}, .fontSize = 26.0f});
    ui.button("btnHideVideoFail", fail,
              {.operation = "hideViewVideoFail",
               .caption = "OK",
               .anchor = kBottom,
               .offset = {0.0f, -60.0f},
               .size = {200.0f, 60.0f}});

    // Despite its name this is a view, not a label: the notice is a child of it, and showing or
    // hiding goes through the view.
    screen.loadingText = ui.view("loadingText", canvas, false);
    ui.label("text_Loading", &screen.loadingText->gameObject(),
             {.text = "Loading...",
              .anchor = kBottomRight,
              .offset = {-140.0f, -40.0f},
              .size = {240.0f, 50.0f},
              .fontSize = 30.0f});
}

void buildPreparationStoreViews(ScreenBuilder& ui, GameObject* canvas, com::FarrowTK::StoreManagerBase& store,
                                com::FarrowTK::PreparationScreen& screen) {
    // The store manager and the screen refer to one and the same shop view. If buildPanels has not
    // run yet, the reference copied here is still unset.
    store.viewShop = screen.viewShop;
    // The result pop-ups take their shared look from this one style: the same panel, text size and
    // OK button position as the pop-ups above.
    buildStoreResultViews(
        ui, canvas, store,
        {.popup = preparationPopup(""),
         .text = {.size = {560.0f, 60.0f}, .fontSize = 26.0f},
         .close = {.caption = "OK", .anchor = kBottom, .offset = {0.0f, -60.0f}, .size = {200.0f, 60.0f}},
         .successText = "Your purchase has arrived."});
}

// Builds one unit's row. The kind is appended to object names, to the sprite name and to both
// operations, so kind "X" needs a sprite "unit_X" and operations "minusUnit_X" and "addUnit_X".
// Only the row, price and count are returned, as the parts a caller may have to update.
ArmyRow buildArmyRow(ScreenBuilder& ui, GameObject* parent, const std::string& rowName, const std::string& kind,
                     const std::string& caption, Vec2 anchor, Vec2 offset) {
    ArmyRow made;
    made.row = ui.object(rowName, parent, {.anchor = anchor, .offset = offset, .size = {560.0f, 76.0f}});
    made.row->addComponent<engine::UIImage>("row")->color = engine::rgba(0.10f, 0.12f, 0.18f, 0.85f);
    ui.image("img_" + kind, made.row,
             {.sprite = "unit_" + kind, .anchor = kLeft, .offset = {40.0f, 0.0f}, .size = {64.0f, 64.0f}});
    // Name and price share the space right of the picture: the name is centred 14 pixels above the
    // row's middle, the price and its coin 18 below.
    ui.label(
        "text_Name_" + kind, made.row,
        {.text = caption, .anchor = kLeft, .offset = {160.0f, -14.0f}, .size = {180.0f, 30.0f}, .fontSize = 22.0f});
    ui.image("img_Price_" + kind, made.row,
             {.sprite = "coin", .anchor = kLeft, .offset = {90.0f, 18.0f}, .size = {24.0f, 24.0f}});
    made.price =
        ui.label("text_UnitPrice_" + kind, made.row,
                 {.text = "0", .anchor = kLeft, .offset = {150.0f, 18.0f}, .size = {90.0f, 30.0f}, .fontSize = 24.0f});
    // Measured from the right edge, minus covers -230 to -170, the count -160 to -80 and plus -70
    // to -10, which leaves 10 pixels between them.
    ui.button("btnMinus_" + kind, made.row,
              {.operation = "minusUnit_" + kind,
               .caption = "-",
               .anchor = kRight,
               .offset = {-200.0f, 0.0f},
               .size = {60.0f, 60.0f}});
    made.count =
        ui.label("text_Count_" + kind, made.row,
                 {.text = "0", .anchor = kRight, .offset = {-120.0f, 0.0f}, .size = {80.0f, 50.0f}, .fontSize = 32.0f});
    ui.button("btnAdd_" + kind, made.row,
              {.operation = "addUnit_" + kind,
               .caption = "+",
               .anchor = kRight,
               .offset = {-40.0f, 0.0f},
               .size = {60.0f, 60.0f}});
    return made;
}

std::shared_ptr<const engine::AudioClip> warpSound() {
    // The static makes the first call compute the samples and later calls return the same clip.
    // The pitch rises three octaves, from 220 to 1760 Hz, over 0.9 seconds.
    static const auto clip = glide("warp", 0.9f, 220.0f, 1760.0f);
    return clip;
}

std::shared_ptr<const engine::AudioClip> upgradeStatSound() {
    // Computed once like the warp sound, but shorter and rising a single octave, from 660 to 1320
    // Hz.
    static const auto clip = glide("upgradeStat", 0.3f, 660.0f, 1320.0f);
    return clip;
}

// Nothing is created here: the function runs later on the object it is given. It captures nothing,
// so the template may outlive this call.
engine::Template warpEffectTemplate() {
    return {"WarpEffect", [](GameObject& root) {
                auto* particles = root.addComponent<engine::ParticleSystem>(3.5f);
                particles->startSize = engine::Vec3(6.0f);
                particles->startColor = engine::rgba(0.55f, 0.85f, 1.0f, 0.9f);
                // Started last, so that size and colour are already set when the effect begins.
                particles->play();
            }};
}

// Works like the warp template with a start size of 0.6 in place of 6, a tenth of it, and an
// opaque yellow in place of the translucent blue.
engine::Template starBurst2DTemplate() {
    return {"StarBurst2D", [](GameObject& root) {
                auto* particles = root.addComponent<engine::ParticleSystem>(0.8f);
                particles->startSize = engine::Vec3(0.6f);
                particles->startColor = engine::rgba(1.0f, 0.9f, 0.3f, 1.0f);
                particles->play();
            }};
}

}  // namespace content
