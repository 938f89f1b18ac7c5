#pragma once
// The training screen "4_SCENE_Training", on the object tagged "TrainingController": one soldier
// kind at a time, paged through the unlocked kinds, with its stat values, unit price, levels and
// the price of each next level. TECH goes up to the kind's maximum (3 or 5) and caps the other
// stats, which are offered only below it. Every level is paid and stored at once; a refused
// upgrade (too few coins, or the maximum) opens the shop on its coin tab.

#include <array>
#include <string>
#include <vector>

#include "engine/core/Template.h"
#include "preparation/PreparationScreen.h"
#include "state/UnitTuning.h"

namespace com::FarrowTK {

class TrainingController : public PreparationScreen {
public:
    static constexpr std::size_t kKindCount = 5;

    // The texts and button of one stat of one kind. TECH has no value text; the foot soldier has
    // no AMMO widgets at all.
    struct StatWidgets {
        engine::Ref<engine::UILabel> value;
        engine::Ref<engine::UILabel> currLevel;
        engine::Ref<engine::UILabel> amtToUpgrade;
        engine::Ref<engine::UIButton> button;
    };
    enum class StatPart { Value, CurrLevel, AmtToUpgrade, Button };
    // The scene name of a stat widget: "text_StickSoldierRailGun_3_Ammo_value",
    // "text_StickFootSoldier_4_Tech_currLevel", "btn_StickSoldierHandGun_1_HP", …
    static std::string statWidgetName(std::size_t kindIndex, UnitStat stat, StatPart part);

    TrainingController();

    void Start() override;
    void setupScene();
    void checkUnlockedUnits();

    void getUnitPriceAndStatValue_StickFootSoldier() { showPriceAndStatValues(0); }
    void getUnitPriceAndStatValue_StickSoldierHandGun() { showPriceAndStatValues(1); }
    void getUnitPriceAndStatValue_StickSoldierMachineGun() { showPriceAndStatValues(2); }
    void getUnitPriceAndStatValue_StickSoldierRailGun() { showPriceAndStatValues(3); }
    void getUnitPriceAndStatValue_StickSoldierBazooka() { showPriceAndStatValues(4); }
    void getUpgradePrice_StickFootSoldier() { showUpgradePrices(0); }
    void getUpgradePrice_StickSoldierHandGun() { showUpgradePrices(1); }
    void getUpgradePrice_StickSoldierMachineGun() { showUpgradePrices(2); }
    void getUpgradePrice_StickSoldierRailGun() { showUpgradePrices(3); }
    void getUpgradePrice_StickSoldierBazooka() { showUpgradePrices(4); }

    // One level of the stat of the kind, if it is below the maximum and the coins suffice: paid,
    // stored, and shown in its level text. The operations canUpgrade_<S>_<kind> call this.
    bool canUpgrade(std::size_t kindIndex, UnitStat stat);

    void pressUpgradeHPButton() { pressUpgradeButton(UnitStat::HP); }
    void pressUpgradeAttackButton() { pressUpgradeButton(UnitStat::ATTACK); }
    void pressUpgradeAmmoButton() { pressUpgradeButton(UnitStat::AMMO); }
    void pressUpgradeTechButton() { pressUpgradeButton(UnitStat::TECH); }
    void pressPreviousUnitButton();
    void pressNextUnitButton();
    void pressBackButton();
    void toTitleScreen();
    void playSoundUpgradeStat();

    // --- read access for the driver and tests ---
    int getCurrCharIndex() const { return currCharIndex; }
    int getTotalUnitsIndex() const { return totalUnitsIndex; }
    bool getOnTitleScreen() const { return onTitleScreen; }

    // ------------------------------------------------------------------------------------------
    // Layout references, set by the scene (the shared ones are in PreparationScreen).
    engine::Ref<engine::UIButton> btnUnitPrev;
    engine::Ref<engine::UIButton> btnUnitNext;
    std::vector<engine::Ref<engine::UIView>> unitViews;  // one panel per kind, in index order
    SoundClip soundUpgradeStat;
    engine::Template templateStarBurst2D;
    engine::Ref<engine::UILabel> text_UnitPrice_StickFootSoldier;
    engine::Ref<engine::UILabel> text_UnitPrice_StickSoldierHandGun;
    engine::Ref<engine::UILabel> text_UnitPrice_StickSoldierMachineGun;
    engine::Ref<engine::UILabel> text_UnitPrice_StickSoldierRailGun;
    engine::Ref<engine::UILabel> text_UnitPrice_StickSoldierBazooka;
    // By kind index, then by UnitStat.
    std::array<std::array<StatWidgets, kUnitStats.size()>, kKindCount> statWidgets;

protected:
    engine::UIView* mainView() const override { return viewSelectChar.get(); }
    void registerWithAdManager(FarrowAdMobMgr& manager) override;

private:
    engine::Ref<engine::UILabel>& unitPriceText(std::size_t kindIndex);
    void showPriceAndStatValues(std::size_t kindIndex);
    void showUpgradePrices(std::size_t kindIndex);
    void pressUpgradeButton(UnitStat stat);
    void showUnitView(int index, bool shown);

    // State.
    bool onTitleScreen = false;
    int currCharIndex = 0;
    int totalUnitsIndex = 0;
};

}  // namespace com::FarrowTK
