/*
 * Takes the player from a stage map to an army view and on into battle, or back to the title
 * scene. selectStage records the chosen stage and swaps the views; addUnit and minusUnit then
 * trade playerCoinsTemp against the counts, at prices that setupScene has cached. toGameScreen
 * settles the Tonberry question first and starts a timed routine, which pays, copies the army into
 * the game manager and loads the battle. selectCharOn tells which view is up, and onGameScreen and
 * onTitleScreen block a second departure.
 */
#include "preparation/SelectStageController.h"

#include <array>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffects.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIView.h"
#include "preparation/PreparationNames.h"
#include "preparation/PreparationRules.h"
#include "preparation/SoldierKinds.h"
#include "preparation/StageRules.h"
#include "services/FarrowAdMobMgr.h"
#include "state/Balance.h"
#include "state/Constants.h"
#include "state/GameMgr.h"
#include "state/SharedNames.h"

namespace com::FarrowTK {

// The screen's own fields of one soldier kind, in the order of kSoldierKinds.
struct SelectStageController::KindFields {
    // Pointers to members rather than to fields of one object, so the static table below can be
    // shared; each use supplies the object with this->*.
    int SelectStageController::*count;
    int SelectStageController::*unitPrice;
    engine::Ref<engine::UILabel> SelectStageController::*textPrice;
    engine::Ref<engine::UILabel> SelectStageController::*textCount;
    ObjectRef SelectStageController::*row;  // null for the foot soldier
};

// Index 0 is the foot soldier and 4 the bazooka. Anything larger makes at() throw
// std::out_of_range.
const SelectStageController::KindFields& SelectStageController::fields(std::size_t kindIndex) {
    using C = SelectStageController;
    // Rows must stay in the order of kSoldierKinds, because loops here use one index for both
    // arrays. A swap would charge one kind and send another into battle.
    static const std::array<KindFields, 5> table = {{
        {&C::count_StickFootSoldier, &C::unitPrice_StickFootSoldier, &C::text_UnitPrice_StickFootSoldier,
         &C::text_Count_StickFootSoldier, nullptr},
        {&C::count_StickSoldierHandGun, &C::unitPrice_StickSoldierHandGun, &C::text_UnitPrice_StickSoldierHandGun,
         &C::text_Count_StickSoldierHandGun, &C::PlayerChar_2_StickSoldierHandGun},
        {&C::count_StickSoldierMachineGun, &C::unitPrice_StickSoldierMachineGun,
         &C::text_UnitPrice_StickSoldierMachineGun, &C::text_Count_StickSoldierMachineGun,
         &C::PlayerChar_3_StickSoldierMachineGun},
        {&C::count_StickSoldierRailGun, &C::unitPrice_StickSoldierRailGun, &C::text_UnitPrice_StickSoldierRailGun,
         &C::text_Count_StickSoldierRailGun, &C::PlayerChar_4_StickSoldierRailGun},
        {&C::count_StickSoldierBazooka, &C::unitPrice_StickSoldierBazooka, &C::text_UnitPrice_StickSoldierBazooka,
         &C::text_Count_StickSoldierBazooka, &C::PlayerChar_5_StickSoldierBazooka},
    }};
    return table.at(kindIndex);
}

SelectStageController::SelectStageController() {
    // The one operation here that takes an argument, the name of the stage.
    addOperation("selectStage", [this](const std::string& a) { selectStage(a); });
    for (std::size_t i = 0; i < kSoldierKinds.size(); ++i) {
        // The operation name and the captured index come from the same kSoldierKinds entry, so
        // "addUnit_" plus a kind's name reaches that kind's row.
        const std::string kind(kSoldierKinds[i].name);
        addOperation("addUnit_" + kind, [this, i] { addUnit(i); });
        addOperation("minusUnit_" + kind, [this, i] { minusUnit(i); });
    }
    addOperation("pressBackButton", [this] { pressBackButton(); });
    addOperation("toTitleScreen", [this] { toTitleScreen(); });
    addOperation("toGameScreen", [this] { toGameScreen(); });
}

// Gives the full price of the chosen army, although departure charges only part of it. Three units
// at 20 and two at 30 give 120.
std::optional<long long> SelectStageController::unpaidArmyPrice() const {
    long long price = 0;
    for (std::size_t i = 0; i < kSoldierKinds.size(); ++i)
        price += static_cast<long long>(unitCount(i)) * unitPriceOf(i);
    return price;
}

int SelectStageController::unitCount(std::size_t kindIndex) const { return this->*fields(kindIndex).count; }

int SelectStageController::unitPriceOf(std::size_t kindIndex) const { return this->*fields(kindIndex).unitPrice; }

// Follows selectCharOn alone, so the flag has to change whenever the two views are swapped.
engine::UIView* SelectStageController::mainView() const { return selectCharOn ? viewSelectChar.get() : viewMain.get(); }

void SelectStageController::registerWithAdManager(FarrowAdMobMgr& manager) { manager.setSelectStageControllerGO(this); }

// --- opening ----------------------------------------------------------------------------------

void SelectStageController::Start() {
    bindButtons();
    connectToAdManager(GameType::PreGame);
    // The army starts empty; addUnit brings Play back with the first unit.
    setShown(btnPlay, false);
    GameMgr& manager = GameMgr::Instance();
    // doesTonberryAppears only ever sets this flag to true, so it has to be cleared before a new
    // choice of stage.
    manager.tonberryStage = false;
    manager.resetNoSpecificUnits();
    setupScene();
}

void SelectStageController::setupScene() {
    readBalances();
    setText(text_MaxUnits, PreparationNames::maxUnitsText(0));
    for (std::size_t i = 0; i < kSoldierKinds.size(); ++i) {
        // computeUnitPrice also stores what it returns. This loop is what replaces the initial
        // prices in the fields, so it must run before a unit can be bought.
        setText(this->*fields(i).textPrice, std::to_string(computeUnitPrice(i)));
        showCount(i);
    }
    checkUnlockedUnits();
}

// Only hides rows. Nothing in this class shows one again, so the unlock state read here holds
// while the screen is open.
void SelectStageController::checkUnlockedUnits() {
    GameMgr& manager = GameMgr::Instance();
    for (std::size_t i = 0; i < kSoldierKinds.size(); ++i) {
        if (!fields(i).row) continue;  // the foot soldier has no row of its own to hide
        if (!isSoldierUnlocked(manager, kSoldierKinds[i])) setShown(this->*fields(i).row, false);
    }
}

// --- prices -----------------------------------------------------------------------------------

int SelectStageController::computeUnitPrice(std::size_t kindIndex) {
    const int price = storedUnitPrice(GameMgr::Instance(), kSoldierKinds.at(kindIndex).stem);
    // addUnit and minusUnit both use this stored value. If it changed while units were held, a
    // refund would differ from what was paid.
    this->*fields(kindIndex).unitPrice = price;
    return price;
}

// These getters aren't plain reads: each one looks the price up again and overwrites the stored
// field.
int SelectStageController::getUnitPrice_StickFootSoldier() { return computeUnitPrice(0); }
int SelectStageController::getUnitPrice_StickSoldierHandGun() { return computeUnitPrice(1); }
int SelectStageController::getUnitPrice_StickSoldierMachineGun() { return computeUnitPrice(2); }
int SelectStageController::getUnitPrice_StickSoldierRailGun() { return computeUnitPrice(3); }
int SelectStageController::getUnitPrice_StickSoldierBazooka() { return computeUnitPrice(4); }

// --- the map ----------------------------------------------------------------------------------

void SelectStageController::selectStage(const std::string& inVal) {
    GameMgr& manager = GameMgr::Instance();
    // A closed stage changes nothing: the map stays up and currStage keeps its value.
    if (!isStageOpen(manager, inVal)) return;
    setShown(viewMain, false);
    // Read again at departure, when doesTonberryAppears compares it with the free Tonberry stage.
    manager.currStage = inVal;
    // The pictures are set while the army view is still hidden, so it opens with the right ones.
    setEnemyStills(inVal);
    setShown(viewSelectChar, true);
    selectCharOn = true;
}

void SelectStageController::setEnemyStills(const std::string& inVal) {
    const std::optional<EnemyPreview> preview = enemyPreview(inVal);
    if (!preview) return;  // outside the first chapter the slots keep what they showed
    // Returns a reference to one of the controller's own strings; the explicit return type is what
    // avoids a copy.
    const auto sprite = [this](EnemyPicture picture) -> const std::string& {
        switch (picture) {
            case EnemyPicture::Foot: return enemyStill_1_ZombieFootSoldier;
            case EnemyPicture::Tank: return enemyStill_2_ZombieTankSoldier;
            case EnemyPicture::Hoodie: return enemyStill_3_ZombieHoodieSoldier;
            case EnemyPicture::Weapon: return enemyStill_4_ZombieFootSoldierWithWeapon;
            // Leaves the switch for the return below it, which gives the lambda a result on every
            // path.
            case EnemyPicture::Snapper: break;
        }
        return enemybossStill_1_ZombieSnapper;
    };
    // A slot without a picture is hidden and its old sprite left alone. The sprite is written only
    // when both the image and the picture exist.
    const auto fill = [&](const engine::Ref<engine::UIImage>& slot, std::optional<EnemyPicture> picture) {
        setShown(slot, picture.has_value());
        if (engine::UIImage* image = slot.get(); image && picture) image->sprite = sprite(*picture);
    };
    fill(imgEnemyCentre, preview->centre);
    fill(imgEnemyL1, preview->left);
    fill(imgEnemyR1, preview->right);
    // A preview fills just the centre, left and right slots, so the other two are hidden each
    // time.
    setShown(imgEnemyL2, false);
    setShown(imgEnemyBoss, false);
}

// --- the army ---------------------------------------------------------------------------------

void SelectStageController::showCount(std::size_t kindIndex) {
    setText(this->*fields(kindIndex).textCount, std::to_string(this->*fields(kindIndex).count));
}

// Both refusals come before any change. With 50 coins and a price of 20, two units go through and
// leave 10, and the third is refused.
void SelectStageController::addUnit(std::size_t kindIndex) {
    const KindFields& f = fields(kindIndex);
    if (maxUnits >= Constants::MAX_UNITS) return;
    if (playerCoinsTemp < this->*f.unitPrice) return;
    playerCoinsTemp -= this->*f.unitPrice;
    showCoinLine();
    this->*f.count += 1;
    showCount(kindIndex);
    maxUnits += 1;
    setText(text_MaxUnits, PreparationNames::maxUnitsText(maxUnits));
    // Only the step from 0 to 1 needs to show Play; minusUnit hides it again at 0, so the step can
    // happen more than once.
    if (maxUnits == 1) setShown(btnPlay, true);
    checkBalanceRule();
}

// Gives back the stored price in full. A kind with no units is refused, which also keeps maxUnits
// from going below zero.
void SelectStageController::minusUnit(std::size_t kindIndex) {
    const KindFields& f = fields(kindIndex);
    if (this->*f.count <= 0) return;
    playerCoinsTemp += this->*f.unitPrice;
    showCoinLine();
    this->*f.count -= 1;
    showCount(kindIndex);
    maxUnits -= 1;
    setText(text_MaxUnits, PreparationNames::maxUnitsText(maxUnits));
    if (maxUnits <= 0) setShown(btnPlay, false);
    checkBalanceRule();
}

// --- leaving ----------------------------------------------------------------------------------

void SelectStageController::pressBackButton() {
    if (onGameScreen || onTitleScreen) return;
    // From the army view, back leads to the map rather than the title. The units and the reduced
    // working balance are kept, so the same army is there when another stage is picked.
    if (selectCharOn) {
        setShown(viewSelectChar, false);
        setShown(viewMain, true);
        selectCharOn = false;
        return;
    }
    // Set before leaving so that a later press of back or Play is ignored.
    onTitleScreen = true;
    toTitleScreen();
}

// Hides both views, so it works from the map as well as from the army view.
void SelectStageController::toTitleScreen() {
    setShown(viewTopElements, false);
    setShown(viewMain, false);
    setShown(viewSelectChar, false);
    setShown(loadingText, true);
    loadNextScene(SharedNames::kTitleScene);
}

void SelectStageController::toGameScreen() {
    if (onGameScreen || onTitleScreen) return;
    // The routine runs for 3.5 seconds before it loads the scene; this flag keeps a second press
    // from starting another and paying twice.
    onGameScreen = true;
    setShown(viewTopElements, false);
    setShown(viewSelectChar, false);
    // The sandbox screen sets this to true, so a stage battle has to set it back.
    GameMgr::Instance().gameSandboxMode = false;
    // Must come before the routine starts, because the routine reads tonberryAppears to choose its
    // effects.
    doesTonberryAppears();
    if (warpTemplate) {
        m_CurrentParticle =
            engine().instantiate(warpTemplate, transform().position(), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    engine().scheduler().run(_toGameScreenFinal(), engine::Segment::Update, &gameObject());
}

// Tries the free appearance first, then the random draw. The result goes to tonberryAppears for
// this screen's effects and to the manager's tonberryStage.
void SelectStageController::doesTonberryAppears() {
    GameMgr& manager = GameMgr::Instance();
    tonberryAppears = false;
    // Needs both the right stage and an unused free appearance; otherwise the ordinary draw below
    // still gets its chance.
    if (manager.currStage == PreparationNames::kFreeTonberryStage && manager.getFreeTonberryStage()) {
        tonberryAppears = true;
        manager.tonberryStage = true;
        // Marks the free appearance as used, and the return skips the draw.
        manager.saveFreeTonberryStage(std::string(PreparationNames::kFreeTonberryUsedValue));
        return;
    }
    // When no draw is allowed, diceProbabilityTonberryAppears keeps its earlier value, 0 on a new
    // screen.
    if (!tonberryDrawAllowed(manager.noTonberryPreReqStages)) return;
    diceProbabilityTonberryAppears = engine().random().range(0, 100);
    if (tonberryFromDraw(diceProbabilityTonberryAppears)) {
        tonberryAppears = true;
        manager.tonberryStage = true;
    }
}

// Runs as a coroutine: sound and loading text after 0.5 seconds, payment and scene load 3 seconds
// later. Until then the manager's coins and army are untouched by the purchase.
engine::Routine SelectStageController::_toGameScreenFinal() {
    co_await engine::waitForSeconds(0.5f);
    playOnSceneSource(soundWarp);
    setShown(loadingText, true);
    if (tonberryAppears) {
        // The glitch needs a camera that carries the effect. The two Tonberry objects are shown
        // below whether or not it is found.
        if (engine::Camera* camera = mainCamera.get()) {
            if (auto* glitch = camera->imageEffect<engine::GlitchEffect>()) glitch->setEnabled(true);
        }
        setShown(zombieTonberry, true);
        setShown(zombieTonberryLight, true);
    }
    co_await engine::waitForSeconds(3.0f);

    GameMgr& manager = GameMgr::Instance();
    // Purchases lower only playerCoinsTemp, so the difference is the army's full price. With 200
    // coins and an army of 75, playerCoinsTemp is 125; half rounded up charges 38 and keeps 37, so
    // 162 is saved and 38 goes on hold.
    const ArmyPayment payment = armyPayment(playerCoins - playerCoinsTemp);
    manager.saveNo_PlayerCoins(saturatingAdd(playerCoinsTemp, payment.kept));
    manager.onHold_Coins = payment.charged;

    manager.noPlayerUnits = maxUnits;
    // Each kind's count is written, zeros included, so no soldier count from an earlier army
    // survives.
    for (std::size_t i = 0; i < kSoldierKinds.size(); ++i) manager.*kSoldierKinds[i].count = unitCount(i);

    // Comes last, when balance, held coins and army are all in the manager.
    loadNextScene(SharedNames::kBattleScene);
}

}  // namespace com::FarrowTK
