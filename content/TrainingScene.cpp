#include "content/TrainingScene.h"

#include <array>
#include <string>

#include "content/PreparationSceneKit.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIView.h"
#include "preparation/PreparationNames.h"
#include "preparation/SoldierKinds.h"
#include "preparation/TrainingController.h"
#include "services/IAPManager.h"

namespace content {

namespace {

using com::FarrowTK::TrainingController;
using com::FarrowTK::UnitStat;
using engine::GameObject;
using engine::Vec2;
using Part = TrainingController::StatPart;

constexpr Vec2 kCentre{0.5f, 0.5f};

struct StatRow {
    UnitStat stat;
    const char* caption;
    const char* pressOperation;
};
constexpr std::array<StatRow, 4> kStatRows = {{
    {UnitStat::HP, "HP", "pressUpgradeHPButton"},
    {UnitStat::ATTACK, "Attack", "pressUpgradeAttackButton"},
    {UnitStat::AMMO, "Ammo", "pressUpgradeAmmoButton"},
    {UnitStat::TECH, "Tech", "pressUpgradeTechButton"},
}};

constexpr std::array<const char*, 5> kCaptions = {"Foot Soldier", "Hand Gunner", "Machine Gunner", "Rail Gunner",
                                                  "Bazooka"};

void buildUnitPanel(PreparationUi& ui, GameObject* parent, TrainingController& c, std::size_t kindIndex) {
    const com::FarrowTK::SoldierKind& kind = com::FarrowTK::kSoldierKinds[kindIndex];
    const std::string name(kind.name);
    engine::Ref<engine::UIView> view = ui.view("viewUnit_" + name, parent, kindIndex == 0);
    c.unitViews.push_back(view);
    GameObject* panel = &view->gameObject();

    ui.image("img_Unit_" + name, panel, "unit_" + name, engine::kWhite, Vec2(0.0f, 0.5f), Vec2(260.0f, 0.0f),
             Vec2(300.0f, 360.0f));
    ui.label("text_UnitName_" + name, panel, kCaptions[kindIndex], Vec2(0.0f, 0.0f), Vec2(260.0f, 150.0f),
             Vec2(360.0f, 50.0f), 36.0f);
    ui.label("text_UnitPriceCaption_" + name, panel, "Unit price", Vec2(0.0f, 1.0f), Vec2(200.0f, -140.0f),
             Vec2(200.0f, 40.0f), 24.0f);
    auto price = ui.label("text_UnitPrice_" + name, panel, "0", Vec2(0.0f, 1.0f), Vec2(340.0f, -140.0f),
                          Vec2(120.0f, 40.0f), 30.0f);
    const std::array<engine::Ref<engine::UILabel>*, 5> priceFields = {
        &c.text_UnitPrice_StickFootSoldier, &c.text_UnitPrice_StickSoldierHandGun,
        &c.text_UnitPrice_StickSoldierMachineGun, &c.text_UnitPrice_StickSoldierRailGun,
        &c.text_UnitPrice_StickSoldierBazooka};
    *priceFields[kindIndex] = price;

    float y = 180.0f;
    for (const StatRow& row : kStatRows) {
        if (!com::FarrowTK::hasStat(kind.stem, row.stat)) continue;
        TrainingController::StatWidgets& widgets = c.statWidgets[kindIndex][static_cast<std::size_t>(row.stat)];
        GameObject* line = ui.object("StatRow_" + name + "_" + row.caption, panel, Vec2(1.0f, 0.0f), Vec2(-450.0f, y),
                                     Vec2(700.0f, 84.0f));
        line->addComponent<engine::UIImage>("row")->color = rgba(0.10f, 0.12f, 0.18f, 0.85f);
        ui.label("text_StatName_" + name + "_" + row.caption, line, row.caption, Vec2(0.0f, 0.5f), Vec2(70.0f, 0.0f),
                 Vec2(120.0f, 40.0f), 26.0f);
        if (row.stat != UnitStat::TECH) {
            widgets.value = ui.label(TrainingController::statWidgetName(kindIndex, row.stat, Part::Value), line, "0",
                                     Vec2(0.0f, 0.5f), Vec2(190.0f, 0.0f), Vec2(100.0f, 40.0f), 28.0f);
        }
        widgets.currLevel = ui.label(TrainingController::statWidgetName(kindIndex, row.stat, Part::CurrLevel), line,
                                     "1 / 1", Vec2(0.0f, 0.5f), Vec2(320.0f, 0.0f), Vec2(120.0f, 40.0f), 26.0f);
        widgets.button =
            ui.button(TrainingController::statWidgetName(kindIndex, row.stat, Part::Button), line, row.pressOperation,
                      "", "Upgrade", Vec2(1.0f, 0.5f), Vec2(-130.0f, 0.0f), Vec2(220.0f, 68.0f));
        ui.image("img_UpgradeCoin_" + name + "_" + row.caption, &widgets.button->gameObject(), "coin", engine::kWhite,
                 Vec2(0.0f, 0.5f), Vec2(30.0f, 14.0f), Vec2(24.0f, 24.0f));
        widgets.amtToUpgrade =
            ui.label(TrainingController::statWidgetName(kindIndex, row.stat, Part::AmtToUpgrade),
                     &widgets.button->gameObject(), "0", kCentre, Vec2(20.0f, 14.0f), Vec2(120.0f, 30.0f), 22.0f);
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

    GameObject* camera = engine.createObject("Main Camera");
    camera->transform().setPosition({0.0f, 3.0f, -10.0f});
    camera->addComponent<engine::Camera>(50.0f, 0.3f, 100.0f);

    PreparationUi ui(engine);
    GameObject* canvas = buildCanvas(ui);
    c->viewSelectChar = ui.view("viewSelectChar", canvas, true);
    GameObject* training = &c->viewSelectChar->gameObject();
    for (std::size_t i = 0; i < TrainingController::kKindCount; ++i) buildUnitPanel(ui, training, *c, i);
    c->btnUnitPrev = ui.button("btnUnitPrev", training, "pressPreviousUnitButton", "", "<", Vec2(0.0f, 0.5f),
                               Vec2(50.0f, 0.0f), Vec2(70.0f, 120.0f));
    c->btnUnitPrev->gameObject().setActive(false);
    c->btnUnitNext = ui.button("btnUnitNext", training, "pressNextUnitButton", "", ">", Vec2(1.0f, 0.5f),
                               Vec2(-50.0f, 0.0f), Vec2(70.0f, 120.0f));
    buildTopBar(ui, canvas, *c);
    buildPanels(ui, canvas, *c);
    auto* store = engine.createObject("IAPManager")->addComponent<com::FarrowTK::IAPManager>();
    buildStoreResultViews(ui, canvas, *store, *c);
}

void registerTrainingScene(engine::Engine& engine) {
    engine.registerScene(std::string(com::FarrowTK::PreparationNames::kTrainingScene), buildTrainingScene);
}

}  // namespace content
