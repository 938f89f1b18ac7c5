/*
 * Builds the sandbox set-up scene in one pass: the controller object comes first, then the camera,
 * the canvas, the army view with its ten rows, the top bar, the panels and the store. Nearly every
 * later step writes references into that controller, so it has to exist before them. Rows are made
 * in a loop from a table in kind order, gathered in an array and then copied into the controller's
 * named fields. The scene's name is tied to its builder by a separate registration call, which
 * builds nothing itself.
 */
#include "content/SandboxScene.h"

#include <array>
#include <string>

#include "content/PreparationSceneKit.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIView.h"
#include "preparation/PreparationNames.h"
#include "preparation/SandboxSelectStageController.h"
#include "services/SandboxIAPManager.h"
#include "state/SharedNames.h"

namespace content {

namespace {

using com::FarrowTK::SandboxSelectStageController;
using engine::GameObject;
using engine::Vec2;

// One entry of the row table. The table's size is kKindCount, so an entry too many fails to
// compile, but one too few still compiles and leaves null pointers here, which must not be turned
// into strings.
struct RowSpec {
    // Becomes the row object's name; the kind name used for the price, count and buttons comes
    // from the controller's kindName(i) instead, so both must follow the same order.
    const char* rowName;
    const char* caption;
};
// In the controller's kind order: the five soldiers, then the five zombies.
constexpr std::array<RowSpec, SandboxSelectStageController::kKindCount> kRows = {{
    {"PlayerChar_1_StickFootSoldier", "Foot Soldier"},
    {"PlayerChar_2_StickSoldierHandGun", "Hand Gunner"},
    {"PlayerChar_3_StickSoldierMachineGun", "Machine Gunner"},
    {"PlayerChar_4_StickSoldierRailGun", "Rail Gunner"},
    {"PlayerChar_5_StickSoldierBazooka", "Bazooka"},
    {"EnemyChar_1_ZombieFootSoldier", "Zombie"},
    {"EnemyChar_2_ZombieTankSoldier", "Tank Zombie"},
    {"EnemyChar_3_ZombieHoodieSoldier", "Hoodie Zombie"},
    {"EnemyChar_4_ZombieFootSoldierWithWeapon", "Armed Zombie"},
    {"EnemyChar_1_ZombieBoss_Snapper", "Snapper (Boss)"},
}};

// Copies the rows into the controller by fixed index, so the table order matters: r[7] must be the
// hoodie zombie, because its labels go to the ZombieHoodieSoldier fields. Swapping two table
// entries still compiles but crosses their fields. Row 0 hands over only its two labels; the other
// nine also hand over the row object.
void assignRows(SandboxSelectStageController& c,
                const std::array<ArmyRow, SandboxSelectStageController::kKindCount>& r) {
    c.text_UnitPrice_StickFootSoldier = r[0].price;
    c.text_Count_StickFootSoldier = r[0].count;
    c.PlayerChar_2_StickSoldierHandGun = r[1].row;
    c.text_UnitPrice_StickSoldierHandGun = r[1].price;
    c.text_Count_StickSoldierHandGun = r[1].count;
    c.PlayerChar_3_StickSoldierMachineGun = r[2].row;
    c.text_UnitPrice_StickSoldierMachineGun = r[2].price;
    c.text_Count_StickSoldierMachineGun = r[2].count;
    c.PlayerChar_4_StickSoldierRailGun = r[3].row;
    c.text_UnitPrice_StickSoldierRailGun = r[3].price;
    c.text_Count_StickSoldierRailGun = r[3].count;
    c.PlayerChar_5_StickSoldierBazooka = r[4].row;
    c.text_UnitPrice_StickSoldierBazooka = r[4].price;
    c.text_Count_StickSoldierBazooka = r[4].count;
    c.EnemyChar_1_ZombieFootSoldier = r[5].row;
    c.text_UnitPrice_ZombieFootSoldier = r[5].price;
    c.text_Count_ZombieFootSoldier = r[5].count;
    c.EnemyChar_2_ZombieTankSoldier = r[6].row;
    c.text_UnitPrice_ZombieTankSoldier = r[6].price;
    c.text_Count_ZombieTankSoldier = r[6].count;
    c.EnemyChar_3_ZombieHoodieSoldier = r[7].row;
    c.text_UnitPrice_ZombieHoodieSoldier = r[7].price;
    c.text_Count_ZombieHoodieSoldier = r[7].count;
    c.EnemyChar_4_ZombieFootSoldierWithWeapon = r[8].row;
    c.text_UnitPrice_ZombieFootSoldierWithWeapon = r[8].price;
    c.text_Count_ZombieFootSoldierWithWeapon = r[8].count;
    c.EnemyChar_1_ZombieBoss_Snapper = r[9].row;
    c.text_UnitPrice_ZombieBoss_Snapper = r[9].price;
    c.text_Count_ZombieBoss_Snapper = r[9].count;
}

}  // namespace

void buildSandboxScene(engine::Engine& engine) {
    GameObject* root = engine.createObject("SandboxSelectStageController");
    root->setTag(std::string(com::FarrowTK::PreparationNames::kSandboxSelectStageControllerTag));
    auto* c = root->addComponent<SandboxSelectStageController>();
    c->warpTemplate = warpEffectTemplate();
    c->soundWarp = warpSound();

    buildPreparationCamera(engine);

    ScreenBuilder ui(engine);
    // Call canvas() once and pass the result on: each call creates another "UI Root" object.
    GameObject* canvas = ui.canvas();
    // Shown from the start, unlike the default of view(), which is hidden.
    c->viewSelectChar = ui.view("viewSelectChar", canvas, true);
    GameObject* army = &c->viewSelectChar->gameObject();
    ui.label("text_PlayerArmy", army,
             {.text = "Your Army",
              .anchor = {0.25f, 0.0f},
              .offset = {0.0f, 115.0f},
              .size = {400.0f, 44.0f},
              .fontSize = 32.0f});
    ui.label("text_EnemyArmy", army,
             {.text = "Zombies",
              .anchor = {0.75f, 0.0f},
              .offset = {0.0f, 115.0f},
              .size = {400.0f, 44.0f},
              .fontSize = 32.0f});

    std::array<ArmyRow, SandboxSelectStageController::kKindCount> rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool zombie = i >= SandboxSelectStageController::kFirstZombie;
        const float line = static_cast<float>(zombie ? i - SandboxSelectStageController::kFirstZombie : i);
        rows[i] = buildArmyRow(ui, army, kRows[i].rowName, std::string(SandboxSelectStageController::kindName(i)),
                               kRows[i].caption, Vec2(zombie ? 0.75f : 0.25f, 0.0f), Vec2(0.0f, 180.0f + 86.0f * line));
    }
    assignRows(*c, rows);

    // The text is only a starting value; no limit is read or enforced here. Anchored to the bottom
    // edge, the label is centred at y 720 - 70 = 650, below the last row's centre at 524.
    c->text_MaxUnits = ui.label("text_MaxUnits", army,
                                {.text = "Max: 0/50",
                                 .anchor = {0.25f, 1.0f},
                                 .offset = {0.0f, -70.0f},
                                 .size = {260.0f, 50.0f},
                                 .fontSize = 30.0f});
    c->text_MaxUnitsEnemy = ui.label("text_MaxUnitsEnemy", army,
                                     {.text = "Max: 0/50",
                                      .anchor = {0.75f, 1.0f},
                                      .offset = {0.0f, -70.0f},
                                      .size = {260.0f, 50.0f},
                                      .fontSize = 30.0f});
    c->btnPlay = ui.button("btnPlay", army,
                           {.operation = "toGameScreen",
                            .caption = "Play",
                            .anchor = kBottom,
                            .offset = {0.0f, -70.0f},
                            .size = {220.0f, 76.0f}});

    // The panels are meant to lie above the rest of the screen, so they are built after the army
    // view and the top bar.
    buildTopBar(ui, canvas, *c);
    buildPanels(ui, canvas, *c);
    auto* store = engine.createObject("SandboxIAPManager")->addComponent<com::FarrowTK::SandboxIAPManager>();
    // The store refers to the controller through its StoreScreen side, so the controller must be
    // created before this point.
    store->currSandboxSelectStageController = com::FarrowTK::ScreenRef<com::FarrowTK::StoreScreen>(c);
    buildPreparationStoreViews(ui, canvas, *store, *c);
}

void registerSandboxScene(engine::Engine& engine) {
    engine.registerScene(std::string(com::FarrowTK::SharedNames::kSandboxScene), buildSandboxScene);
}

}  // namespace content
