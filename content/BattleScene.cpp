#include "content/BattleScene.h"

#include <cmath>
#include <string>
#include <string_view>

#include "battle/BattleNames.h"
#include "battle/GameController.h"
#include "battle/SetPhysicsLayersMatrix.h"
#include "battle/TK_GoalSphereController.h"
#include "content/SoundTemplates.h"
#include "content/UnitTemplates.h"
#include "content/WeaponTemplates.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshCombiner.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISceneLoader.h"
#include "engine/ui/UIView.h"
#include "services/IAPManager_GameScene.h"
#include "services/StoreCatalogue.h"

namespace content {

namespace {

using com::FarrowTK::GameController;
using com::FarrowTK::UnitList;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using Layout = BattleFieldLayout;

// A rotation whose forward axis (+z) points along `direction`.
engine::Quat lookRotation(const Vec3& direction) {
    const Vec3 d = glm::normalize(direction);
    const float yaw = std::atan2(d.x, d.z);
    const float pitch = std::asin(-d.y);
    return glm::angleAxis(yaw, Vec3(0.0f, 1.0f, 0.0f)) * glm::angleAxis(pitch, Vec3(1.0f, 0.0f, 0.0f));
}

engine::Color rgb(float r, float g, float b, float a = 1.0f) { return engine::Color{r, g, b, a}; }

GameObject* box(engine::Engine& engine, const std::string& name, const Vec3& center, const Vec3& size,
                engine::Color color, engine::NavMeshSource* obstacles) {
    GameObject* object = engine.createObject(name);
    object->transform().setPosition(center);
    object->transform().setLocalScale(size);
    auto* renderer = object->addComponent<engine::MeshRenderer>("Cube");
    renderer->material().color = color;
    if (obstacles) obstacles->obstacles.push_back({center - size * 0.5f, center + size * 0.5f});
    return object;
}

// --- the battlefield ------------------------------------------------------------------------

void buildField(engine::Engine& engine) {
    engine::NavMeshSource source;
    source.minX = -Layout::kHalfLength;
    source.maxX = Layout::kHalfLength;
    source.minZ = -Layout::kHalfWidth;
    source.maxZ = Layout::kHalfWidth;

    box(engine, "Ground", {0.0f, -0.05f, 0.0f}, {2.0f * Layout::kHalfLength, 0.1f, 2.0f * Layout::kHalfWidth},
        rgb(0.36f, 0.45f, 0.27f), nullptr);
    // Scenery along the long edges, clear of the lanes between the two formations.
    const struct {
        const char* name;
        Vec3 center;
        Vec3 size;
        engine::Color color;
    } props[] = {
        {"Rocks_NorthWest", {-14.0f, 0.6f, 10.6f}, {3.0f, 1.2f, 1.6f}, rgb(0.45f, 0.43f, 0.40f)},
        {"Crates_North", {0.0f, 0.5f, 10.8f}, {2.0f, 1.0f, 1.2f}, rgb(0.55f, 0.38f, 0.20f)},
        {"Rocks_NorthEast", {14.0f, 0.6f, 10.6f}, {3.0f, 1.2f, 1.6f}, rgb(0.45f, 0.43f, 0.40f)},
        {"Car_SouthWest", {-12.0f, 0.7f, -10.5f}, {3.6f, 1.4f, 1.8f}, rgb(0.50f, 0.12f, 0.10f)},
        {"Barrels_South", {1.5f, 0.5f, -10.8f}, {1.4f, 1.0f, 1.4f}, rgb(0.30f, 0.35f, 0.50f)},
        {"Rocks_SouthEast", {13.0f, 0.6f, -10.6f}, {2.6f, 1.2f, 1.6f}, rgb(0.45f, 0.43f, 0.40f)},
    };
    for (const auto& prop : props) box(engine, prop.name, prop.center, prop.size, prop.color, &source);
    engine.system<engine::Navigation>().buildNavMesh(source);

    GameObject* sun = engine.createObject("Directional Light");
    sun->addComponent<engine::Light>(glm::normalize(Vec3(-0.4f, -1.0f, -0.3f)), engine::kWhite);

    engine.createObject("SetPhysicsLayersMatrix")->addComponent<SetPhysicsLayersMatrix>();

    // Goal spheres across the width of each end.
    const struct {
        std::string_view tag;
        float x;
    } ends[] = {
        {com::FarrowTK::BattleNames::kGoalSpherePlayerTag, -Layout::kGoalX},
        {com::FarrowTK::BattleNames::kGoalSphereEnemyTag, Layout::kGoalX},
    };
    for (const auto& end : ends) {
        for (int i = 0; i < 5; ++i) {
            GameObject* sphere = engine.createObject(std::string(end.tag) + "_" + std::to_string(i + 1));
            sphere->setTag(std::string(end.tag));
            sphere->setLayer(SetPhysicsLayersMatrix::kSelfIgnoringLayer);
            sphere->transform().setPosition({end.x, 0.0f, -8.0f + 4.0f * static_cast<float>(i)});
            sphere->addComponent<engine::SphereCollider>(Layout::kGoalRadius, true);
            sphere->addComponent<com::FarrowTK::TK_GoalSphereController>();
        }
    }
}

void buildCameras(engine::Engine& engine, GameController& controller) {
    GameObject* mainRig = engine.createObject("mainCameraGrp");
    GameObject* mainCamera = engine.createObject("Main Camera", mainRig);
    mainCamera->transform().setPosition({0.0f, 20.0f, -17.0f});
    mainCamera->transform().setRotation(lookRotation(Vec3(0.0f, -20.0f, 17.0f)));
    mainCamera->addComponent<engine::Camera>(50.0f, 0.3f, 200.0f);
    controller.mainCameraGrp = mainRig;

    GameObject* victoryRig = engine.createObject("victoryCameraGrp");
    GameObject* victoryCamera = engine.createObject("Victory Camera", victoryRig);
    victoryCamera->transform().setPosition({2.0f, 3.5f, -6.0f});
    victoryCamera->transform().setRotation(lookRotation(Vec3(7.0f, -2.5f, 6.0f)));
    victoryCamera->addComponent<engine::Camera>(45.0f, 0.3f, 200.0f);
    victoryRig->setActive(false);
    controller.victoryCameraGrp = victoryRig;
}

void buildGuides(engine::Engine& engine, GameController& controller) {
    for (int r = 1; r <= 5; ++r) {
        const float depth = Layout::kFrontRowX + Layout::kRowSpacing * static_cast<float>(r - 1);
        for (int end = 0; end < 2; ++end) {
            const float z = end == 0 ? Layout::kFirstSlotZ : Layout::kSecondMarkerZ;
            const auto index = static_cast<std::size_t>(2 * r - 2 + end);
            GameObject* player = engine.createObject("SpawnGuidePlayer_" + std::to_string(index));
            player->transform().setPosition({depth, 0.0f, z});
            player->transform().setRotation(engine::yawDegrees(-90.0f));
            controller.spawnGuidesPlayer[index] = player;
            GameObject* enemy = engine.createObject("SpawnGuideEnemy_" + std::to_string(index));
            enemy->transform().setPosition({-depth, 0.0f, z});
            enemy->transform().setRotation(engine::yawDegrees(90.0f));
            controller.spawnGuidesEnemy[index] = enemy;
        }
    }
}

// --- the views --------------------------------------------------------------------------------

class UiBuilder {
public:
    explicit UiBuilder(engine::Engine& engine) : engine_(engine) {}

    GameObject* object(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 offset, Vec2 size) {
        GameObject* made = engine_.createObject(name, parent);
        made->addComponent<engine::RectLayout>()->place(anchor, offset, size);
        return made;
    }
    GameObject* filling(const std::string& name, GameObject* parent) {
        GameObject* made = engine_.createObject(name, parent);
        made->addComponent<engine::RectLayout>();
        return made;
    }
    engine::Ref<engine::UIView> view(const std::string& name, GameObject* parent, bool shown = false) {
        GameObject* made = filling(name, parent);
        auto* component = made->addComponent<engine::UIView>();
        made->setActive(shown);
        return engine::Ref<engine::UIView>(component);
    }
    engine::Ref<engine::UILabel> label(const std::string& name, GameObject* parent, const std::string& text,
                                       Vec2 anchor, Vec2 offset, Vec2 size, float fontSize = 28.0f, bool rich = false) {
        auto* component = object(name, parent, anchor, offset, size)->addComponent<engine::UILabel>(text);
        component->fontSize = fontSize;
        component->richText = rich;
        return engine::Ref<engine::UILabel>(component);
    }
    engine::Ref<engine::UIImage> image(const std::string& name, GameObject* parent, const std::string& sprite,
                                       engine::Color color, Vec2 anchor, Vec2 offset, Vec2 size) {
        auto* component = object(name, parent, anchor, offset, size)->addComponent<engine::UIImage>(sprite);
        component->color = color;
        return engine::Ref<engine::UIImage>(component);
    }
    engine::Ref<engine::UIImage> backdrop(const std::string& name, GameObject* parent) {
        auto* component = filling(name, parent)->addComponent<engine::UIImage>();
        component->color = rgb(0.0f, 0.0f, 0.0f, 0.7f);
        return engine::Ref<engine::UIImage>(component);
    }
    // A button naming a controller operation; the controller binds it when the scene starts.
    engine::Ref<engine::UIButton> button(const std::string& name, GameObject* parent, const std::string& operation,
                                         const std::string& caption, Vec2 anchor, Vec2 offset,
                                         Vec2 size = Vec2(220.0f, 64.0f), const std::string& argument = {}) {
        GameObject* made = object(name, parent, anchor, offset, size);
        made->addComponent<engine::UIImage>("button")->color = rgb(0.95f, 0.75f, 0.20f);
        auto* component = made->addComponent<engine::UIButton>(operation, argument);
        component->caption = caption;
        return engine::Ref<engine::UIButton>(component);
    }

private:
    engine::Engine& engine_;
};

constexpr Vec2 kCentre{0.5f, 0.5f};
const engine::Color kPanelColor = rgb(0.16f, 0.20f, 0.30f, 0.95f);

// The result views share one shape: a darkening backdrop and a pop-up panel with a title.
GameObject* resultPanel(UiBuilder& ui, GameObject* view, const std::string& panelName, const std::string& title) {
    GameObject* panel = ui.object(panelName, view, kCentre, Vec2(0.0f), Vec2(640.0f, 460.0f));
    panel->addComponent<engine::UIImage>("panel")->color = kPanelColor;
    ui.label(panelName + "_Title", panel, title, Vec2(0.5f, 0.0f), Vec2(0.0f, 50.0f), Vec2(560.0f, 60.0f), 40.0f);
    return panel;
}

// Builds the controller's views under a new canvas and returns the canvas.
GameObject* buildViews(UiBuilder& ui, GameController& c) {
    GameObject* canvas = ui.filling("UI Root", nullptr);

    // Top bar with the balances (shown with the store).
    c.viewTopElements = ui.view("viewTopElements", canvas);
    GameObject* top = &c.viewTopElements->gameObject();
    ui.image("img_Coins", top, "coin", engine::kWhite, Vec2(0.0f, 0.0f), Vec2(40.0f, 36.0f), Vec2(40.0f, 40.0f));
    c.text_PlayerCoins =
        ui.label("text_PlayerCoins", top, "0", Vec2(0.0f, 0.0f), Vec2(140.0f, 36.0f), Vec2(140.0f, 40.0f));
    ui.image("img_Gems", top, "gem", engine::kWhite, Vec2(0.0f, 0.0f), Vec2(260.0f, 36.0f), Vec2(40.0f, 40.0f));
    c.text_PlayerGems =
        ui.label("text_PlayerGems", top, "0", Vec2(0.0f, 0.0f), Vec2(360.0f, 36.0f), Vec2(140.0f, 40.0f));

    c.viewGameStart = ui.view("viewGameStart", canvas);
    ui.label("text_GetReady", &c.viewGameStart->gameObject(), "Get Ready!", kCentre, Vec2(0.0f), Vec2(600.0f, 120.0f),
             72.0f);

    // Victory.
    c.viewStageCompleteSuccess = ui.view("viewStageCompleteSuccess", canvas);
    GameObject* success = &c.viewStageCompleteSuccess->gameObject();
    c.backFadeStageCompleteSuccess = ui.backdrop("backFadeStageCompleteSuccess", success);
    GameObject* successPanel = resultPanel(ui, success, "popupPanelStageCompleteSuccess", "Stage Complete!");
    c.popupPanelStageCompleteSuccess = successPanel;
    GameObject* stars = ui.object("starsStageCompleteSuccess", successPanel, Vec2(0.5f, 0.0f), Vec2(0.0f, 150.0f),
                                  Vec2(420.0f, 110.0f));
    for (std::size_t i = 0; i < 3; ++i) {
        auto star = ui.image("Star" + std::to_string(i + 1), stars, "star", rgb(1.0f, 0.85f, 0.1f), Vec2(0.5f, 0.5f),
                             Vec2(-130.0f + 130.0f * static_cast<float>(i), 0.0f), Vec2(100.0f, 100.0f));
        star->gameObject().setActive(false);
        c.starsStageCompleteSuccess[i] = &star->gameObject();
    }
    ui.image("img_GameCoins", successPanel, "coin", engine::kWhite, kCentre, Vec2(-90.0f, 50.0f), Vec2(48.0f, 48.0f));
    c.txt_GameCoins =
        ui.label("txt_GameCoins", successPanel, "0", kCentre, Vec2(30.0f, 50.0f), Vec2(200.0f, 56.0f), 44.0f);
    c.btnSelectStage = ui.button("btnSelectStage", successPanel, "toSelectStageScreen", "Stages", Vec2(0.5f, 1.0f),
                                 Vec2(-130.0f, -60.0f));
    c.btnHome = ui.button("btnHome", successPanel, "toTitleScreen", "Home", Vec2(0.5f, 1.0f), Vec2(130.0f, -60.0f));

    // New-unit announcement.
    c.viewUnlockedNewUnit = ui.view("viewUnlockedNewUnit", canvas);
    GameObject* unlocked = &c.viewUnlockedNewUnit->gameObject();
    ui.backdrop("backFadeUnlockedNewUnit", unlocked);
    GameObject* unlockedPanel = resultPanel(ui, unlocked, "popupPanelUnlockedNewUnit", "New Unit Unlocked!");
    c.img_NewUnit =
        ui.image("img_NewUnit", unlockedPanel, "", engine::kWhite, kCentre, Vec2(0.0f, -20.0f), Vec2(160.0f, 160.0f));
    c.text_NewUnit =
        ui.label("text_NewUnit", unlockedPanel, "", kCentre, Vec2(0.0f, 100.0f), Vec2(520.0f, 56.0f), 36.0f, true);
    ui.button("btnHideUnlockedNewUnit", unlockedPanel, "hideViewUnlockedNewUnit", "OK", Vec2(0.5f, 1.0f),
              Vec2(0.0f, -60.0f));
    c.unitHandGun = "unit_handgun";
    c.unitMachineGun = "unit_machinegun";
    c.unitRailGun = "unit_railgun";
    c.unitBazooka = "unit_bazooka";

    // Double-coins offer.
    c.viewDoubleCoins = ui.view("viewDoubleCoins", canvas);
    GameObject* doubleCoins = &c.viewDoubleCoins->gameObject();
    ui.backdrop("backFadeDoubleCoins", doubleCoins);
    GameObject* doublePanel = resultPanel(ui, doubleCoins, "popupPanelDoubleCoins", "Double Your Reward");
    c.text_DoubleCoins =
        ui.label("text_DoubleCoins", doublePanel, "", kCentre, Vec2(0.0f, -40.0f), Vec2(580.0f, 60.0f), 32.0f, true);
    GameObject* successVideo =
        ui.object("videoSectionStageCompleteSuccess", doublePanel, kCentre, Vec2(-150.0f, 70.0f), Vec2(240.0f, 80.0f));
    ui.button("btnVideoDoubleCoins", successVideo, "useVideoToDoubleCoins", "Watch Video", kCentre, Vec2(0.0f));
    successVideo->setActive(false);  // shown only while a rewarded ad is ready
    c.videoSectionStageCompleteSuccess = successVideo;
    ui.button("btnGemDoubleCoins", doublePanel, "useGemToDoubleCoins", "1 Gem", kCentre, Vec2(150.0f, 70.0f));
    ui.button("btnCloseDoubleCoins", doublePanel, "hideViewDoubleCoins", "No Thanks", Vec2(0.5f, 1.0f),
              Vec2(0.0f, -60.0f));

    // Defeat.
    c.viewStageCompleteFail = ui.view("viewStageCompleteFail", canvas);
    GameObject* fail = &c.viewStageCompleteFail->gameObject();
    c.backFadeStageCompleteFail = ui.backdrop("backFadeStageCompleteFail", fail);
    GameObject* failPanel = resultPanel(ui, fail, "popupPanelStageCompleteFail", "Stage Failed");
    c.popupPanelStageCompleteFail = failPanel;
    ui.image("img_GameCoinsFail", failPanel, "coin", engine::kWhite, kCentre, Vec2(-90.0f, 20.0f), Vec2(48.0f, 48.0f));
    c.txt_GameCoinsFail =
        ui.label("txt_GameCoinsFail", failPanel, "0", kCentre, Vec2(30.0f, 20.0f), Vec2(200.0f, 56.0f), 44.0f);
    c.btnSelectStageFail = ui.button("btnSelectStageFail", failPanel, "toSelectStageScreen", "Stages", Vec2(0.5f, 1.0f),
                                     Vec2(-130.0f, -60.0f));
    c.btnHomeFail =
        ui.button("btnHomeFail", failPanel, "toTitleScreen", "Home", Vec2(0.5f, 1.0f), Vec2(130.0f, -60.0f));

    // Save-coins offer.
    c.viewHalfCoins = ui.view("viewHalfCoins", canvas);
    GameObject* halfCoins = &c.viewHalfCoins->gameObject();
    ui.backdrop("backFadeHalfCoins", halfCoins);
    GameObject* halfPanel = resultPanel(ui, halfCoins, "popupPanelHalfCoins", "Save Your Coins");
    c.text_HalfCoins =
        ui.label("text_HalfCoins", halfPanel, "", kCentre, Vec2(0.0f, -40.0f), Vec2(580.0f, 60.0f), 32.0f, true);
    GameObject* failVideo =
        ui.object("videoSectionStageCompleteFail", halfPanel, kCentre, Vec2(-150.0f, 70.0f), Vec2(240.0f, 80.0f));
    ui.button("btnVideoHalfCoins", failVideo, "useVideoToHalfCoinsLost", "Watch Video", kCentre, Vec2(0.0f));
    failVideo->setActive(false);
    c.videoSectionStageCompleteFail = failVideo;
    ui.button("btnGemHalfCoins", halfPanel, "useGemToHalfCoinsLost", "1 Gem", kCentre, Vec2(150.0f, 70.0f));
    ui.button("btnCloseHalfCoins", halfPanel, "hideViewHalfCoinsLost", "No Thanks", Vec2(0.5f, 1.0f),
              Vec2(0.0f, -60.0f));

    // Sandbox result.
    c.viewStageCompleteSandbox = ui.view("viewStageCompleteSandbox", canvas);
    GameObject* sandbox = &c.viewStageCompleteSandbox->gameObject();
    c.backFadeStageCompleteSandbox = ui.backdrop("backFadeStageCompleteSandbox", sandbox);
    GameObject* sandboxPanel = resultPanel(ui, sandbox, "popupPanelStageCompleteSandbox", "Battle Over");
    c.popupPanelStageCompleteSandbox = sandboxPanel;
    ui.button("btnSelectStageSandbox", sandboxPanel, "toSelectStageScreen", "Sandbox", Vec2(0.5f, 1.0f),
              Vec2(-130.0f, -60.0f));
    ui.button("btnHomeSandbox", sandboxPanel, "toTitleScreen", "Home", Vec2(0.5f, 1.0f), Vec2(130.0f, -60.0f));

    // Video notice, store and loading notice.
    c.viewVideoFail = ui.view("viewVideoFail", canvas);
    GameObject* videoFail = &c.viewVideoFail->gameObject();
    ui.backdrop("backFadeVideoFail", videoFail);
    GameObject* videoFailPanel = resultPanel(ui, videoFail, "popupPanelVideoFail", "No Reward");
    ui.label("text_VideoFail", videoFailPanel, "The video did not finish.", kCentre, Vec2(0.0f), Vec2(560.0f, 56.0f));
    ui.button("btnHideVideoFail", videoFailPanel, "hideViewVideoFail", "OK", Vec2(0.5f, 1.0f), Vec2(0.0f, -60.0f));

    c.viewShop = ui.view("viewShop", canvas);
    GameObject* shop = &c.viewShop->gameObject();
    ui.backdrop("backFadeShop", shop);
    GameObject* shopPanel = resultPanel(ui, shop, "popupPanelShop", "Shop");
    // The battle's store sells the gem packs only, one button each, named by the pack's amount.
    float packX = -232.0f;
    for (const com::FarrowTK::StorePack& pack : com::FarrowTK::gemStorePacks()) {
        const std::string amount = std::to_string(pack.amount);
        ui.button("btnBuyGems" + amount, shopPanel, "BuyConsumable", amount + " Gems", kCentre, Vec2(packX, 10.0f),
                  Vec2(106.0f, 96.0f), std::string(pack.productId));
        packX += 116.0f;
    }
    ui.button("btnHideShop", shopPanel, "hideShopView", "Close", Vec2(0.5f, 1.0f), Vec2(0.0f, -60.0f));

    c.viewloadingText = ui.view("viewloadingText", canvas);
    ui.label("text_Loading", &c.viewloadingText->gameObject(), "Loading...", Vec2(1.0f, 1.0f), Vec2(-140.0f, -40.0f),
             Vec2(240.0f, 50.0f));
    return canvas;
}

// The in-battle store: its manager on the controller's object (after the controller, which stays
// the scene's screen controller), the shop and top bar of the controller, and the store's result
// views with their close buttons.
void buildStore(UiBuilder& ui, GameObject* canvas, GameController& c) {
    auto* store = c.gameObject().addComponent<com::FarrowTK::IAPManager_GameScene>();
    store->currGameController = com::FarrowTK::ScreenRef<com::FarrowTK::BattleStoreScreen>(&c);
    store->viewShop = c.viewShop;
    store->viewTopElements = c.viewTopElements;
    store->viewDoubleCoins = c.viewDoubleCoins;
    store->viewHalfCoins = c.viewHalfCoins;
    const struct {
        engine::Ref<engine::UIView> com::FarrowTK::StoreManagerBase::*field;
        const char* name;
        const char* title;
        const char* text;
        const char* closeOperation;
    } views[] = {
        {&com::FarrowTK::StoreManagerBase::viewSuccess, "viewSuccess", "Thank You!", "Your gems have arrived.",
         "hideViewSuccess"},
        {&com::FarrowTK::StoreManagerBase::viewFail, "viewFail", "Purchase Failed", "The purchase did not go through.",
         "hideViewFail"},
        {&com::FarrowTK::StoreManagerBase::viewNoConnection, "viewNoConnection", "No Connection",
         "The store cannot be reached.", "hideViewNoConnection"},
    };
    for (const auto& v : views) {
        engine::Ref<engine::UIView> view = ui.view(v.name, canvas);
        (*store).*v.field = view;
        GameObject* panel = resultPanel(ui, &view->gameObject(), std::string("popupPanel_") + v.name, v.title);
        ui.label(std::string("text_") + v.name, panel, v.text, kCentre, Vec2(0.0f), Vec2(560.0f, 56.0f));
        ui.button(std::string("btnHide_") + v.name, panel, v.closeOperation, "OK", Vec2(0.5f, 1.0f),
                  Vec2(0.0f, -60.0f));
    }
}

void assignTemplates(GameController& c) {
    c.templatePlayer_1_StickFootSoldier = unitTemplate(UnitList::StickFootSoldier);
    c.templatePlayer_2_StickHandGun = unitTemplate(UnitList::StickHandGun);
    c.templatePlayer_3_StickMachineGun = unitTemplate(UnitList::StickMachineGun);
    c.templatePlayer_4_StickRailGun = unitTemplate(UnitList::StickGatlingGun);
    c.templatePlayer_5_StickBazooka = unitTemplate(UnitList::StickBazooka);
    c.templateEnemy_1_ZombieFootSoldier = unitTemplate(UnitList::ZombieFootSoldier);
    c.templateEnemy_2_ZombieTankSoldier = unitTemplate(UnitList::ZombieTankSoldier);
    c.templateEnemy_3_ZombieHoodieSoldier = hoodieZombieTemplate();
    c.templateEnemy_4_ZombieFootSoldierWithWeapon = unitTemplate(UnitList::ZombieFootSoldierWeapon);
    c.templateEnemy_5_ZombieDog = unitTemplate(UnitList::ZombieDog);
    c.templateEnemy_6_ZombieDogGold = unitTemplate(UnitList::ZombieDogGold);
    c.templateEnemy_7_ZombieHound = unitTemplate(UnitList::ZombieHound);
    c.templateEnemy_8_ZombieHoundBlack = unitTemplate(UnitList::ZombieHoundBlack);
    c.templateEnemyBoss_1_ZombieSnapper = unitTemplate(UnitList::ZombieBossSnapper);
    c.templateEnemyBoss_2_ZombieWolf = unitTemplate(UnitList::ZombieBossWolf);
    c.templateEnemyBoss_3_ZombieCommoner = unitTemplate(UnitList::ZombieBossCommoner);
    c.templateEnemy_99_ZombieTonberry = unitTemplate(UnitList::ZombieTonberry);
    c.meleeHitFXPlayerTemplate = meleeHitFXPlayerTemplate();
    c.meleeHitFXEnemyTemplate = meleeHitFXEnemyTemplate();
}

void assignSounds(GameController& c) {
    c.soundReady = battleClip("ready");
    c.soundStart = battleClip("start");
    c.soundVictory = battleClip("victory");
    c.soundStars = battleClip("stars");
    c.soundBuy = battleClip("buy");
    c.soundEffectMelee1 = soundEffectTemplate("melee1");
    c.soundEffectMelee2 = soundEffectTemplate("melee2");
    c.soundEffectMelee3 = soundEffectTemplate("melee3");
    c.soundEffectMeleeWeapon1 = soundEffectTemplate("meleeWeapon1");
    c.soundEffectFireBullet1 = soundEffectTemplate("fireBullet1");
    c.soundEffectZombieNormal1 = soundEffectTemplate("zombieNormal1");
    c.soundEffectZombieNormal2 = soundEffectTemplate("zombieNormal2");
    c.soundEffectZombieNormal3 = soundEffectTemplate("zombieNormal3");
    c.soundEffectZombieFemale1 = soundEffectTemplate("zombieFemale1");
    c.soundEffectZombieBossSnapperGrowl = soundEffectTemplate("zombieBossSnapperGrowl");
}

}  // namespace

void buildBattleScene(engine::Engine& engine) {
    buildField(engine);

    GameObject* root = engine.createObject("GameController");
    root->setTag(std::string(com::FarrowTK::BattleNames::kGameControllerTag));
    auto* controller = root->addComponent<GameController>();
    controller->sceneSoundSource = engine::Ref<engine::AudioSource>(root->addComponent<engine::AudioSource>());
    controller->currSceneLoader = engine::Ref<engine::UISceneLoader>(root->addComponent<engine::UISceneLoader>());
    GameObject* combiner = engine.createObject("EnemyMeshCombiner");
    controller->enemyMeshCombiner =
        engine::Ref<engine::MeshCombiner>(combiner->addComponent<engine::MeshCombiner>("CombinedEnemyMesh"));

    buildCameras(engine, *controller);
    buildGuides(engine, *controller);
    UiBuilder ui(engine);
    GameObject* canvas = buildViews(ui, *controller);
    buildStore(ui, canvas, *controller);
    assignTemplates(*controller);
    assignSounds(*controller);
}

void registerBattleScene(engine::Engine& engine) {
    engine.registerScene(std::string(com::FarrowTK::BattleNames::kBattleScene), buildBattleScene);
}

}  // namespace content
