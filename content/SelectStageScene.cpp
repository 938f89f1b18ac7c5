/*
 * Builds the stage selection scene: a map of ten stage buttons, shown first, and a hidden army
 * view with an enemy preview beside the soldier rows. The controller is created and given its
 * sprite names before anything else, because the map reads one of them while it is built. The
 * helpers then fill the controller's references as they create the camera, map and army view, and
 * the shared top bar, panels and store views complete the screen.
 */
#include "content/SelectStageScene.h"

#include <array>
#include <string>

#include "content/PreparationSceneKit.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffects.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIView.h"
#include "preparation/PreparationNames.h"
#include "preparation/SelectStageController.h"
#include "preparation/Stage.h"
#include "services/IAPManager.h"
#include "state/SharedNames.h"

namespace content {

namespace {

using com::FarrowTK::SelectStageController;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// One button of the map, in playing order.
struct StageButton {
    // Serves three times: as the end of the object's name ("1_3" gives "Stage_1_3"), as the
    // argument of selectStage and as the id given to the Stage component. Keep it unique.
    const char* stage;
    // From the second entry on, this names the entry just before, so inserting a stage means
    // changing the one after it too.
    const char* previous;
    // Display text only, which is why the last can read BOSS.
    const char* number;
};
// Ten entries fill two rows of five. An eleventh would start a third row centred 360 pixels below
// the middle, right on the bottom edge of a 720-pixel canvas.
constexpr std::array<StageButton, 10> kStageButtons = {{
    {"1_1", "", "1"},
    {"1_2", "1_1", "2"},
    {"1_3", "1_2", "3"},
    {"1_4", "1_3", "4"},
    {"1_5", "1_4", "5"},
    {"1_6", "1_5", "6"},
    {"1_7", "1_6", "7"},
    {"1_8", "1_7", "8"},
    {"1_9", "1_8", "9"},
    {"1_BOSS", "1_9", "BOSS"},
}};

// Prepares the camera and the Tonberry's appearance ahead of time: the glitch effect, the figure
// and its light all exist from the start but are switched off, and the controller gets references
// to the camera, figure and light.
void buildCamera(engine::Engine& engine, SelectStageController& c) {
    GameObject* camera = buildPreparationCamera(engine);
    camera->addComponent<engine::GlitchEffect>()->setEnabled(false);  // switched on when the Tonberry comes
    c.mainCamera = engine::Ref<engine::Camera>(camera->getComponent<engine::Camera>());

    GameObject* tonberry = engine.createObject("zombieTonberry");
    tonberry->transform().setPosition({0.0f, 0.0f, 0.0f});
    tonberry->addComponent<engine::MeshRenderer>("StickFigure")->material().color = engine::rgba(0.35f, 0.55f, 0.30f);
    tonberry->setActive(false);
    c.zombieTonberry = tonberry;
    // The light is an object of its own, not a child of the figure, so activating or moving one
    // does not affect the other. It sits 2.5 above the figure and 1 towards negative z.
    GameObject* light = engine.createObject("zombieTonberryLight");
    light->transform().setPosition({0.0f, 2.5f, -1.0f});
    auto* lamp = light->addComponent<engine::Light>();
    lamp->kind = engine::Light::Kind::Point;
    lamp->color = engine::rgba(1.0f, 0.6f, 0.2f);
    lamp->intensity = 2.0f;
    light->setActive(false);
    c.zombieTonberryLight = light;
}

// Needs c.stageDefault to be set already, since each button takes it as its first picture.
void buildMap(ScreenBuilder& ui, GameObject* canvas, SelectStageController& c) {
    c.viewMain = ui.view("viewMain", canvas, true);
    GameObject* map = &c.viewMain->gameObject();
    ui.label("text_MapTitle", map,
             {.text = "World 1", .anchor = kTop, .offset = {0.0f, 130.0f}, .size = {400.0f, 60.0f}, .fontSize = 44.0f});
    for (std::size_t i = 0; i < kStageButtons.size(); ++i) {
        const StageButton& b = kStageButtons[i];
        // Column and row come from the remainder and quotient by 5. Index 7, stage "1_8", is
        // column 2, row 1, so its offset is {-440 + 440, -60 + 210} = {0, 150}. The columns run
        // from -440 to 440, which keeps the grid centred, with 50 pixels between buttons side by
        // side and 40 between the rows.
        const float column = static_cast<float>(i % 5);
        const float row = static_cast<float>(i / 5);
        GameObject* button =
            ui.object(std::string("Stage_") + b.stage, map,
                      {.offset = {-440.0f + 220.0f * column, -60.0f + 210.0f * row}, .size = {170.0f, 170.0f}});
        button->addComponent<engine::UIImage>(c.stageDefault);
        // No caption of its own: the number label is the button's text, hidden on a locked stage.
        button->addComponent<engine::UIButton>("selectStage", b.stage);
        // The child names come from shared constants, so change them there rather than here. No
        // star sprite is chosen at this point; the controller holds the three choices.
        ui.image(std::string(com::FarrowTK::PreparationNames::kStageStarChild), button,
                 {.anchor = kBottom, .offset = {0.0f, -28.0f}, .size = {130.0f, 44.0f}});
        ui.label(std::string(com::FarrowTK::PreparationNames::kStageNumberChild), button,
                 {.text = b.number, .offset = {0.0f, -10.0f}, .size = {150.0f, 60.0f}, .fontSize = 40.0f});
        // Added last, so the star and number children already exist when the component is created.
        button->addComponent<com::FarrowTK::Stage>(b.stage, b.previous);
    }
}

// Starts hidden because the map is the first view shown; its children can be built and referenced
// all the same.
void buildArmyView(ScreenBuilder& ui, GameObject* canvas, SelectStageController& c) {
    c.viewSelectChar = ui.view("viewSelectChar", canvas, false);
    GameObject* army = &c.viewSelectChar->gameObject();

    // Enemy preview on the left.
    GameObject* preview =
        ui.object("EnemyPreview", army, {.anchor = kLeft, .offset = {330.0f, 20.0f}, .size = {600.0f, 420.0f}});
    preview->addComponent<engine::UIImage>("panel")->color = engine::rgba(0.10f, 0.12f, 0.18f, 0.85f);
    ui.label("text_EnemyPreview", preview,
             {.text = "Enemies", .anchor = kTop, .offset = {0.0f, 36.0f}, .size = {400.0f, 44.0f}, .fontSize = 32.0f});
    // Makes a square picture 30 pixels below the preview's centre, with x measured from that
    // centre. The sizes shrink outwards and neighbours overlap slightly: the middle one reaches 80
    // to each side, while the next begins at 120 - 60 = 60. The outermost end at 270, inside the
    // panel's half width of 300.
    const auto slot = [&](const char* name, float x, float size) {
        return ui.image(name, preview, {.offset = {x, 30.0f}, .size = {size, size}});
    };
    c.imgEnemyL2 = slot("imgEnemyL2", -220.0f, 100.0f);
    c.imgEnemyL1 = slot("imgEnemyL1", -120.0f, 120.0f);
    c.imgEnemyCentre = slot("imgEnemyCentre", 0.0f, 160.0f);
    c.imgEnemyR1 = slot("imgEnemyR1", 120.0f, 120.0f);
    c.imgEnemyBoss = slot("imgEnemyBoss", 220.0f, 100.0f);
    // With both outer slots hidden, the three that remain are still symmetrical about the centre.
    c.imgEnemyL2->gameObject().setActive(false);
    c.imgEnemyBoss->gameObject().setActive(false);

    // Soldier rows on the right.
    const std::array<const char*, 5> captions = {"Foot Soldier", "Hand Gunner", "Machine Gunner", "Rail Gunner",
                                                 "Bazooka"};
    // The captions, row names and kinds are matched by index alone, so a new or moved soldier has
    // to change in all three arrays and in the assignments below.
    const std::array<const char*, 5> rowNames = {
        "PlayerChar_1_StickFootSoldier", "PlayerChar_2_StickSoldierHandGun", "PlayerChar_3_StickSoldierMachineGun",
        "PlayerChar_4_StickSoldierRailGun", "PlayerChar_5_StickSoldierBazooka"};
    // These also form the operation names of the row's buttons, such as addUnit_StickFootSoldier,
    // so they must match what the controller offers.
    const std::array<const char*, 5> kinds = {"StickFootSoldier", "StickSoldierHandGun", "StickSoldierMachineGun",
                                              "StickSoldierRailGun", "StickSoldierBazooka"};
    std::array<ArmyRow, 5> rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Measured from the top right corner: the rows are centred at x 1280 - 320 = 960, and y
        // runs from 170 to 170 + 86 * 4 = 514.
        rows[i] = buildArmyRow(ui, army, rowNames[i], kinds[i], captions[i], Vec2(1.0f, 0.0f),
                               Vec2(-320.0f, 170.0f + 86.0f * static_cast<float>(i)));
    }
    // The first soldier's row object is not stored, only its price and count labels; the other
    // four pass all three.
    c.text_UnitPrice_StickFootSoldier = rows[0].price;
    c.text_Count_StickFootSoldier = rows[0].count;
    c.PlayerChar_2_StickSoldierHandGun = rows[1].row;
    c.text_UnitPrice_StickSoldierHandGun = rows[1].price;
    c.text_Count_StickSoldierHandGun = rows[1].count;
    c.PlayerChar_3_StickSoldierMachineGun = rows[2].row;
    c.text_UnitPrice_StickSoldierMachineGun = rows[2].price;
    c.text_Count_StickSoldierMachineGun = rows[2].count;
    c.PlayerChar_4_StickSoldierRailGun = rows[3].row;
    c.text_UnitPrice_StickSoldierRailGun = rows[3].price;
    c.text_Count_StickSoldierRailGun = rows[3].count;
    c.PlayerChar_5_StickSoldierBazooka = rows[4].row;
    c.text_UnitPrice_StickSoldierBazooka = rows[4].price;
    c.text_Count_StickSoldierBazooka = rows[4].count;

    c.text_MaxUnits = ui.label("text_MaxUnits", army,
                               {.text = "Max: 0/50",
                                .anchor = kBottomRight,
                                .offset = {-470.0f, -70.0f},
                                .size = {260.0f, 50.0f},
                                .fontSize = 30.0f});
    c.btnPlay = ui.button("btnPlay", army,
                          {.operation = "toGameScreen",
                           .caption = "Play",
                           .anchor = kBottomRight,
                           .offset = {-160.0f, -70.0f},
                           .size = {220.0f, 76.0f}});
}

}  // namespace

void buildSelectStageScene(engine::Engine& engine) {
    GameObject* root = engine.createObject("SelectStageController");
    root->setTag(std::string(com::FarrowTK::PreparationNames::kSelectStageControllerTag));
    auto* c = root->addComponent<SelectStageController>();
    // The pictures are given by sprite name. These assignments must stay ahead of buildMap, which
    // copies stageDefault into every stage button.
    c->stageDefault = "stage_default";
    c->stageCleared = "stage_cleared";
    c->stageLocked = "stage_locked";
    c->starOne = "stars_1";
    c->starTwo = "stars_2";
    c->starThree = "stars_3";
    c->enemyStill_1_ZombieFootSoldier = "enemyStill_1_ZombieFootSoldier";
    c->enemyStill_2_ZombieTankSoldier = "enemyStill_2_ZombieTankSoldier";
    c->enemyStill_3_ZombieHoodieSoldier = "enemyStill_3_ZombieHoodieSoldier";
    c->enemyStill_4_ZombieFootSoldierWithWeapon = "enemyStill_4_ZombieFootSoldierWithWeapon";
    c->enemybossStill_1_ZombieSnapper = "enemybossStill_1_ZombieSnapper";
    c->warpTemplate = warpEffectTemplate();
    c->soundWarp = warpSound();

    buildCamera(engine, *c);
    ScreenBuilder ui(engine);
    GameObject* canvas = ui.canvas();
    buildMap(ui, canvas, *c);
    buildArmyView(ui, canvas, *c);
    buildTopBar(ui, canvas, *c);
    buildPanels(ui, canvas, *c);
    // The store component must exist before its result views are built, as the call takes both it
    // and the controller by reference.
    auto* store = engine.createObject("IAPManager")->addComponent<com::FarrowTK::IAPManager>();
    buildPreparationStoreViews(ui, canvas, *store, *c);
}

// Hands the engine the function itself, so the scene is not built by this call.
void registerSelectStageScene(engine::Engine& engine) {
    engine.registerScene(std::string(com::FarrowTK::SharedNames::kSelectStageScene), buildSelectStageScene);
}

}  // namespace content
