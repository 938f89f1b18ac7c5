/*
 * Builds the training screen: one panel per soldier kind, paging buttons, the top bar, the shared
 * panels and the store. The controller is created first, because the later steps store their
 * widgets in it. Kinds are told apart by index throughout, and that index must mean the same in
 * the kind table, the captions, the price fields, the unit views and the stat widgets. Just the
 * first kind's panel starts shown.
 */
#include "content/TrainingScene.h"

#include <array>
#include <string>

#include "content/PreparationSceneKit.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIView.h"
#include "preparation/PreparationNames.h"
#include "preparation/SoldierKinds.h"
#include "preparation/TrainingController.h"
#include "services/IAPManager.h"
#include "state/SharedNames.h"

namespace content {

namespace {

using com::FarrowTK::TrainingController;
using com::FarrowTK::UnitStat;
using engine::GameObject;
using engine::Vec2;
using Part = TrainingController::StatPart;

// Ties a stat to its row caption and to the operation its upgrade button calls. The operation
// takes no argument from the button, so the kind being upgraded is not part of the call.
struct StatRow {
    UnitStat stat;
    const char* caption;
    const char* pressOperation;
};
// The order here is the order of the rows from top to bottom. Widgets are stored by the stat's
// enum value instead, so reordering this table moves rows without breaking the lookup.
constexpr std::array<StatRow, 4> kStatRows = {{
    {UnitStat::HP, "HP", "pressUpgradeHPButton"},
    {UnitStat::ATTACK, "Attack", "pressUpgradeAttackButton"},
    {UnitStat::AMMO, "Ammo", "pressUpgradeAmmoButton"},
    {UnitStat::TECH, "Tech", "pressUpgradeTechButton"},
}};

// Runs parallel to kSoldierKinds: the entry at an index must describe the kind at that index.
constexpr std::array<const char*, 5> kCaptions = {"Foot Soldier", "Hand Gunner", "Machine Gunner", "Rail Gunner",
                                                  "Bazooka"};

// Expects an index below 5, the size of the caption and price tables. The view is appended to
// unitViews, so calls have to come in ascending order, once per kind, for positions there to match
// the kind index.
void buildUnitPanel(ScreenBuilder& ui, GameObject* parent, TrainingController& c, std::size_t kindIndex) {
    const com::FarrowTK::SoldierKind& kind = com::FarrowTK::kSoldierKinds[kindIndex];
    const std::string name(kind.name);
    engine::Ref<engine::UIView> view = ui.view("viewUnit_" + name, parent, kindIndex == 0);
    c.unitViews.push_back(view);
    GameObject* panel = &view->gameObject();

    ui.image("img_Unit_" + name, panel,
             {.sprite = "unit_" + name, .anchor = kLeft, .offset = {260.0f, 0.0f}, .size = {300.0f, 360.0f}});
    ui.label("text_UnitName_" + name, panel,
             {.text = kCaptions[kindIndex],
              .anchor = kTopLeft,
              .offset = {260.0f, 150.0f},
              .size = {360.0f, 50.0f},
              .fontSize = 36.0f});
    ui.label("text_UnitPriceCaption_" + name, panel,
             {.text = "Unit price",
              .anchor = {0.0f, 1.0f},
              .offset = {200.0f, -140.0f},
              .size = {200.0f, 40.0f},
              .fontSize = 24.0f});
    auto price = ui.label(
        "text_UnitPrice_" + name, panel,
        {.text = "0", .anchor = {0.0f, 1.0f}, .offset = {340.0f, -140.0f}, .size = {120.0f, 40.0f}, .fontSize = 30.0f});
    // The controller has a separate named field for each price label. This table turns the kind
    // index into the right field, so its order has to follow the kinds too.
    const std::array<engine::Ref<engine::UILabel>*, 5> priceFields = {
        &c.text_UnitPrice_StickFootSoldier, &c.text_UnitPrice_StickSoldierHandGun,
        &c.text_UnitPrice_StickSoldierMachineGun, &c.text_UnitPrice_StickSoldierRailGun,
        &c.text_UnitPrice_StickSoldierBazooka};
    *priceFields[kindIndex] = price;

    // Rows are 84 high and 96 apart, leaving a gap of 12. y grows only after a row is built, so a
    // stat the kind lacks leaves no hole: with all four stats Tech sits at 468, without Ammo it
    // moves up to 372.
    float y = 180.0f;
    for (const StatRow& row : kStatRows) {
        if (!com::FarrowTK::hasStat(kind.stem, row.stat)) continue;
        TrainingController::StatWidgets& widgets = c.statWidgets[kindIndex][static_cast<std::size_t>(row.stat)];
        GameObject* line = ui.object("StatRow_" + name + "_" + row.caption, panel,
                                     {.anchor = kTopRight, .offset = {-450.0f, y}, .size = {700.0f, 84.0f}});
        line->addComponent<engine::UIImage>("row")->color = engine::rgba(0.10f, 0.12f, 0.18f, 0.85f);
        ui.label("text_StatName_" + name + "_" + row.caption, line,
                 {.text = row.caption,
                  .anchor = kLeft,
                  .offset = {70.0f, 0.0f},
                  .size = {120.0f, 40.0f},
                  .fontSize = 26.0f});
        // Tech shows just a level, so its value widget is left unassigned; code that refreshes the
        // widgets has to allow for that.
        if (row.stat != UnitStat::TECH) {
            // Names of the changing widgets come from the controller's own naming function, which
            // keeps both sides on one scheme.
            widgets.value = ui.label(TrainingController::statWidgetName(kindIndex, row.stat, Part::Value), line,
                                     {.text = "0", .anchor = kLeft, .offset = {190.0f, 0.0f}, .size = {100.0f, 40.0f}});
        }
        widgets.currLevel = ui.label(
            TrainingController::statWidgetName(kindIndex, row.stat, Part::CurrLevel), line,
            {.text = "1 / 1", .anchor = kLeft, .offset = {320.0f, 0.0f}, .size = {120.0f, 40.0f}, .fontSize = 26.0f});
        widgets.button = ui.button(TrainingController::statWidgetName(kindIndex, row.stat, Part::Button), line,
                                   {.operation = row.pressOperation,
                                    .caption = "Upgrade",
                                    .anchor = kRight,
                                    .offset = {-130.0f, 0.0f},
                                    .size = {220.0f, 68.0f}});
        // The coin and the cost are children of the button, not of the row, so they move and hide
        // together with it.
        ui.image("img_UpgradeCoin_" + name + "_" + row.caption, &widgets.button->gameObject(),
                 {.sprite = "coin", .anchor = kLeft, .offset = {30.0f, 14.0f}, .size = {24.0f, 24.0f}});
        widgets.amtToUpgrade = ui.label(
            TrainingController::statWidgetName(kindIndex, row.stat, Part::AmtToUpgrade), &widgets.button->gameObject(),
            {.text = "0", .offset = {20.0f, 14.0f}, .size = {120.0f, 30.0f}, .fontSize = 22.0f});
        y += 96.0f;
    }
}

}  // namespace

void buildTrainingScene(engine::Engine& engine) {
    GameObject* root = engine.createObject("TrainingController");
    root->setTag(std::string(com::FarrowTK::PreparationNames::kTrainingControllerTag));
    auto* c = root->addComponent<TrainingController>();
    c->soundUpgradeStat = upgradeStatSound();
    c->templateStarBurst2D = starBurst2DTemplate();

    buildPreparationCamera(engine);

    ScreenBuilder ui(engine);
    GameObject* canvas = ui.canvas();
    c->viewSelectChar = ui.view("viewSelectChar", canvas, true);
    GameObject* training = &c->viewSelectChar->gameObject();
    // Ascending order keeps unitViews in step with the kind index. The kind count must not exceed
    // the five entries of the tables used for each panel.
    for (std::size_t i = 0; i < TrainingController::kKindCount; ++i) buildUnitPanel(ui, training, *c, i);
    c->btnUnitPrev = ui.button("btnUnitPrev", training,
                               {.operation = "pressPreviousUnitButton",
                                .caption = "<",
                                .anchor = kLeft,
                                .offset = {50.0f, 0.0f},
                                .size = {70.0f, 120.0f}});
    // The first kind is the one shown at the start and has no predecessor, so the button starts
    // switched off. The object still exists, and the controller holds the button to bring it back.
    c->btnUnitPrev->gameObject().setActive(false);
    c->btnUnitNext = ui.button("btnUnitNext", training,
                               {.operation = "pressNextUnitButton",
                                .caption = ">",
                                .anchor = kRight,
                                .offset = {-50.0f, 0.0f},
                                .size = {70.0f, 120.0f}});
    buildTopBar(ui, canvas, *c);
    buildPanels(ui, canvas, *c);
    // The manager has to exist before its result views are built, since they are attached to it in
    // the next call.
    auto* store = engine.createObject("IAPManager")->addComponent<com::FarrowTK::IAPManager>();
    buildPreparationStoreViews(ui, canvas, *store, *c);
}

void registerTrainingScene(engine::Engine& engine) {
    engine.registerScene(std::string(com::FarrowTK::SharedNames::kTrainingScene), buildTrainingScene);
}

}  // namespace content
