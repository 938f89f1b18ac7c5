#pragma once
// The stage-selection screen "3_SCENE_SelectStage", on the object tagged "SelectStageController":
// a map of stage buttons (viewMain) and an army view (viewSelectChar) that opens for an unlocked
// stage. The player buys soldiers of the five kinds against the working balance, at most 50 in
// all, each kind at the price its upgrade levels give. Play decides whether the Tonberry comes,
// charges half the army's price rounded up (recorded as onHold_Coins so that a won battle credits
// it back), writes the army into the game manager and loads the battle scene.

#include <string>

#include "engine/core/Template.h"
#include "engine/routines/Routine.h"
#include "preparation/PreparationScreen.h"

namespace engine {
class Camera;
}

namespace com::FarrowTK {

class SelectStageController : public PreparationScreen {
public:
    SelectStageController();

    void Start() override;

    void setupScene();
    void checkUnlockedUnits();
    void selectStage(const std::string& inVal);
    void setEnemyStills(const std::string& inVal);

    int getUnitPrice_StickFootSoldier();
    int getUnitPrice_StickSoldierHandGun();
    int getUnitPrice_StickSoldierMachineGun();
    int getUnitPrice_StickSoldierRailGun();
    int getUnitPrice_StickSoldierBazooka();

    void addUnit_StickFootSoldier() { addUnit(0); }
    void addUnit_StickSoldierHandGun() { addUnit(1); }
    void addUnit_StickSoldierMachineGun() { addUnit(2); }
    void addUnit_StickSoldierRailGun() { addUnit(3); }
    void addUnit_StickSoldierBazooka() { addUnit(4); }
    void minusUnit_StickFootSoldier() { minusUnit(0); }
    void minusUnit_StickSoldierHandGun() { minusUnit(1); }
    void minusUnit_StickSoldierMachineGun() { minusUnit(2); }
    void minusUnit_StickSoldierRailGun() { minusUnit(3); }
    void minusUnit_StickSoldierBazooka() { minusUnit(4); }

    void pressBackButton();
    void toTitleScreen();
    void toGameScreen();
    void doesTonberryAppears();
    engine::Routine _toGameScreenFinal();

    // --- read access for the stage buttons, the driver and tests ---
    bool getSelectCharOn() const { return selectCharOn; }
    bool getOnGameScreen() const { return onGameScreen; }
    bool getOnTitleScreen() const { return onTitleScreen; }
    int getMaxUnits() const { return maxUnits; }
    bool getTonberryAppears() const { return tonberryAppears; }
    int getDiceProbabilityTonberryAppears() const { return diceProbabilityTonberryAppears; }
    // The count and unit price of a kind by its index in screen order (0 foot … 4 bazooka).
    int unitCount(std::size_t kindIndex) const;
    int unitPriceOf(std::size_t kindIndex) const;
    engine::GameObject* currentParticle() const { return m_CurrentParticle.get(); }

    // ------------------------------------------------------------------------------------------
    // Layout references, set by the scene (the shared ones are in PreparationScreen).
    engine::Ref<engine::UIView> viewMain;
    std::string stageDefault;
    std::string stageCleared;
    std::string stageLocked;
    std::string starOne;
    std::string starTwo;
    std::string starThree;
    engine::Template warpTemplate;
    SoundClip soundWarp;
    engine::Ref<engine::UILabel> text_MaxUnits;
    ObjectRef PlayerChar_2_StickSoldierHandGun;
    ObjectRef PlayerChar_3_StickSoldierMachineGun;
    ObjectRef PlayerChar_4_StickSoldierRailGun;
    ObjectRef PlayerChar_5_StickSoldierBazooka;
    engine::Ref<engine::UILabel> text_UnitPrice_StickFootSoldier;
    engine::Ref<engine::UILabel> text_UnitPrice_StickSoldierHandGun;
    engine::Ref<engine::UILabel> text_UnitPrice_StickSoldierMachineGun;
    engine::Ref<engine::UILabel> text_UnitPrice_StickSoldierRailGun;
    engine::Ref<engine::UILabel> text_UnitPrice_StickSoldierBazooka;
    engine::Ref<engine::UILabel> text_Count_StickFootSoldier;
    engine::Ref<engine::UILabel> text_Count_StickSoldierHandGun;
    engine::Ref<engine::UILabel> text_Count_StickSoldierMachineGun;
    engine::Ref<engine::UILabel> text_Count_StickSoldierRailGun;
    engine::Ref<engine::UILabel> text_Count_StickSoldierBazooka;
    engine::Ref<engine::UIImage> imgEnemyCentre;
    engine::Ref<engine::UIImage> imgEnemyL1;
    engine::Ref<engine::UIImage> imgEnemyL2;
    engine::Ref<engine::UIImage> imgEnemyR1;
    engine::Ref<engine::UIImage> imgEnemyBoss;
    std::string enemyStill_1_ZombieFootSoldier;
    std::string enemyStill_2_ZombieTankSoldier;
    std::string enemyStill_3_ZombieHoodieSoldier;
    std::string enemyStill_4_ZombieFootSoldierWithWeapon;
    std::string enemybossStill_1_ZombieSnapper;
    ObjectRef zombieTonberry;
    ObjectRef zombieTonberryLight;
    engine::Ref<engine::Camera> mainCamera;

protected:
    engine::UIView* mainView() const override;
    bool playButtonOffered() const override { return maxUnits > 0; }
    void registerWithAdManager(FarrowAdMobMgr& manager) override;
    std::optional<long long> unpaidArmyPrice() const override;

private:
    struct KindFields;
    static const KindFields& fields(std::size_t kindIndex);

    void addUnit(std::size_t kindIndex);
    void minusUnit(std::size_t kindIndex);
    int computeUnitPrice(std::size_t kindIndex);
    void showCount(std::size_t kindIndex);

    // State.
    ObjectRef m_CurrentParticle;
    bool selectCharOn = false;
    bool onGameScreen = false;
    bool onTitleScreen = false;
    int maxUnits = 0;
    int count_StickFootSoldier = 0;
    int count_StickSoldierHandGun = 0;
    int count_StickSoldierMachineGun = 0;
    int count_StickSoldierRailGun = 0;
    int count_StickSoldierBazooka = 0;
    int unitPrice_StickFootSoldier = 20;
    int unitPrice_StickSoldierHandGun = 30;
    int unitPrice_StickSoldierMachineGun = 42;
    int unitPrice_StickSoldierRailGun = 20;
    int unitPrice_StickSoldierBazooka = 20;
    bool tonberryAppears = false;
    int diceProbabilityTonberryAppears = 0;
};

}  // namespace com::FarrowTK
