/*
 * Runs the upgrade screen from stored levels and coins. The constructor registers the operations
 * by name, Start fills the panels of all kinds at once, and paging merely switches which panel is
 * visible. A press on an upgrade button takes its kind from currCharIndex, lets canUpgrade pay and
 * store the level, then redraws that kind's panel from storage. One kind index serves
 * kSoldierKinds, statWidgets, unitViews and the price labels, so they must all keep the same
 * order.
 */
#include "preparation/TrainingController.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIView.h"
#include "preparation/PreparationNames.h"
#include "preparation/SoldierKinds.h"
#include "services/FarrowAdMobMgr.h"
#include "state/Constants.h"
#include "state/GameMgr.h"
#include "state/SharedNames.h"

namespace com::FarrowTK {

namespace {

// The stat's number and spelling in widget names.
std::string_view widgetStatName(UnitStat stat) {
    switch (stat) {
        case UnitStat::HP: return "1_HP";
        case UnitStat::ATTACK: return "2_Attack";
        case UnitStat::AMMO: return "3_Ammo";
        case UnitStat::TECH: return "4_Tech";
    }
    return {};
}

// The operation-name spelling of the stat, as in canUpgrade_ATTACK_StickFootSoldier.
std::string_view operationStatName(UnitStat stat) { return statText(stat); }

// TECH is left out because it has no value text and is limited by the kind's maximum, while these
// stats are offered only up to the TECH level.
constexpr std::array<UnitStat, 3> kCombatStats = {UnitStat::HP, UnitStat::ATTACK, UnitStat::AMMO};

}  // namespace

std::string TrainingController::statWidgetName(std::size_t kindIndex, UnitStat stat, StatPart part) {
    // Index 4 with HP gives the stem "StickSoldierBazooka_1_HP", and the Button part then gives
    // "btn_StickSoldierBazooka_1_HP". An index past the table throws from at().
    const std::string stem = std::string(kSoldierKinds.at(kindIndex).name) + "_" + std::string(widgetStatName(stat));
    switch (part) {
        case StatPart::Value: return "text_" + stem + "_value";
        case StatPart::CurrLevel: return "text_" + stem + "_currLevel";
        case StatPart::AmtToUpgrade: return "text_" + stem + "_amtToUpgrade";
        case StatPart::Button: return "btn_" + stem;
    }
    return {};
}

TrainingController::TrainingController() {
    for (std::size_t i = 0; i < kKindCount; ++i) {
        const SoldierKind& kind = kSoldierKinds[i];
        const std::string name(kind.name);
        // The index is captured by value, so each operation keeps its own kind after the loop has
        // moved on.
        addOperation("getUnitPriceAndStatValue_" + name, [this, i] { showPriceAndStatValues(i); });
        addOperation("getUpgradePrice_" + name, [this, i] { showUpgradePrices(i); });
        for (const UnitStat stat : {UnitStat::TECH, UnitStat::HP, UnitStat::ATTACK, UnitStat::AMMO}) {
            // Operations exist only for stats the kind has, so none is registered for the foot
            // soldier's AMMO.
            if (!hasStat(kind.stem, stat)) continue;
            addOperation("canUpgrade_" + std::string(operationStatName(stat)) + "_" + name,
                         [this, i, stat] { canUpgrade(i, stat); });
        }
    }
    addOperation("pressUpgradeHPButton", [this] { pressUpgradeHPButton(); });
    addOperation("pressUpgradeAttackButton", [this] { pressUpgradeAttackButton(); });
    addOperation("pressUpgradeAmmoButton", [this] { pressUpgradeAmmoButton(); });
    addOperation("pressUpgradeTechButton", [this] { pressUpgradeTechButton(); });
    addOperation("pressPreviousUnitButton", [this] { pressPreviousUnitButton(); });
    addOperation("pressNextUnitButton", [this] { pressNextUnitButton(); });
    addOperation("pressBackButton", [this] { pressBackButton(); });
    addOperation("toTitleScreen", [this] { toTitleScreen(); });
    addOperation("playSoundUpgradeStat", [this] { playSoundUpgradeStat(); });
}

// Fills the slot that the manager's currentScreen reads while the game type is Training, which is
// how advert results reach this screen.
void TrainingController::registerWithAdManager(FarrowAdMobMgr& manager) { manager.setTrainingControllerGO(this); }

engine::Ref<engine::UILabel>& TrainingController::unitPriceText(std::size_t kindIndex) {
    // Listed in kSoldierKinds order, since the kind index picks the entry. The reference returned
    // is to the member itself, not to a copy.
    std::array<engine::Ref<engine::UILabel>*, kKindCount> texts = {
        &text_UnitPrice_StickFootSoldier, &text_UnitPrice_StickSoldierHandGun, &text_UnitPrice_StickSoldierMachineGun,
        &text_UnitPrice_StickSoldierRailGun, &text_UnitPrice_StickSoldierBazooka};
    return *texts.at(kindIndex);
}

// --- opening ----------------------------------------------------------------------------------

void TrainingController::Start() {
    bindButtons();
    connectToAdManager(GameType::Training);
    setupScene();
}

void TrainingController::setupScene() {
    readBalances();
    for (std::size_t i = 0; i < kKindCount; ++i) {
        showPriceAndStatValues(i);
        showUpgradePrices(i);
    }
    // The screen opens on page 0 and the hand gun is page 1, so while it is locked there is no
    // page to go on to.
    if (!GameMgr::Instance().getUnitUnlockStatus(std::string(Constants::UNLOCKED_UNIT_HANDGUN))) {
        setShown(btnUnitNext, false);
    }
    checkUnlockedUnits();
}

void TrainingController::checkUnlockedUnits() {
    GameMgr& manager = GameMgr::Instance();
    for (const SoldierKind& kind : kSoldierKinds) {
        // The sum serves as the index of the last page, not as a number of pages: with the hand
        // gun and machine gun unlocked it is 2, for pages 0 to 2. It adds to the field without
        // resetting it, so it must run once per screen, and it relies on kinds being unlocked in
        // table order.
        if (!kind.unlockKey.empty() && manager.getUnitUnlockStatus(std::string(kind.unlockKey))) totalUnitsIndex += 1;
    }
}

// --- what a kind's panel shows ------------------------------------------------------------------

void TrainingController::showPriceAndStatValues(std::size_t kindIndex) {
    const UnitStem stem = kSoldierKinds.at(kindIndex).stem;
    const StatLevels levels = storedLevels(GameMgr::Instance(), stem);
    for (const UnitStat stat : kCombatStats) {
        if (!hasAmount(stem, stat)) continue;
        // Only the displayed value is held to the highest level in the table; the unit price below
        // uses the stored levels unchanged.
        const int level = std::min(levels[static_cast<std::size_t>(stat)], kHighestTableLevel);
        setText(statWidgets[kindIndex][static_cast<std::size_t>(stat)].value,
                std::to_string(statValueAtLevel(stem, stat, level)));
    }
    setText(unitPriceText(kindIndex), std::to_string(unitPrice(stem, levels)));
}

void TrainingController::showUpgradePrices(std::size_t kindIndex) {
    const UnitStem stem = kSoldierKinds.at(kindIndex).stem;
    const StatLevels levels = storedLevels(GameMgr::Instance(), stem);
    const int maximum = maxTechLevel(stem);
    const int tech = levels[static_cast<std::size_t>(UnitStat::TECH)];

    StatWidgets& techWidgets = statWidgets[kindIndex][static_cast<std::size_t>(UnitStat::TECH)];
    // At the maximum there is no next level to price, so the button goes and the price text is not
    // touched. With TECH 2 of 3, the price shown is the one for level 3.
    if (tech >= maximum) {
        setShown(techWidgets.button, false);
    } else {
        setShown(techWidgets.button, true);
        setText(techWidgets.amtToUpgrade, std::to_string(upgradePrice(stem, UnitStat::TECH, tech + 1)));
    }
    setText(techWidgets.currLevel, PreparationNames::levelOverMaximum(tech, maximum));

    for (const UnitStat stat : kCombatStats) {
        if (!hasStat(stem, stat)) continue;
        StatWidgets& widgets = statWidgets[kindIndex][static_cast<std::size_t>(stat)];
        const int level = levels[static_cast<std::size_t>(stat)];
        // TECH is the ceiling for these stats. With TECH 2 and HP 1 the button offers level 2;
        // once HP reaches 2 it is hidden until TECH rises again.
        if (level < tech) {
            setShown(widgets.button, true);
            setText(widgets.amtToUpgrade, std::to_string(upgradePrice(stem, stat, level + 1)));
        } else {
            setShown(widgets.button, false);  // the price text keeps what it showed
        }
        setText(widgets.currLevel, PreparationNames::levelOverMaximum(level, maximum));
    }
}

// --- buying a level -----------------------------------------------------------------------------

bool TrainingController::canUpgrade(std::size_t kindIndex, UnitStat stat) {
    if (kindIndex >= kKindCount) return false;
    const UnitStem stem = kSoldierKinds[kindIndex].stem;
    if (!hasStat(stem, stat)) return false;
    GameMgr& manager = GameMgr::Instance();
    const std::string key(levelKey(stem, stat));
    const int level = manager.getUnitCurrentLevel(key);
    const int maximum = maxTechLevel(stem);
    // Tested before pricing, so upgradePrice is not asked for a level beyond the maximum.
    if (level >= maximum) return false;
    const int price = upgradePrice(stem, stat, level + 1);
    // Having exactly the price is enough: 100 coins buy a level costing 100 and leave 0.
    if (playerCoinsTemp < price) return false;

    playerCoinsTemp -= price;
    playerCoins -= price;  // paid at once: nothing is held back on this screen
    showCoinLine();
    // The reduced balance and the new level are both saved before returning, because the caller
    // redraws the panel from storage.
    manager.saveNo_PlayerCoins(playerCoinsTemp);
    manager.saveUnitCurrentLevel(key, level + 1);
    // Only the level text is updated here; values, prices and button visibility wait for the
    // redraw in pressUpgradeButton.
    setText(statWidgets[kindIndex][static_cast<std::size_t>(stat)].currLevel,
            PreparationNames::levelOverMaximum(level + 1, maximum));
    return true;
}

void TrainingController::pressUpgradeButton(UnitStat stat) {
    if (currCharIndex < 0 || currCharIndex >= static_cast<int>(kKindCount)) return;
    const auto kindIndex = static_cast<std::size_t>(currCharIndex);
    if (!hasStat(kSoldierKinds[kindIndex].stem, stat)) return;  // the foot soldier's AMMO
    // A refusal does not say why, so too few coins and a level already at the maximum lead to the
    // same coin tab.
    if (!canUpgrade(kindIndex, stat)) {
        showShopView("Coins");
        return;
    }
    const StatWidgets& widgets = statWidgets[kindIndex][static_cast<std::size_t>(stat)];
    engine::UIButton* button = widgets.button.get();
    // The burst is placed before the redraw, which may hide the button it is laid over.
    if (templateStarBurst2D && button) engine::RectLayout::instantiateOver(templateStarBurst2D, button->gameObject());
    playSoundUpgradeStat();
    showPriceAndStatValues(kindIndex);
    // All stats are refreshed, not just the one bought: raising TECH from 1 to 2 brings back the
    // HP button of a kind whose HP is 1.
    showUpgradePrices(kindIndex);
}

void TrainingController::playSoundUpgradeStat() { playOnSceneSource(soundUpgradeStat); }

// --- paging -------------------------------------------------------------------------------------

void TrainingController::showUnitView(int index, bool shown) {
    // An index without a panel is ignored, so the paging methods can pass currCharIndex unchecked.
    if (index < 0 || index >= static_cast<int>(unitViews.size())) return;
    setShown(unitViews[static_cast<std::size_t>(index)], shown);
}

void TrainingController::pressNextUnitButton() {
    showUnitView(currCharIndex, false);
    currCharIndex += 1;
    // With a last index of 2, going from page 0 to 1 shows Previous and leaves Next alone, and
    // going on to 2 hides Next.
    if (currCharIndex >= totalUnitsIndex) {
        setShown(btnUnitPrev, true);
        setShown(btnUnitNext, false);
    } else if (currCharIndex > 0) {
        setShown(btnUnitPrev, true);
    }
    showUnitView(currCharIndex, true);
}

void TrainingController::pressPreviousUnitButton() {
    showUnitView(currCharIndex, false);
    currCharIndex -= 1;
    // The mirror of paging forward: reaching page 0 hides Previous, and stepping back from the
    // last page shows Next again. With a last index of 1, the step from 1 to 0 does both in this
    // first branch.
    if (currCharIndex <= 0) {
        setShown(btnUnitPrev, false);
        setShown(btnUnitNext, true);
    } else if (currCharIndex < totalUnitsIndex) {
        setShown(btnUnitNext, true);
    }
    showUnitView(currCharIndex, true);
}

// --- leaving ------------------------------------------------------------------------------------

void TrainingController::pressBackButton() {
    if (onTitleScreen) return;
    // Set before leaving, so further presses of Back are dropped while the title scene is loading.
    onTitleScreen = true;
    toTitleScreen();
}

void TrainingController::toTitleScreen() {
    // The panels give way to the loading text before the scene change is requested.
    setShown(viewTopElements, false);
    setShown(viewSelectChar, false);
    setShown(loadingText, true);
    loadNextScene(SharedNames::kTitleScene);
}

}  // namespace com::FarrowTK
