/*
 * Assembles the battle scene in code: field, cameras, spawn guides, user interface, in-battle
 * store and the references that tie them to one GameController. registerBattleScene hands
 * buildBattleScene to the engine under the battle scene's name, and that function runs the helpers
 * in turn. The controller is the shared state: it is created early, and the later helpers write
 * handles of what they build into its fields. Order matters, because the store copies view handles
 * that buildViews has just filled, and both the store and the battle bar hang their views under
 * the canvas it returns. The prop table serves twice, once for the visible boxes and once for the
 * obstacles of the navigation mesh.
 */
#include "content/BattleScene.h"

#include <cmath>
#include <string>
#include <string_view>

#include "battle/BattleBar.h"
#include "battle/BattleNames.h"
#include "battle/GameController.h"
#include "battle/SetPhysicsLayersMatrix.h"
#include "battle/TK_GoalSphereController.h"
#include "content/ScreenBuilder.h"
#include "content/SoundTemplates.h"
#include "content/StoreResultViews.h"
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
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISceneLoader.h"
#include "engine/ui/UIView.h"
#include "services/IAPManager_GameScene.h"
#include "services/StoreCatalogue.h"
#include "state/SharedNames.h"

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
    // The direction must not be zero, since normalizing it would give NaN in every component and
    // so in the rotation. Its length does not matter, so callers can pass target minus position.
    const Vec3 d = glm::normalize(direction);
    const float yaw = std::atan2(d.x, d.z);
    // The sign is flipped because a positive turn about +x tips the forward axis down. For the
    // main camera's (0, -20, 17) the length is about 26.2, so d.y is about -0.76 and the pitch
    // comes to about 50 degrees downward, with a yaw of 0.
    const float pitch = std::asin(-d.y);
    // The right-hand factor acts first: pitch about x, then yaw about the upright y axis. Swapping
    // them would tilt the horizon for directions that have both a yaw and a pitch.
    return glm::angleAxis(yaw, Vec3(0.0f, 1.0f, 0.0f)) * glm::angleAxis(pitch, Vec3(1.0f, 0.0f, 0.0f));
}

// The size goes in as the scale of the "Cube" mesh, so the object is centred on `center` and grows
// to both sides of it. No collider is added here: a box made this way is just drawn, and units
// walk around the props because battlefieldNavMeshSource lists them as obstacles.
GameObject* box(engine::Engine& engine, const std::string& name, const Vec3& center, const Vec3& size,
                engine::Color color) {
    GameObject* object = engine.createObject(name);
    object->transform().setPosition(center);
    object->transform().setLocalScale(size);
    auto* renderer = object->addComponent<engine::MeshRenderer>("Cube");
    renderer->material().color = color;
    return object;
}

// --- the battlefield ------------------------------------------------------------------------

// Scenery along the long edges, clear of the lanes between the two formations.
struct Prop {
    const char* name;
    // The middle of the box, not its foot. Each entry sets y to half its height (0.6 for a height
    // of 1.2), which rests the prop on the ground at y = 0; a change of height needs the same
    // change here.
    Vec3 center;
    // Full edge lengths. battlefieldNavMeshSource halves them to get the obstacle's corners.
    Vec3 size;
    engine::Color color;
};
// clang-format off
const Prop kProps[] = {
    {"Rocks_NorthWest", {-14.0f, 0.6f, 10.6f}, {3.0f, 1.2f, 1.6f}, engine::rgba(0.45f, 0.43f, 0.40f)},
    {"Crates_North", {0.0f, 0.5f, 10.8f}, {2.0f, 1.0f, 1.2f}, engine::rgba(0.55f, 0.38f, 0.20f)},
    {"Rocks_NorthEast", {14.0f, 0.6f, 10.6f}, {3.0f, 1.2f, 1.6f}, engine::rgba(0.45f, 0.43f, 0.40f)},
    {"Car_SouthWest", {-12.0f, 0.7f, -10.5f}, {3.6f, 1.4f, 1.8f}, engine::rgba(0.50f, 0.12f, 0.10f)},
    {"Barrels_South", {1.5f, 0.5f, -10.8f}, {1.4f, 1.0f, 1.4f}, engine::rgba(0.30f, 0.35f, 0.50f)},
    {"Rocks_SouthEast", {13.0f, 0.6f, -10.6f}, {2.6f, 1.2f, 1.6f}, engine::rgba(0.45f, 0.43f, 0.40f)},
};
// clang-format on

void buildField(engine::Engine& engine) {
    // The slab is 0.1 thick and centred at -0.05, which puts its top face exactly at y = 0, the
    // height that the goal spheres and the spawn guides use.
    box(engine, "Ground", {0.0f, -0.05f, 0.0f}, {2.0f * Layout::kHalfLength, 0.1f, 2.0f * Layout::kHalfWidth},
        engine::rgba(0.36f, 0.45f, 0.27f));
    for (const Prop& prop : kProps) box(engine, prop.name, prop.center, prop.size, prop.color);
    // The mesh is computed from the field's limits and kProps, not from the boxes created above.
    // Scenery added by a separate box() call would be visible but would not become an obstacle; it
    // has to go into the table.
    engine.system<engine::Navigation>().buildNavMesh(battlefieldNavMeshSource());

    GameObject* sun = engine.createObject("Directional Light");
    sun->addComponent<engine::Light>(glm::normalize(Vec3(-0.4f, -1.0f, -0.3f)), engine::kWhite);

    engine.createObject("SetPhysicsLayersMatrix")->addComponent<SetPhysicsLayersMatrix>();

    // Goal spheres across the width of each end.
    const struct {
        std::string_view tag;
        // The signs put the player-tagged spheres at the negative end, where the enemy guides
        // stand, and the enemy-tagged ones at the positive end. Each side's goal therefore lies
        // behind the opposing formation, in the direction its own guides face.
        float x;
    } ends[] = {
        {com::FarrowTK::BattleNames::kGoalSpherePlayerTag, -Layout::kGoalX},
        {com::FarrowTK::BattleNames::kGoalSphereEnemyTag, Layout::kGoalX},
    };
    for (const auto& end : ends) {
        // Five spheres per end at z = -8, -4, 0, 4 and 8, symmetrical about the middle of the
        // field. Their spacing of 4 works together with kGoalRadius: a smaller radius widens the
        // gaps between neighbours.
        for (int i = 0; i < 5; ++i) {
            // The tag doubles as the start of the object's name, numbered from 1 to 5. It is a
            // string_view, so it has to be turned into a std::string before it can be joined.
            GameObject* sphere = engine.createObject(std::string(end.tag) + "_" + std::to_string(i + 1));
            sphere->setTag(std::string(end.tag));
            sphere->setLayer(SetPhysicsLayersMatrix::kSelfIgnoringLayer);
            sphere->transform().setPosition({end.x, 0.0f, -8.0f + 4.0f * static_cast<float>(i)});
            sphere->addComponent<engine::SphereCollider>(Layout::kGoalRadius, true);
            sphere->addComponent<com::FarrowTK::TK_GoalSphereController>();
        }
    }
}

// Each camera is a child of a rig object, and the controller keeps the rig, not the camera.
// Switching a rig on or off therefore switches its whole view.
void buildCameras(engine::Engine& engine, GameController& controller) {
    GameObject* mainRig = engine.createObject("mainCameraGrp");
    GameObject* mainCamera = engine.createObject("Main Camera", mainRig);
    mainCamera->transform().setPosition({0.0f, 20.0f, -17.0f});
    // The direction is the negated position, so the camera looks straight at the centre of the
    // field. The two lines belong together: moving the camera without changing the direction
    // shifts the point it aims at.
    mainCamera->transform().setRotation(lookRotation(Vec3(0.0f, -20.0f, 17.0f)));
    mainCamera->addComponent<engine::Camera>(50.0f, 0.3f, 200.0f);
    controller.mainCameraGrp = mainRig;

    GameObject* victoryRig = engine.createObject("victoryCameraGrp");
    GameObject* victoryCamera = engine.createObject("Victory Camera", victoryRig);
    victoryCamera->transform().setPosition({2.0f, 3.5f, -6.0f});
    // From (2, 3.5, -6) this direction leads to (9, 1, 0), a point on the field's long axis, one
    // unit above the ground on the positive side, which is the player's.
    victoryCamera->transform().setRotation(lookRotation(Vec3(7.0f, -2.5f, 6.0f)));
    victoryCamera->addComponent<engine::Camera>(45.0f, 0.3f, 200.0f);
    // Starts switched off, so that the main camera is the active one of the two when the scene
    // opens. The controller needs the stored rig to switch it on.
    victoryRig->setActive(false);
    controller.victoryCameraGrp = victoryRig;
}

// Two markers per row for five rows give each side ten guides. The enemy's are the player's
// mirrored in x, with the same z, so equal indices stand opposite each other.
void buildGuides(engine::Engine& engine, GameController& controller) {
    for (int r = 1; r <= 5; ++r) {
        const float depth = Layout::kFrontRowX + Layout::kRowSpacing * static_cast<float>(r - 1);
        for (int end = 0; end < 2; ++end) {
            const float z = end == 0 ? Layout::kFirstSlotZ : Layout::kSecondMarkerZ;
            // Maps row and end to 0..9: even indices are the first slot of a row and odd ones its
            // second marker. Row 3 gives 2 * 3 - 2 = 4 for the first and 5 for the second. Code
            // that reads the guide arrays depends on this order.
            const auto index = static_cast<std::size_t>(2 * r - 2 + end);
            GameObject* player = engine.createObject("SpawnGuidePlayer_" + std::to_string(index));
            player->transform().setPosition({depth, 0.0f, z});
            // A yaw of -90 degrees turns the forward axis from +z to -x, towards the enemy's end;
            // the enemy guides get +90 and face +x.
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

// The result views share one shape: a pop-up panel with a title over a darkening backdrop.
PopupDef resultPopup(const std::string& title, const std::string& backdrop) {
    // The backdrop argument is the name of the backdrop object, not a picture or a colour. A
    // change to the numbers here reaches the popups of buildViews and also the store's result
    // views, which start from this same definition in buildStore.
    return {.title = title,
            .backdrop = backdrop,
            .size = {640.0f, 460.0f},
            .titleTop = 50.0f,
            .titleInset = 40.0f,
            .titleHeight = 60.0f,
            .titleFontSize = 40.0f};
}

// Builds the controller's views under a new canvas and returns the canvas.
GameObject* buildViews(ScreenBuilder& ui, GameController& c) {
    // Each section below works the same way: create a view under this canvas, store it in the
    // controller, then hang widgets on the view's game object. Widgets the controller has to
    // change later are stored as well; fixed ones, such as icons and plain captions, are not.
    GameObject* canvas = ui.canvas();

    // Top bar with the balances (shown with the store).
    c.viewTopElements = ui.view("viewTopElements", canvas);
    GameObject* top = &c.viewTopElements->gameObject();
    ui.image("img_Coins", top,
             {.sprite = "coin", .anchor = kTopLeft, .offset = {40.0f, 36.0f}, .size = {40.0f, 40.0f}});
    // Positions make sense when read as the widget's centre, measured from its anchor: a label 140
    // wide at x = 140 covers 70 to 210, which clears the coin (20 to 60) and the gem (240 to 280).
    c.text_PlayerCoins = ui.label(
        "text_PlayerCoins", top, {.text = "0", .anchor = kTopLeft, .offset = {140.0f, 36.0f}, .size = {140.0f, 40.0f}});
    ui.image("img_Gems", top, {.sprite = "gem", .anchor = kTopLeft, .offset = {260.0f, 36.0f}, .size = {40.0f, 40.0f}});
    c.text_PlayerGems = ui.label("text_PlayerGems", top,
                                 {.text = "0", .anchor = kTopLeft, .offset = {360.0f, 36.0f}, .size = {140.0f, 40.0f}});

    c.viewGameStart = ui.view("viewGameStart", canvas);
    ui.label("text_GetReady", &c.viewGameStart->gameObject(),
             {.text = "Get Ready!", .size = {600.0f, 120.0f}, .fontSize = 72.0f});

    // Victory.
    c.viewStageCompleteSuccess = ui.view("viewStageCompleteSuccess", canvas);
    GameObject* success = &c.viewStageCompleteSuccess->gameObject();
    // Both parts of the popup are kept, since the controller has separate fields for the backdrop
    // and the panel. The offers and the notices further down keep just the panel, and that merely
    // to build on it.
    const Popup successPopup = ui.popup(success, "popupPanelStageCompleteSuccess",
                                        resultPopup("Stage Complete!", "backFadeStageCompleteSuccess"));
    c.backFadeStageCompleteSuccess = successPopup.backdrop;
    GameObject* successPanel = successPopup.panel;
    c.popupPanelStageCompleteSuccess = successPanel;
    GameObject* stars = ui.object("starsStageCompleteSuccess", successPanel,
                                  {.anchor = kTop, .offset = {0.0f, 150.0f}, .size = {420.0f, 110.0f}});
    // Stars 100 wide at -130, 0 and 130 leave gaps of 30 and fit the 420 wide holder. Array index
    // 0 is the left one, so lighting them in index order runs from left to right.
    for (std::size_t i = 0; i < 3; ++i) {
        auto star = ui.image("Star" + std::to_string(i + 1), stars,
                             {.sprite = "star",
                              .color = engine::rgba(1.0f, 0.85f, 0.1f),
                              .offset = {-130.0f + 130.0f * static_cast<float>(i), 0.0f},
                              .size = {100.0f, 100.0f}});
        // Each star starts hidden while its holder stays active, so the controller can reveal one,
        // two or three of them one by one through starsStageCompleteSuccess.
        star->gameObject().setActive(false);
        c.starsStageCompleteSuccess[i] = &star->gameObject();
    }
    ui.image("img_GameCoins", successPanel, {.sprite = "coin", .offset = {-90.0f, 50.0f}, .size = {48.0f, 48.0f}});
    c.txt_GameCoins = ui.label("txt_GameCoins", successPanel,
                               {.text = "0", .offset = {30.0f, 50.0f}, .size = {200.0f, 56.0f}, .fontSize = 44.0f});
    // The operation is a plain string, so the compiler cannot check it: renaming the operation it
    // refers to means changing the text here and on the other buttons that use it.
    c.btnSelectStage = ui.button(
        "btnSelectStage", successPanel,
        {.operation = "toSelectStageScreen", .caption = "Stages", .anchor = kBottom, .offset = {-130.0f, -60.0f}});
    c.btnHome =
        ui.button("btnHome", successPanel,
                  {.operation = "toTitleScreen", .caption = "Home", .anchor = kBottom, .offset = {130.0f, -60.0f}});

    // New-unit announcement.
    c.viewUnlockedNewUnit = ui.view("viewUnlockedNewUnit", canvas);
    GameObject* unlocked = &c.viewUnlockedNewUnit->gameObject();
    GameObject* unlockedPanel =
        ui.popup(unlocked, "popupPanelUnlockedNewUnit", resultPopup("New Unit Unlocked!", "backFadeUnlockedNewUnit"))
            .panel;
    // The picture gets no sprite here and the label below no text. What they show depends on the
    // unit unlocked, so the controller holds both, along with the four unit strings set further
    // down.
    c.img_NewUnit = ui.image("img_NewUnit", unlockedPanel, {.offset = {0.0f, -20.0f}, .size = {160.0f, 160.0f}});
    c.text_NewUnit = ui.label("text_NewUnit", unlockedPanel,
                              {.offset = {0.0f, 100.0f}, .size = {520.0f, 56.0f}, .fontSize = 36.0f, .richText = true});
    ui.button("btnHideUnlockedNewUnit", unlockedPanel,
              {.operation = "hideViewUnlockedNewUnit", .caption = "OK", .anchor = kBottom, .offset = {0.0f, -60.0f}});
    c.unitHandGun = "unit_handgun";
    c.unitMachineGun = "unit_machinegun";
    c.unitRailGun = "unit_railgun";
    c.unitBazooka = "unit_bazooka";

    // Double-coins offer.
    c.viewDoubleCoins = ui.view("viewDoubleCoins", canvas);
    GameObject* doubleCoins = &c.viewDoubleCoins->gameObject();
    GameObject* doublePanel =
        ui.popup(doubleCoins, "popupPanelDoubleCoins", resultPopup("Double Your Reward", "backFadeDoubleCoins")).panel;
    c.text_DoubleCoins =
        ui.label("text_DoubleCoins", doublePanel,
                 {.offset = {0.0f, -40.0f}, .size = {580.0f, 60.0f}, .fontSize = 32.0f, .richText = true});
    // The video button sits in a holder of its own so that this half of the offer can be hidden
    // without touching the rest. The gem button is a direct child of the panel at the mirrored
    // offset, +150 against -150, and stays visible.
    GameObject* successVideo = ui.object("videoSectionStageCompleteSuccess", doublePanel,
                                         {.offset = {-150.0f, 70.0f}, .size = {240.0f, 80.0f}});
    ui.button("btnVideoDoubleCoins", successVideo, {.operation = "useVideoToDoubleCoins", .caption = "Watch Video"});
    successVideo->setActive(false);  // shown only while a rewarded ad is ready
    c.videoSectionStageCompleteSuccess = successVideo;
    ui.button("btnGemDoubleCoins", doublePanel,
              {.operation = "useGemToDoubleCoins", .caption = "1 Gem", .offset = {150.0f, 70.0f}});
    ui.button(
        "btnCloseDoubleCoins", doublePanel,
        {.operation = "hideViewDoubleCoins", .caption = "No Thanks", .anchor = kBottom, .offset = {0.0f, -60.0f}});

    // Defeat.
    c.viewStageCompleteFail = ui.view("viewStageCompleteFail", canvas);
    GameObject* fail = &c.viewStageCompleteFail->gameObject();
    const Popup failPopup =
        ui.popup(fail, "popupPanelStageCompleteFail", resultPopup("Stage Failed", "backFadeStageCompleteFail"));
    c.backFadeStageCompleteFail = failPopup.backdrop;
    GameObject* failPanel = failPopup.panel;
    c.popupPanelStageCompleteFail = failPanel;
    ui.image("img_GameCoinsFail", failPanel, {.sprite = "coin", .offset = {-90.0f, 20.0f}, .size = {48.0f, 48.0f}});
    c.txt_GameCoinsFail = ui.label("txt_GameCoinsFail", failPanel,
                                   {.text = "0", .offset = {30.0f, 20.0f}, .size = {200.0f, 56.0f}, .fontSize = 44.0f});
    c.btnSelectStageFail = ui.button(
        "btnSelectStageFail", failPanel,
        {.operation = "toSelectStageScreen", .caption = "Stages", .anchor = kBottom, .offset = {-130.0f, -60.0f}});
    c.btnHomeFail =
        ui.button("btnHomeFail", failPanel,
                  {.operation = "toTitleScreen", .caption = "Home", .anchor = kBottom, .offset = {130.0f, -60.0f}});

    // Save-coins offer.
    c.viewHalfCoins = ui.view("viewHalfCoins", canvas);
    GameObject* halfCoins = &c.viewHalfCoins->gameObject();
    GameObject* halfPanel =
        ui.popup(halfCoins, "popupPanelHalfCoins", resultPopup("Save Your Coins", "backFadeHalfCoins")).panel;
    c.text_HalfCoins =
        ui.label("text_HalfCoins", halfPanel,
                 {.offset = {0.0f, -40.0f}, .size = {580.0f, 60.0f}, .fontSize = 32.0f, .richText = true});
    GameObject* failVideo =
        ui.object("videoSectionStageCompleteFail", halfPanel, {.offset = {-150.0f, 70.0f}, .size = {240.0f, 80.0f}});
    ui.button("btnVideoHalfCoins", failVideo, {.operation = "useVideoToHalfCoinsLost", .caption = "Watch Video"});
    // Hidden at first, as in the double-coins offer. The controller keeps the holder, not the
    // button, and switches the holder.
    failVideo->setActive(false);
    c.videoSectionStageCompleteFail = failVideo;
    ui.button("btnGemHalfCoins", halfPanel,
              {.operation = "useGemToHalfCoinsLost", .caption = "1 Gem", .offset = {150.0f, 70.0f}});
    ui.button(
        "btnCloseHalfCoins", halfPanel,
        {.operation = "hideViewHalfCoinsLost", .caption = "No Thanks", .anchor = kBottom, .offset = {0.0f, -60.0f}});

    // Sandbox result.
    c.viewStageCompleteSandbox = ui.view("viewStageCompleteSandbox", canvas);
    GameObject* sandbox = &c.viewStageCompleteSandbox->gameObject();
    const Popup sandboxPopup =
        ui.popup(sandbox, "popupPanelStageCompleteSandbox", resultPopup("Battle Over", "backFadeStageCompleteSandbox"));
    c.backFadeStageCompleteSandbox = sandboxPopup.backdrop;
    GameObject* sandboxPanel = sandboxPopup.panel;
    c.popupPanelStageCompleteSandbox = sandboxPanel;
    c.text_SandboxWinner = ui.label("text_SandboxWinner", sandboxPanel,
                                    {.offset = {0.0f, -10.0f}, .size = {560.0f, 80.0f}, .fontSize = 44.0f});
    // Runs the same operation as the "Stages" buttons in spite of its caption. Neither button of
    // this panel is stored in the controller, unlike their counterparts in the victory and defeat
    // panels.
    ui.button(
        "btnSelectStageSandbox", sandboxPanel,
        {.operation = "toSelectStageScreen", .caption = "Sandbox", .anchor = kBottom, .offset = {-130.0f, -60.0f}});
    ui.button("btnHomeSandbox", sandboxPanel,
              {.operation = "toTitleScreen", .caption = "Home", .anchor = kBottom, .offset = {130.0f, -60.0f}});

    // Video notice, store and loading notice.
    c.viewVideoFail = ui.view("viewVideoFail", canvas);
    GameObject* videoFail = &c.viewVideoFail->gameObject();
    GameObject* videoFailPanel =
        ui.popup(videoFail, "popupPanelVideoFail", resultPopup("No Reward", "backFadeVideoFail")).panel;
    ui.label("text_VideoFail", videoFailPanel, {.text = "The video did not finish.", .size = {560.0f, 56.0f}});
    ui.button("btnHideVideoFail", videoFailPanel,
              {.operation = "hideViewVideoFail", .caption = "OK", .anchor = kBottom, .offset = {0.0f, -60.0f}});

    c.viewShop = ui.view("viewShop", canvas);
    GameObject* shop = &c.viewShop->gameObject();
    GameObject* shopPanel = ui.popup(shop, "popupPanelShop", resultPopup("Shop", "backFadeShop")).panel;
    // The battle's store sells the gem packs only, one button each, named by the pack's amount.
    float packX = -232.0f;
    for (const com::FarrowTK::StorePack& pack : com::FarrowTK::gemStorePacks()) {
        const std::string amount = std::to_string(pack.amount);
        // The amount makes the object's name unique, so two packs of the same amount would share
        // one. The purchase itself goes by the product id passed as the argument, not by the
        // amount.
        ui.button("btnBuyGems" + amount, shopPanel,
                  {.operation = "BuyConsumable",
                   .argument = std::string(pack.productId),
                   .caption = amount + " Gems",
                   .offset = {packX, 10.0f},
                   .size = {106.0f, 96.0f}});
        packX += 116.0f;
    }
    ui.button("btnHideShop", shopPanel,
              {.operation = "hideShopView", .caption = "Close", .anchor = kBottom, .offset = {-130.0f, -60.0f}});
    ui.button("btnRestorePurchases", shopPanel,
              {.operation = "RestorePurchases", .caption = "Restore", .anchor = kBottom, .offset = {130.0f, -60.0f}});

    c.viewloadingText = ui.view("viewloadingText", canvas);
    ui.label("text_Loading", &c.viewloadingText->gameObject(),
             {.text = "Loading...", .anchor = kBottomRight, .offset = {-140.0f, -40.0f}, .size = {240.0f, 50.0f}});
    // Returned so that buildStore and buildBattleBar can add their views to this same canvas.
    return canvas;
}

// The battle bar along the top (soldiers and zombies left, the battle's time, speed and pause
// buttons) and the pause panel above everything, with the bar's controller.
void buildBattleBar(ScreenBuilder& ui, GameObject* canvas, GameController& c) {
    // The bar gets an object of its own, apart from the controller's, and reaches the battle
    // through the reference set on the next line.
    auto* bar = ui.engine().createObject("BattleBar")->addComponent<com::FarrowTK::BattleBar>();
    bar->controller = engine::Ref<GameController>(&c);
    // The third argument is passed for this view alone; the pause view below and the controller's
    // views leave it at its default.
    bar->viewBattleBar = ui.view("viewBattleBar", canvas, true);
    GameObject* top = &bar->viewBattleBar->gameObject();
    // A band 68 high centred at 34 covers y = 0 to 68 from the top edge. The icons and counters
    // use the same 34 to sit on its middle line, so a new height means moving them too.
    ui.band("img_BattleBar", top, {.offset = 34.0f, .height = 68.0f})->addComponent<engine::UIImage>()->color =
        engine::rgba(0.05f, 0.07f, 0.12f, 0.6f);
    ui.image("img_SoldiersLeft", top,
             {.sprite = "unit_StickFootSoldier", .anchor = kTopLeft, .offset = {40.0f, 34.0f}, .size = {52.0f, 52.0f}});
    bar->text_SoldiersLeft = ui.label(
        "text_SoldiersLeft", top,
        {.text = "0", .anchor = kTopLeft, .offset = {112.0f, 34.0f}, .size = {90.0f, 48.0f}, .fontSize = 34.0f});
    ui.image(
        "img_ZombiesLeft", top,
        {.sprite = "unit_ZombieFootSoldier", .anchor = kTopLeft, .offset = {200.0f, 34.0f}, .size = {52.0f, 52.0f}});
    bar->text_ZombiesLeft = ui.label(
        "text_ZombiesLeft", top,
        {.text = "0", .anchor = kTopLeft, .offset = {272.0f, 34.0f}, .size = {90.0f, 48.0f}, .fontSize = 34.0f});
    bar->text_BattleTime =
        ui.label("text_BattleTime", top,
                 {.text = "0:00", .anchor = kTop, .offset = {0.0f, 34.0f}, .size = {160.0f, 52.0f}, .fontSize = 38.0f});
    for (std::size_t i = 0; i < com::FarrowTK::BattleBar::kSpeeds.size(); ++i) {
        const std::string factor = com::FarrowTK::BattleBar::kSpeeds[i];
        // Offsets run leftwards from the right edge. Three speeds would stand at -316, -232 and
        // -148, the last ending at -111, clear of the pause button that begins at -91. A fourth at
        // -64 would cover the pause button.
        const float x = -316.0f + 84.0f * static_cast<float>(i);
        // One text from kSpeeds gives the name, the argument and the caption, so the factor a
        // button shows is the factor it sends.
        ui.button("btnSpeed" + factor + "x", top,
                  {.operation = "setBattleSpeed",
                   .argument = factor,
                   .caption = factor + "x",
                   .anchor = kTopRight,
                   .offset = {x, 32.0f},
                   .size = {74.0f, 50.0f}});
        // The marker is a strip from y = 60 to 66, just under the button, which ends at 57, and
        // still inside the band. It is stored at the same index as its speed, so speedFocus needs
        // at least as many places as kSpeeds.
        bar->speedFocus[i] =
            &ui.image("img_SpeedFocus" + factor + "x", top,
                      {.sprite = "tab_focus", .anchor = kTopRight, .offset = {x, 63.0f}, .size = {74.0f, 6.0f}})
                 ->gameObject();
    }
    // The button has no caption; the pause icon is a child of it and therefore moves and hides
    // with it.
    GameObject* pause =
        &ui.button(
               "btnPause", top,
               {.operation = "showViewPause", .anchor = kTopRight, .offset = {-54.0f, 32.0f}, .size = {74.0f, 50.0f}})
             ->gameObject();
    ui.image("img_Pause", pause, {.sprite = "pause", .size = {40.0f, 34.0f}});

    // Added to the canvas after the other views, in keeping with its place above everything. A
    // view created later than this one could end up over the pause panel.
    bar->viewPause = ui.view("viewPause", canvas);
    GameObject* panel =
        ui.popup(&bar->viewPause->gameObject(), "popupPanelPause", {.title = "Paused", .size = {520.0f, 300.0f}}).panel;
    ui.button("btnContinue", panel,
              {.operation = "hideViewPause", .caption = "Continue", .offset = {0.0f, 40.0f}, .size = {260.0f, 72.0f}});
}

// The in-battle store: its manager on the controller's object (after the controller, which stays
// the scene's screen controller), the shop and top bar of the controller, and the store's result
// views with their close buttons.
void buildStore(ScreenBuilder& ui, GameObject* canvas, GameController& c) {
    auto* store = c.gameObject().addComponent<com::FarrowTK::IAPManager_GameScene>();
    // The store sees the controller through the BattleStoreScreen interface, so it depends on that
    // part of the controller and not on the whole class.
    store->currGameController = com::FarrowTK::ScreenRef<com::FarrowTK::BattleStoreScreen>(&c);
    // These four lines copy handles that buildViews has already set. Run before it, they would
    // copy empty ones, and setting a controller field anew later would not reach the store.
    store->viewShop = c.viewShop;
    store->viewTopElements = c.viewTopElements;
    store->viewDoubleCoins = c.viewDoubleCoins;
    store->viewHalfCoins = c.viewHalfCoins;
    PopupDef popup = resultPopup("", "");
    // Takes over the size and title measures of the other popups, but asks for no darkening
    // backdrop. The title and the backdrop name are left blank in this shared definition.
    popup.withBackdrop = false;
    // The store is passed by reference so that the builder can connect the views it makes to it;
    // nothing is returned to keep here.
    buildStoreResultViews(ui, canvas, *store,
                          {.popup = popup,
                           .text = {.size = {560.0f, 56.0f}},
                           .close = {.caption = "OK", .anchor = kBottom, .offset = {0.0f, -60.0f}},
                           .successText = "Your gems have arrived."});
}

// Ties each slot of the controller to a unit template. A slot left out here keeps its default
// value, so a new unit type needs a line here besides its template.
void assignTemplates(GameController& c) {
    c.templatePlayer_1_StickFootSoldier = unitTemplate(UnitList::StickFootSoldier);
    c.templatePlayer_2_StickHandGun = unitTemplate(UnitList::StickHandGun);
    c.templatePlayer_3_StickMachineGun = unitTemplate(UnitList::StickMachineGun);
    // The slot and the list entry go by different names for this unit: the controller says rail
    // gun where UnitList says StickGatlingGun. Search for both when changing it.
    c.templatePlayer_4_StickRailGun = unitTemplate(UnitList::StickGatlingGun);
    c.templatePlayer_5_StickBazooka = unitTemplate(UnitList::StickBazooka);
    c.templateEnemy_1_ZombieFootSoldier = unitTemplate(UnitList::ZombieFootSoldier);
    c.templateEnemy_2_ZombieTankSoldier = unitTemplate(UnitList::ZombieTankSoldier);
    // Comes from a function of its own and not from unitTemplate with a UnitList value, unlike the
    // other units here.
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

// The sounds come from two places: battleClip supplies the announcements and jingles of the battle
// itself, soundEffectTemplate the hits, shots and zombie voices. Both look sounds up by a text
// key, which the compiler cannot check.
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

engine::NavMeshSource battlefieldNavMeshSource() {
    engine::NavMeshSource source;
    // The limits match the ground slab that buildField draws, because both use kHalfLength and
    // kHalfWidth. Units can thus walk to the visible edge and no farther.
    source.minX = -Layout::kHalfLength;
    source.maxX = Layout::kHalfLength;
    source.minZ = -Layout::kHalfWidth;
    source.maxZ = Layout::kHalfWidth;
    // Turns centre and size into the lowest and highest corner. Crates_North, centred at (0, 0.5,
    // 10.8) with size (2, 1, 1.2), becomes (-1, 0, 10.2) to (1, 1, 11.4).
    for (const Prop& prop : kProps)
        source.obstacles.push_back({prop.center - prop.size * 0.5f, prop.center + prop.size * 0.5f});
    return source;
}

void buildBattleScene(engine::Engine& engine) {
    buildField(engine);

    GameObject* root = engine.createObject("GameController");
    root->setTag(std::string(com::FarrowTK::BattleNames::kGameControllerTag));
    // Added before the other components of this object, so that it stays ahead of the store
    // manager that buildStore attaches to the same object later. The helpers below all receive
    // this one instance.
    auto* controller = root->addComponent<GameController>();
    controller->sceneSoundSource = engine::Ref<engine::AudioSource>(root->addComponent<engine::AudioSource>());
    controller->currSceneLoader = engine::Ref<engine::UISceneLoader>(root->addComponent<engine::UISceneLoader>());
    // The combiner has its own object, unlike the audio source and the scene loader, which share
    // the controller's.
    GameObject* combiner = engine.createObject("EnemyMeshCombiner");
    controller->enemyMeshCombiner =
        engine::Ref<engine::MeshCombiner>(combiner->addComponent<engine::MeshCombiner>("CombinedEnemyMesh"));

    buildCameras(engine, *controller);
    buildGuides(engine, *controller);
    ScreenBuilder ui(engine);
    // Must come before the next two calls: buildStore copies the view handles set here, and both
    // calls need the canvas. The bar follows the store so that its pause panel is added last.
    GameObject* canvas = buildViews(ui, *controller);
    buildStore(ui, canvas, *controller);
    buildBattleBar(ui, canvas, *controller);
    assignTemplates(*controller);
    assignSounds(*controller);
}

void registerBattleScene(engine::Engine& engine) {
    // Stores the function without running it; the scene is built when it is loaded by this name.
    // Loading code has to use the same constant, as a different spelling would not find it.
    engine.registerScene(std::string(com::FarrowTK::SharedNames::kBattleScene), buildBattleScene);
}

}  // namespace content
