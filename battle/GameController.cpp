// The battle controller's scene start, its loss counters and the decision of the outcome.

#include "battle/GameController.h"

#include <string>

#include "battle/BattleNames.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UILabel.h"
#include "services/FarrowAdMobMgr.h"
#include "state/GameMgr.h"
#include "state/SharedNames.h"

namespace com::FarrowTK {

GameController::GameController()
    : PLAYER_INIT_DIR(engine::yawDegrees(-90.0f)), ENEMY_INIT_DIR(engine::yawDegrees(90.0f)) {
    addOperation("hideViewUnlockedNewUnit", [this] { hideViewUnlockedNewUnit(); });
    addOfferOperations();
}

GameController::~GameController() = default;

void GameController::Start() {
    bindButtons();
    GameMgr& manager = GameMgr::Instance();
    manager.gameType = GameType::Game;
    sandboxMode = manager.gameSandboxMode;

    admobAdObject = engine().find(std::string(SharedNames::kAdManagerObject));
    registerWithAdManager();

    engine().time().setTimeScale(0.0f);

    if (auto* label = text_PlayerCoins.get()) label->text = std::to_string(manager.getNo_PlayerCoins());
    if (auto* label = text_PlayerGems.get()) label->text = std::to_string(manager.getNo_PlayerGems());

    // The slot lists have to be filled first, since the set-up below places units by taking slots
    // out of them.
    populateInitSpawnPositions();
    if (sandboxMode) {
        setupSceneSandbox();
    } else {
        setupScene();
    }

    engine::Scheduler& scheduler = engine().scheduler();
    scheduler.run(GameMgr::_EmulateUpdate([this] { _MyUpdate(); }, this), engine::Segment::Update, &gameObject());
    scheduler.run(GameMgr::_EmulateUpdate([this] { _MyLateUpdate(); }, this), engine::Segment::LateUpdate,
                  &gameObject());
}

void GameController::registerWithAdManager() {
    // Without the manager's object the battle runs without adverts: the video sections of the
    // offers keep their scene state and the video buttons do nothing.
    FarrowAdMobMgr* ads = FarrowAdMobMgr::find(engine());
    if (!ads) return;
    ads->setGameControllerGO(this);
    if (!ads->getRewardedAdLoaded()) ads->RequestRewardedAd();
}

// Losses stop counting once the battle is decided. That keeps noPlayerUnits as it stood at the
// decision, and the star award later compares it with noPlayerUnitsInit.
void GameController::minusPlayerUnits(int inVal) {
    if (gameCompleted) return;
    noPlayerUnits -= inVal;
    // Tests for zero or below, so a loss larger than the count still ends the battle: 1 left minus
    // 2 gives -1.
    if (noPlayerUnits <= 0) {
        gameWon = false;
        gameOver();
    }
}

void GameController::minusEnemyUnits(int inVal) {
    if (gameCompleted) return;
    noEnemyUnits -= inVal;
    if (noEnemyUnits <= 0) {
        // Set before the call because gameOver() picks the end sequence from gameWon.
        gameWon = true;
        gameOver();
    }
}

void GameController::gameOver() {
    if (gameCompleted) return;
    // From here both loss counters return early, so a unit dying during the celebration can't turn
    // the result or start a second end sequence.
    gameCompleted = true;

    GameMgr& manager = GameMgr::Instance();
    const bool sandboxStage = currStage == BattleNames::kSandboxStage;
    // A finished campaign battle counts towards the Tonberry whether won or lost, and a Tonberry
    // battle starts the count again from 0. Sandbox battles leave it alone.
    if (!sandboxStage) {
        if (manager.tonberryStage) {
            manager.noTonberryPreReqStages = 0;
        } else {
            manager.noTonberryPreReqStages += 1;
        }
    }

    // A sandbox victory takes the celebration path too and branches off to the sandbox result
    // afterwards. A sandbox defeat goes straight to that result.
    if (gameWon) {
        startStageCompleteSuccess();
    } else if (!sandboxStage) {
        showStageCompleteFail();
    } else {
        runRealtime(_showStageCompleteSandbox());
    }
}

engine::AudioSource* GameController::getSceneSoundSource() const { return sceneSoundSource.get(); }

void GameController::runRealtime(engine::Routine routine) {
    engine().scheduler().run(std::move(routine), engine::Segment::RealtimeUpdate, &gameObject());
}

void GameController::broadcastToUnits(const std::string& message) {
    // The list holds plain pointers that own nothing, so it is looked up afresh for each broadcast
    // and must not be relied on later, when units may be gone.
    allUnits = engine().findGameObjectsWithTag(std::string(BattleNames::kUnitTag));
    for (engine::GameObject* unit : allUnits) unit->sendMessage(message);
}

void GameController::playOnSceneSource(const SoundClip& clip) {
    engine::AudioSource* source = sceneSoundSource.get();
    // A missing source or an unset clip means silence, so callers need no check of their own.
    if (source && clip) source->playOneShot(clip);
}

}  // namespace com::FarrowTK
