/*
 * Lets the player spend one coin balance on two armies and sends them into a sandbox battle. A
 * table of member pointers, reached through fields(), ties a kind index to its count, price,
 * labels and game manager field, so adding, removing, pricing and copying all work by index. Start
 * prepares an empty screen; addUnit and minusUnit then move coins between playerCoinsTemp and the
 * counts. No purchase reaches the game manager until the departure routine has waited out its
 * delays, so leaving for the title screen drops the army unpaid.
 */
#include "preparation/SandboxSelectStageController.h"

#include <array>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIView.h"
#include "preparation/PreparationNames.h"
#include "preparation/SoldierKinds.h"
#include "services/FarrowAdMobMgr.h"
#include "state/GameMgr.h"
#include "state/SharedNames.h"

namespace com::FarrowTK {

// The screen's own fields of one kind and where its count goes in the game manager.
struct SandboxSelectStageController::KindFields {
    // Views a string literal made by the macro below, so it stays valid for the whole run.
    std::string_view name;
    // Pointers to members name a field without naming an object, so one static table serves any
    // controller through this->*.
    int SandboxSelectStageController::*count;
    int SandboxSelectStageController::*unitPrice;
    engine::Ref<engine::UILabel> SandboxSelectStageController::*textPrice;
    engine::Ref<engine::UILabel> SandboxSelectStageController::*textCount;
    int GameMgr::*managerCount;
};

// The table is built on the first call. An index of 10 or more makes at() throw std::out_of_range.
const SandboxSelectStageController::KindFields& SandboxSelectStageController::fields(std::size_t kindIndex) {
    using C = SandboxSelectStageController;
// Pastes one kind word into four member names: StickFootSoldier gives count_StickFootSoldier,
// unitPrice_StickFootSoldier and the two labels. The manager's field is a separate argument
// because its name follows another pattern, as in noStickHandGun for StickSoldierHandGun.
#define STICK_LEGION_SANDBOX_KIND(Kind, ManagerCount)                                                    \
    KindFields {                                                                                         \
#Kind, &C::count_##Kind, &C::unitPrice_##Kind, &C::text_UnitPrice_##Kind, &C::text_Count_##Kind, \
            &GameMgr::ManagerCount                                                                       \
    }
    // Row order is the kind index. The numbered calls in the header, kFirstZombie, kSnapper and
    // the soldier loop in setupScene all rely on it, so a row can't be moved alone.
    static const std::array<KindFields, kKindCount> table = {{
        STICK_LEGION_SANDBOX_KIND(StickFootSoldier, noStickFootSoldier),
        STICK_LEGION_SANDBOX_KIND(StickSoldierHandGun, noStickHandGun),
        STICK_LEGION_SANDBOX_KIND(StickSoldierMachineGun, noStickMachineGun),
        STICK_LEGION_SANDBOX_KIND(StickSoldierRailGun, noStickRailGun),
        STICK_LEGION_SANDBOX_KIND(StickSoldierBazooka, noStickBazooka),
        STICK_LEGION_SANDBOX_KIND(ZombieFootSoldier, noZombieFootSoldier),
        STICK_LEGION_SANDBOX_KIND(ZombieTankSoldier, noZombieTankSoldier),
        STICK_LEGION_SANDBOX_KIND(ZombieHoodieSoldier, noZombieHoodieSoldier),
        STICK_LEGION_SANDBOX_KIND(ZombieFootSoldierWithWeapon, noZombieFootSoldierWeapon),
        STICK_LEGION_SANDBOX_KIND(ZombieBoss_Snapper, noZombieBossSnapper),
    }};
#undef STICK_LEGION_SANDBOX_KIND
    return table.at(kindIndex);
}

namespace {
// Index of the ZombieBoss_Snapper row in the table above; the two must move together.
constexpr std::size_t kSnapper = 9;
}

std::string_view SandboxSelectStageController::kindName(std::size_t kindIndex) { return fields(kindIndex).name; }

SandboxSelectStageController::SandboxSelectStageController() {
    for (std::size_t i = 0; i < kKindCount; ++i) {
        const std::string kind(kindName(i));
        // i is captured by value so that each operation keeps its own index after the loop: i = 1
        // registers "addUnit_StickSoldierHandGun", which adds kind 1.
        addOperation("addUnit_" + kind, [this, i] { addUnit(i); });
        addOperation("minusUnit_" + kind, [this, i] { minusUnit(i); });
    }
    addOperation("pressBackButton", [this] { pressBackButton(); });
    addOperation("toTitleScreen", [this] { toTitleScreen(); });
    addOperation("toGameScreen", [this] { toGameScreen(); });
}

std::optional<long long> SandboxSelectStageController::unpaidArmyPrice() const {
    long long price = 0;
    // The count is widened before multiplying, so the product is formed in long long. Twelve units
    // at 1 coin and one at 10 give 22.
    for (std::size_t i = 0; i < kKindCount; ++i) price += static_cast<long long>(unitCount(i)) * unitPriceOf(i);
    return price;
}

int SandboxSelectStageController::unitCount(std::size_t kindIndex) const { return this->*fields(kindIndex).count; }

int SandboxSelectStageController::unitPriceOf(std::size_t kindIndex) const {
    return this->*fields(kindIndex).unitPrice;
}

void SandboxSelectStageController::registerWithAdManager(FarrowAdMobMgr& manager) {
    manager.setSandboxSelectStageControllerGO(this);
}

void SandboxSelectStageController::Start() {
    bindButtons();
    connectToAdManager(GameType::Sandbox);
    // Both armies start empty, so Play stays hidden until addUnit finds a unit on each side.
    setShown(btnPlay, false);
    GameMgr& manager = GameMgr::Instance();
    // The stage-selection screen can set this flag to true; clearing it here keeps that choice out
    // of a sandbox battle.
    manager.tonberryStage = false;
    // Only the soldier counts: every zombie count is overwritten at departure.
    manager.resetNoSpecificUnits();
    setupScene();
}

// Belongs before the first addUnit: the two army lines are written as 0 rather than read from
// maxUnits and maxUnitsEnemy.
void SandboxSelectStageController::setupScene() {
    readBalances();
    setText(text_MaxUnits, PreparationNames::maxUnitsText(0));
    setText(text_MaxUnitsEnemy, PreparationNames::maxUnitsText(0));
    GameMgr& manager = GameMgr::Instance();
    for (std::size_t i = 0; i < kKindCount; ++i) {
        setText(this->*fields(i).textPrice, std::to_string(this->*fields(i).unitPrice));
        setText(this->*fields(i).textCount, std::to_string(this->*fields(i).count));
    }
    // Positions match kSoldierKinds. The foot soldier's slot is null because it has no row to
    // hide, and the loop tests for that before dereferencing.
    const std::array<ObjectRef*, 5> rows = {nullptr, &PlayerChar_2_StickSoldierHandGun,
                                            &PlayerChar_3_StickSoldierMachineGun, &PlayerChar_4_StickSoldierRailGun,
                                            &PlayerChar_5_StickSoldierBazooka};
    for (std::size_t i = 0; i < kSoldierKinds.size(); ++i) {
        if (rows[i] && !isSoldierUnlocked(manager, kSoldierKinds[i])) setShown(*rows[i], false);
    }
}

// Reads the fields as they stand, so callers must change the balance, count and total first. Only
// the army line of the changed side is rewritten.
void SandboxSelectStageController::showArmyLines(std::size_t kindIndex) {
    showCoinLine();
    setText(this->*fields(kindIndex).textCount, std::to_string(this->*fields(kindIndex).count));
    if (kindIndex < kFirstZombie) {
        setText(text_MaxUnits, PreparationNames::maxUnitsText(maxUnits));
    } else {
        setText(text_MaxUnitsEnemy, PreparationNames::maxUnitsText(maxUnitsEnemy));
    }
}

// Every check comes before the first change, so a refused unit leaves balance, count and total as
// they were.
void SandboxSelectStageController::addUnit(std::size_t kindIndex) {
    const KindFields& f = fields(kindIndex);
    // A reference, so the lines below check and raise the total of whichever side the kind belongs
    // to. Each side has its own limit.
    int& total = kindIndex < kFirstZombie ? maxUnits : maxUnitsEnemy;
    if (total >= Constants::MAX_UNITS) return;
    if (kindIndex == kSnapper && this->*f.count > 0) return;  // one Snapper at most
    // An exact balance is enough: 10 coins buy a 10-coin unit and leave 0.
    if (playerCoinsTemp < this->*f.unitPrice) return;
    playerCoinsTemp -= this->*f.unitPrice;
    this->*f.count += 1;
    total += 1;
    showArmyLines(kindIndex);
    // Either army may be the last to get its first unit, so both are tested after each purchase.
    if (maxUnits > 0 && maxUnitsEnemy > 0) setShown(btnPlay, true);
    checkBalanceRule();
}

// Refunds the same price field that addUnit charged, so adding and removing a unit restores the
// balance. The count check also keeps the side's total from going below zero, since each unit is
// counted in both.
void SandboxSelectStageController::minusUnit(std::size_t kindIndex) {
    const KindFields& f = fields(kindIndex);
    if (this->*f.count <= 0) return;
    int& total = kindIndex < kFirstZombie ? maxUnits : maxUnitsEnemy;
    playerCoinsTemp += this->*f.unitPrice;
    this->*f.count -= 1;
    total -= 1;
    showArmyLines(kindIndex);
    if (maxUnits <= 0 || maxUnitsEnemy <= 0) setShown(btnPlay, false);
    checkBalanceRule();
}

void SandboxSelectStageController::pressBackButton() {
    if (onGameScreen || onTitleScreen) return;
    onTitleScreen = true;
    toTitleScreen();
}

void SandboxSelectStageController::toTitleScreen() {
    setShown(viewTopElements, false);
    setShown(viewSelectChar, false);
    setShown(loadingText, true);
    loadNextScene(SharedNames::kTitleScene);
}

void SandboxSelectStageController::toGameScreen() {
    if (onGameScreen || onTitleScreen) return;
    // Set before anything else so that a second press during the 3.5 seconds of waiting can't
    // start another departure.
    onGameScreen = true;
    setShown(viewTopElements, false);
    setShown(viewSelectChar, false);
    GameMgr::Instance().gameSandboxMode = true;
    if (warpTemplate) {
        m_CurrentParticle =
            engine().instantiate(warpTemplate, transform().position(), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    engine().scheduler().run(_toGameScreenFinal(), engine::Segment::Update, &gameObject());
}

engine::Routine SandboxSelectStageController::_toGameScreenFinal() {
    co_await engine::waitForSeconds(0.5f);
    playOnSceneSource(soundWarp);
    setShown(loadingText, true);
    co_await engine::waitForSeconds(3.0f);

    GameMgr& manager = GameMgr::Instance();
    // addUnit has already taken each price off playerCoinsTemp, so it is the final balance: 100
    // coins less 30 units at 1 coin saves 70.
    manager.saveNo_PlayerCoins(playerCoinsTemp);  // both armies are paid in full
    manager.noPlayerUnits = maxUnits;
    manager.noEnemyUnits = maxUnitsEnemy;
    // Zero counts are copied too, which replaces whatever the manager held for kinds not chosen
    // this time.
    for (std::size_t i = 0; i < kKindCount; ++i) manager.*fields(i).managerCount = this->*fields(i).count;

    loadNextScene(SharedNames::kBattleScene);
    co_await engine::waitForOneFrame();
}

}  // namespace com::FarrowTK
