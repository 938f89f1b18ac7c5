/*
 * Declares a controller that keeps a count, a unit price and two labels for each of ten unit kinds
 * in separately named members, and reaches them by index through fields(). The public add and
 * minus methods forward a fixed index to the private addUnit and minusUnit, which keeps limits and
 * coin moves in one place. Each accepted edit changes a kind's count, its side's total and the
 * inherited working balance together. The protected overrides expose the view, the Play condition
 * and the army's price to the base class.
 */
#pragma once
// The sandbox set-up screen "6_SCENE_Sandbox", on the object tagged
// "SandboxSelectStageController": the player composes both armies, soldiers of the five kinds
// and zombies of five kinds, at the sandbox prices (1 coin a unit, 10 for the Snapper), at most
// 50 on each side and one Snapper. Play, offered while both armies hold a unit, charges the full
// price, writes both armies into the game manager and loads the battle scene in sandbox mode.

#include <string>

#include "engine/core/Template.h"
#include "engine/routines/Routine.h"
#include "preparation/PreparationScreen.h"
#include "state/Constants.h"

namespace com::FarrowTK {

// A new kind needs its count, price and label members here, a row in the table behind fields(), a
// larger kKindCount and its own pair of forwarding methods. The named operations follow from the
// table.
class SandboxSelectStageController : public PreparationScreen {
public:
    // The ten kinds in screen order: the five soldiers, then the five zombies.
    static constexpr std::size_t kKindCount = 10;
    // Indices 0 to 4 count towards maxUnits, 5 to 9 towards maxUnitsEnemy.
    static constexpr std::size_t kFirstZombie = 5;
    // "StickFootSoldier" … "ZombieBoss_Snapper".
    static std::string_view kindName(std::size_t kindIndex);

    SandboxSelectStageController();

    void Start() override;
    void setupScene();

    // The literals here and in the minus methods must match the table's row order, which the
    // compiler can't check: 4 is the last soldier and 5 the first zombie.
    void addUnit_StickFootSoldier() { addUnit(0); }
    void addUnit_StickSoldierHandGun() { addUnit(1); }
    void addUnit_StickSoldierMachineGun() { addUnit(2); }
    void addUnit_StickSoldierRailGun() { addUnit(3); }
    void addUnit_StickSoldierBazooka() { addUnit(4); }
    void addUnit_ZombieFootSoldier() { addUnit(5); }
    void addUnit_ZombieTankSoldier() { addUnit(6); }
    void addUnit_ZombieHoodieSoldier() { addUnit(7); }
    void addUnit_ZombieFootSoldierWithWeapon() { addUnit(8); }
    void addUnit_ZombieBoss_Snapper() { addUnit(9); }
    void minusUnit_StickFootSoldier() { minusUnit(0); }
    void minusUnit_StickSoldierHandGun() { minusUnit(1); }
    void minusUnit_StickSoldierMachineGun() { minusUnit(2); }
    void minusUnit_StickSoldierRailGun() { minusUnit(3); }
    void minusUnit_StickSoldierBazooka() { minusUnit(4); }
    void minusUnit_ZombieFootSoldier() { minusUnit(5); }
    void minusUnit_ZombieTankSoldier() { minusUnit(6); }
    void minusUnit_ZombieHoodieSoldier() { minusUnit(7); }
    void minusUnit_ZombieFootSoldierWithWeapon() { minusUnit(8); }
    void minusUnit_ZombieBoss_Snapper() { minusUnit(9); }

    void pressBackButton();
    void toTitleScreen();
    void toGameScreen();
    // Started by toGameScreen through the scheduler once onGameScreen is set; it has no guard of
    // its own against running twice.
    engine::Routine _toGameScreenFinal();

    // --- read access for the driver and tests ---
    bool getOnGameScreen() const { return onGameScreen; }
    bool getOnTitleScreen() const { return onTitleScreen; }
    int getMaxUnits() const { return maxUnits; }
    int getMaxUnitsEnemy() const { return maxUnitsEnemy; }
    // Takes an index from 0 to 9; a larger one throws std::out_of_range in fields().
    int unitCount(std::size_t kindIndex) const;
    int unitPriceOf(std::size_t kindIndex) const;
    // Set only when toGameScreen has instantiated warpTemplate; with no template assigned the
    // departure goes on without a particle.
    engine::GameObject* currentParticle() const { return m_CurrentParticle.get(); }

    // ------------------------------------------------------------------------------------------
    // Layout references, set by the scene (the shared ones are in PreparationScreen).
    engine::Template warpTemplate;
    // Played by the departure routine half a second after Play is accepted.
    SoundClip soundWarp;
    engine::Ref<engine::UILabel> text_MaxUnits;
    engine::Ref<engine::UILabel> text_MaxUnitsEnemy;
    // setupScene hides these rows for soldier kinds not yet unlocked. The foot soldier has none
    // because it is never hidden.
    ObjectRef PlayerChar_2_StickSoldierHandGun;
    ObjectRef PlayerChar_3_StickSoldierMachineGun;
    ObjectRef PlayerChar_4_StickSoldierRailGun;
    ObjectRef PlayerChar_5_StickSoldierBazooka;
    ObjectRef EnemyChar_1_ZombieFootSoldier;
    ObjectRef EnemyChar_2_ZombieTankSoldier;
    ObjectRef EnemyChar_3_ZombieHoodieSoldier;
    ObjectRef EnemyChar_4_ZombieFootSoldierWithWeapon;
    ObjectRef EnemyChar_1_ZombieBoss_Snapper;
    // The part after the prefix must equal the kind word used in the table, because the macro
    // builds the member name from it. Price labels are written once, in setupScene.
    engine::Ref<engine::UILabel> text_UnitPrice_StickFootSoldier;
    engine::Ref<engine::UILabel> text_UnitPrice_StickSoldierHandGun;
    engine::Ref<engine::UILabel> text_UnitPrice_StickSoldierMachineGun;
    engine::Ref<engine::UILabel> text_UnitPrice_StickSoldierRailGun;
    engine::Ref<engine::UILabel> text_UnitPrice_StickSoldierBazooka;
    engine::Ref<engine::UILabel> text_UnitPrice_ZombieFootSoldier;
    engine::Ref<engine::UILabel> text_UnitPrice_ZombieTankSoldier;
    engine::Ref<engine::UILabel> text_UnitPrice_ZombieHoodieSoldier;
    engine::Ref<engine::UILabel> text_UnitPrice_ZombieFootSoldierWithWeapon;
    engine::Ref<engine::UILabel> text_UnitPrice_ZombieBoss_Snapper;
    // Named by the same rule as the price labels, but rewritten after each accepted add or minus.
    engine::Ref<engine::UILabel> text_Count_StickFootSoldier;
    engine::Ref<engine::UILabel> text_Count_StickSoldierHandGun;
    engine::Ref<engine::UILabel> text_Count_StickSoldierMachineGun;
    engine::Ref<engine::UILabel> text_Count_StickSoldierRailGun;
    engine::Ref<engine::UILabel> text_Count_StickSoldierBazooka;
    engine::Ref<engine::UILabel> text_Count_ZombieFootSoldier;
    engine::Ref<engine::UILabel> text_Count_ZombieTankSoldier;
    engine::Ref<engine::UILabel> text_Count_ZombieHoodieSoldier;
    engine::Ref<engine::UILabel> text_Count_ZombieFootSoldierWithWeapon;
    engine::Ref<engine::UILabel> text_Count_ZombieBoss_Snapper;

protected:
    engine::UIView* mainView() const override { return viewSelectChar.get(); }
    // The same condition by which addUnit shows Play and minusUnit hides it; a change to one must
    // be made in all three.
    bool playButtonOffered() const override { return maxUnits > 0 && maxUnitsEnemy > 0; }
    void registerWithAdManager(FarrowAdMobMgr& manager) override;
    // Always holds a value on this screen, 0 for empty armies. It covers both sides, since the
    // player pays for the zombies too.
    std::optional<long long> unpaidArmyPrice() const override;

private:
    // Defined in the .cpp, which keeps GameMgr out of this declaration.
    struct KindFields;
    static const KindFields& fields(std::size_t kindIndex);

    void addUnit(std::size_t kindIndex);
    void minusUnit(std::size_t kindIndex);
    void showArmyLines(std::size_t kindIndex);

    // State.
    ObjectRef m_CurrentParticle;
    // Neither this flag nor onTitleScreen is set back to false in this class, so one controller
    // serves one departure.
    bool onGameScreen = false;
    bool onTitleScreen = false;
    // Holds the number of soldiers chosen so far, not a limit: it equals the sum of the five Stick
    // counts. The limit is Constants::MAX_UNITS.
    int maxUnits = 0;
    // The same running total for the five Zombie counts.
    int maxUnitsEnemy = 0;
    // The counts change only in addUnit and minusUnit, through the table, so they stay in step
    // with the two totals.
    int count_StickFootSoldier = 0;
    int count_StickSoldierHandGun = 0;
    int count_StickSoldierMachineGun = 0;
    int count_StickSoldierRailGun = 0;
    int count_StickSoldierBazooka = 0;
    int count_ZombieFootSoldier = 0;
    int count_ZombieTankSoldier = 0;
    int count_ZombieHoodieSoldier = 0;
    int count_ZombieFootSoldierWithWeapon = 0;
    int count_ZombieBoss_Snapper = 0;
    // Prices keep these constants for the controller's life, which is why a refund matches what
    // was paid. The stage-selection screen instead computes its prices when it opens.
    int unitPrice_StickFootSoldier = Constants::COST_COINS_STICKFOOTSOLDIER_SANDBOX;
    int unitPrice_StickSoldierHandGun = Constants::COST_COINS_STICKHANDGUN_SANDBOX;
    int unitPrice_StickSoldierMachineGun = Constants::COST_COINS_STICKMACHINEGUN_SANDBOX;
    int unitPrice_StickSoldierRailGun = Constants::COST_COINS_STICKRAILGUN_SANDBOX;
    int unitPrice_StickSoldierBazooka = Constants::COST_COINS_STICKBAZOOKA_SANDBOX;
    int unitPrice_ZombieFootSoldier = Constants::COST_COINS_ZOMBIEFOOTSOLDIER_SANDBOX;
    int unitPrice_ZombieTankSoldier = Constants::COST_COINS_ZOMBIETANKSOLDIER_SANDBOX;
    int unitPrice_ZombieHoodieSoldier = Constants::COST_COINS_ZOMBIEHOODIESOLDIER_SANDBOX;
    int unitPrice_ZombieFootSoldierWithWeapon = Constants::COST_COINS_ZOMBIEFOOTSOLDIERWEAPON_SANDBOX;
    int unitPrice_ZombieBoss_Snapper = Constants::COST_COINS_ZOMBIEBOSS_SNAPPER_SANDBOX;
};

}  // namespace com::FarrowTK
