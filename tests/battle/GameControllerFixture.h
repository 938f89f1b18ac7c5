#pragma once
// A battle controller on a minimal scene: guide markers, the views and labels of the end
// sequence, two camera rigs, a mesh combiner and stand-in unit templates that only record the
// messages they receive. The session is written into the game manager before the first frame,
// whose first-frame notification starts the controller.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/BattleNames.h"
#include "battle/GameController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshCombiner.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIView.h"
#include "state/GameMgr.h"

namespace battle_test {

using com::FarrowTK::GameController;
using com::FarrowTK::GameMgr;

// Stands in for a unit: records what it is and the messages the controller sends it.
class StandInUnit : public engine::Component {
public:
    // The handlers are registered in the constructor, so messages count from the moment the
    // component is added. They capture this and write straight into the counters.
    explicit StandInUnit(std::string kindName) : kind(std::move(kindName)) {
        onMessage("TKPreStartEndEvent", [this] { ++preStartEnd; });
        onMessage("VictoryDance", [this] { ++victoryDance; });
    }
    // Holds the string given to standInTemplate, which units compares exactly.
    std::string kind;
    // Counters rather than flags, so a test can tell a message received twice from one received
    // once.
    int preStartEnd = 0;
    int victoryDance = 0;
};

// The function runs later, when a unit is made from the template, so it captures kind by value; a
// reference could outlive the caller's string.
inline engine::Template standInTemplate(const std::string& kind) {
    return {kind, [kind](engine::GameObject& root) {
                // units looks for this tag first; an object without it would not be found.
                root.setTag("AI");
                root.addComponent<StandInUnit>(kind);
                engine::GameObject* body = root.engine().createObject("Body", &root);
                body->addComponent<engine::SkinnedMeshRenderer>("StickFigure");
                // An inactive skinned mesh is not merged into the enemy mesh.
                engine::GameObject* spare = root.engine().createObject("SpareBody", &root);
                // The same mesh name as on Body, so only the active flag sets the two apart.
                spare->addComponent<engine::SkinnedMeshRenderer>("StickFigure");
                spare->setActive(false);
            }};
}

// Player guide markers at x = 10 - 2 (r - 1), from z = -5 to z = 5; enemy markers at x = -10 + 2 (r - 1).
inline float playerRowX(int row) { return 10.0f - 2.0f * static_cast<float>(row - 1); }
// Mirrors playerRowX. Rows count from 1 and approach the middle: row 1 is at -10 and row 5 at -2,
// facing the player's row 5 at 2, which leaves a gap of 4.
inline float enemyRowX(int row) { return -10.0f + 2.0f * static_cast<float>(row - 1); }
// Slots count from 0 and lie one unit apart: slot 0 is on the guide at z = -5 and slot 10 on the
// one at z = 5.
inline float slotZ(int slot) { return -5.0f + 1.0f * static_cast<float>(slot); }

// The defaults describe stage 1_1 with no units on either side, so a test names just the values it
// cares about. The fields starting with z are enemy counts.
struct Session {
    std::string stage = "1_1";
    int foot = 0, hand = 0, machine = 0, rail = 0, bazooka = 0;
    bool sandbox = false;
    bool tonberry = false;
    int zFoot = 0, zTank = 0, zHoodie = 0, zWeapon = 0, zSnapper = 0;
    int onHoldCoins = 0;
};

// One battle: its own engine (seeded), game manager and scene.
class BattleRig {
public:
    // The engine member is constructed before this body runs, so it already exists when the game
    // manager starts.
    explicit BattleRig(std::uint32_t seed = 7) : engine(seed) { GameMgr::Instance().startGameMgr(); }
    // Quits while the engine member is still alive; the member itself is destroyed after this
    // body.
    ~BattleRig() { engine.quit(); }
    // A copy would keep a controller pointer into the other rig's engine.
    BattleRig(const BattleRig&) = delete;
    BattleRig& operator=(const BattleRig&) = delete;

    engine::Engine engine;
    // Null until build has run.
    GameController* controller = nullptr;

    GameMgr& mgr() { return GameMgr::Instance(); }

    // Creates an object with a single component of type T and returns a reference to the
    // component, not the object. The active flag is set last, once the component is in place.
    template <class T>
    engine::Ref<T> element(const std::string& name, engine::GameObject* parent, bool active = true) {
        engine::GameObject* object = engine.createObject(name, parent);
        T* component = object->addComponent<T>();
        object->setActive(active);
        return engine::Ref<T>(component);
    }

    // Writes the session, builds the scene; the next frame starts the controller.
    GameController& build(const Session& s) {
        GameMgr& m = mgr();
        m.currStage = s.stage;
        m.noStickFootSoldier = s.foot;
        m.noStickHandGun = s.hand;
        m.noStickMachineGun = s.machine;
        m.noStickRailGun = s.rail;
        m.noStickBazooka = s.bazooka;
        // Summed from the same counts as above, so the total cannot disagree with them: foot = 6
        // and hand = 3 give 9.
        m.noPlayerUnits = s.foot + s.hand + s.machine + s.rail + s.bazooka;
        m.gameSandboxMode = s.sandbox;
        m.tonberryStage = s.tonberry;
        m.noZombieFootSoldier = s.zFoot;
        m.noZombieTankSoldier = s.zTank;
        m.noZombieHoodieSoldier = s.zHoodie;
        m.noZombieFootSoldierWeapon = s.zWeapon;
        m.noZombieBossSnapper = s.zSnapper;
        // The tonberry flag adds nothing to this total.
        m.noEnemyUnits = s.zFoot + s.zTank + s.zHoodie + s.zWeapon + s.zSnapper;
        m.onHold_Coins = s.onHoldCoins;

        engine::GameObject* root = engine.createObject("GameController");
        root->setTag("GameController");
        GameController* c = root->addComponent<GameController>();
        // Two guides mark the ends of each row, at index 2r - 2 + end: row 1 has 0 and 1, row 5
        // has 8 and 9. Even indices are at z = -5, odd ones at z = 5, for both sides alike.
        for (int r = 1; r <= 5; ++r) {
            for (int end = 0; end < 2; ++end) {
                const float z = end == 0 ? -5.0f : 5.0f;
                const auto i = static_cast<std::size_t>(2 * r - 2 + end);
                engine::GameObject* p = engine.createObject("GuidePlayer" + std::to_string(i));
                p->transform().setPosition({playerRowX(r), 0.0f, z});
                c->spawnGuidesPlayer[i] = p;
                engine::GameObject* e = engine.createObject("GuideEnemy" + std::to_string(i));
                e->transform().setPosition({enemyRowX(r), 0.0f, z});
                c->spawnGuidesEnemy[i] = e;
            }
        }
        c->mainCameraGrp = engine.createObject("mainCameraGrp");
        c->victoryCameraGrp = engine.createObject("victoryCameraGrp");
        // Starts off while the main camera group stays on, so a switch between them can be seen.
        c->victoryCameraGrp->setActive(false);
        c->enemyMeshCombiner = engine::Ref<engine::MeshCombiner>(
            engine.createObject("EnemyMeshCombiner")->addComponent<engine::MeshCombiner>());
        c->sceneSoundSource = engine::Ref<engine::AudioSource>(root->addComponent<engine::AudioSource>());
        // Each clip gets nothing but a name, enough to tell which one was used. It is filled in
        // while still mutable, then handed out as const.
        const auto clip = [](const char* name) {
            auto made = std::make_shared<engine::AudioClip>();
            made->name = name;
            return std::shared_ptr<const engine::AudioClip>(made);
        };
        c->soundReady = clip("ready");
        c->soundStart = clip("start");
        c->soundVictory = clip("victory");
        c->soundStars = clip("stars");
        c->soundBuy = clip("buy");

        c->text_PlayerCoins = element<engine::UILabel>("text_PlayerCoins", root);
        c->text_PlayerGems = element<engine::UILabel>("text_PlayerGems", root);
        c->viewGameStart = element<engine::UIView>("viewGameStart", root, false);

        // The view itself starts inactive, while the elements created under it keep their own flag
        // on, apart from the stars.
        c->viewStageCompleteSuccess = element<engine::UIView>("viewStageCompleteSuccess", root, false);
        engine::GameObject* success = &c->viewStageCompleteSuccess->gameObject();
        c->backFadeStageCompleteSuccess = element<engine::UIImage>("backFadeStageCompleteSuccess", success);
        c->popupPanelStageCompleteSuccess = engine.createObject("popupPanelStageCompleteSuccess", success);
        for (std::size_t i = 0; i < 3; ++i) {
            c->starsStageCompleteSuccess[i] =
                engine.createObject("Star" + std::to_string(i + 1), c->popupPanelStageCompleteSuccess.get());
            c->starsStageCompleteSuccess[i]->setActive(false);
        }
        c->txt_GameCoins = element<engine::UILabel>("txt_GameCoins", success);
        c->btnSelectStage = element<engine::UIButton>("btnSelectStage", success);
        c->btnHome = element<engine::UIButton>("btnHome", success);
        c->viewUnlockedNewUnit = element<engine::UIView>("viewUnlockedNewUnit", root, false);
        c->img_NewUnit = element<engine::UIImage>("img_NewUnit", &c->viewUnlockedNewUnit->gameObject());
        c->text_NewUnit = element<engine::UILabel>("text_NewUnit", &c->viewUnlockedNewUnit->gameObject());
        c->unitHandGun = "unit_handgun";
        c->unitMachineGun = "unit_machinegun";
        c->viewDoubleCoins = element<engine::UIView>("viewDoubleCoins", root, false);
        c->text_DoubleCoins = element<engine::UILabel>("text_DoubleCoins", &c->viewDoubleCoins->gameObject());

        c->viewStageCompleteFail = element<engine::UIView>("viewStageCompleteFail", root, false);
        engine::GameObject* fail = &c->viewStageCompleteFail->gameObject();
        c->backFadeStageCompleteFail = element<engine::UIImage>("backFadeStageCompleteFail", fail);
        c->popupPanelStageCompleteFail = engine.createObject("popupPanelStageCompleteFail", fail);
        c->txt_GameCoinsFail = element<engine::UILabel>("txt_GameCoinsFail", fail);
        c->btnSelectStageFail = element<engine::UIButton>("btnSelectStageFail", fail);
        c->btnHomeFail = element<engine::UIButton>("btnHomeFail", fail);
        c->viewHalfCoins = element<engine::UIView>("viewHalfCoins", root, false);
        c->text_HalfCoins = element<engine::UILabel>("text_HalfCoins", &c->viewHalfCoins->gameObject());

        c->viewStageCompleteSandbox = element<engine::UIView>("viewStageCompleteSandbox", root, false);
        engine::GameObject* sandbox = &c->viewStageCompleteSandbox->gameObject();
        c->backFadeStageCompleteSandbox = element<engine::UIImage>("backFadeStageCompleteSandbox", sandbox);
        c->popupPanelStageCompleteSandbox = engine.createObject("popupPanelStageCompleteSandbox", sandbox);
        // Placed under the popup panel, whereas the coin labels of the success and fail screens
        // sit directly under their views.
        c->text_SandboxWinner = element<engine::UILabel>("text_SandboxWinner", c->popupPanelStageCompleteSandbox.get());

        // These strings are what units matches, and some differ from the field names: the enemy
        // with a weapon is "ZombieFootSoldierWeapon" and the boss "ZombieBossSnapper".
        c->templatePlayer_1_StickFootSoldier = standInTemplate("StickFootSoldier");
        c->templatePlayer_2_StickHandGun = standInTemplate("StickHandGun");
        c->templatePlayer_3_StickMachineGun = standInTemplate("StickMachineGun");
        c->templatePlayer_4_StickRailGun = standInTemplate("StickRailGun");
        c->templatePlayer_5_StickBazooka = standInTemplate("StickBazooka");
        c->templateEnemy_1_ZombieFootSoldier = standInTemplate("ZombieFootSoldier");
        c->templateEnemy_2_ZombieTankSoldier = standInTemplate("ZombieTankSoldier");
        c->templateEnemy_3_ZombieHoodieSoldier = standInTemplate("ZombieHoodieSoldier");
        c->templateEnemy_4_ZombieFootSoldierWithWeapon = standInTemplate("ZombieFootSoldierWeapon");
        c->templateEnemyBoss_1_ZombieSnapper = standInTemplate("ZombieBossSnapper");
        c->templateEnemy_99_ZombieTonberry = standInTemplate("ZombieTonberry");
        controller = c;
        return *c;
    }

    // Units of that kind name, in creation order.
    std::vector<engine::GameObject*> units(const std::string& kind = {}) {
        std::vector<engine::GameObject*> found;
        for (auto* object : engine.findGameObjectsWithTag("AI")) {
            auto* unit = object->getComponent<StandInUnit>();
            // Tagged objects without a StandInUnit are skipped. An empty kind returns the units of
            // both sides.
            if (unit && (kind.empty() || unit->kind == kind)) found.push_back(object);
        }
        return found;
    }

    // Runs frames until the countdown has ended (at most the given seconds).
    void runCountdown(float seconds = 10.0f) {
        // gameStart stays true during the countdown. Seconds become a frame limit at 60 a second,
        // so the default allows 600 frames. The outcome is not checked here, unlike in runUntil
        // below.
        engine.runUntil([this] { return !controller->gameStart; }, static_cast<std::int64_t>(seconds * 60.0f));
    }

    // Runs frames until the condition holds; fails the test when it does not within the seconds.
    void runUntil(const std::function<bool()>& condition, float seconds, const char* what) {
        // The cast drops part frames: 0.5 seconds allow 30 frames, 0.01 seconds none. EXPECT lets
        // the test carry on after a timeout, with what naming the missed condition.
        EXPECT_TRUE(engine.runUntil(condition, static_cast<std::int64_t>(seconds * 60.0f))) << what;
    }
};

}  // namespace battle_test
