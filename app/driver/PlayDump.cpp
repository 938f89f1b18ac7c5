/*
 * Gathers the present state of the game into one JSON text. playDumpJson asks the UI system for
 * what is visible, the engine for its scenes and focus, and the game manager for balances and
 * session fields, which sessionJson copies with gameTypeName naming the mode. Values that are not
 * available yet are written as null, so their keys stay present; only the figures key is left out,
 * when the caller passes none.
 */
#include "app/driver/PlayDump.h"

#include <utility>

#include "app/Json.h"
#include "engine/core/Engine.h"
#include "engine/ui/UIFocus.h"
#include "engine/ui/UISystem.h"
#include "frontend/LinkOpener.h"
#include "state/GameMgr.h"

namespace app {

namespace {

using com::FarrowTK::GameMgr;
using com::FarrowTK::GameType;

// The switch has no default label, so a compiler that checks enum switches can point out a new
// GameType without a name. The return after it covers values outside the enum.
const char* gameTypeName(GameType type) {
    switch (type) {
        case GameType::Game: return "Game";
        case GameType::PreGame: return "PreGame";
        case GameType::Training: return "Training";
        case GameType::Sandbox: return "Sandbox";
    }
    return "unknown";
}

// Keys repeat the field names, so renaming one changes what readers of the dump must look for.
Json sessionJson(const GameMgr& m) {
    Json json = Json::object();
    json["gameType"] = gameTypeName(m.gameType);
    json["gameFirstEntry"] = m.gameFirstEntry;
    json["gameSandboxModeUnlocked"] = m.gameSandboxModeUnlocked;
    json["gameSandboxMode"] = m.gameSandboxMode;
    json["gameSandboxModeSelectStage"] = m.gameSandboxModeSelectStage;
    json["gameTrainingModeSelectStage"] = m.gameTrainingModeSelectStage;
    json["onHold_Coins"] = m.onHold_Coins;
    json["currStage"] = m.currStage;
    json["tonberryStage"] = m.tonberryStage;
    json["noTonberryPreReqStages"] = m.noTonberryPreReqStages;
    json["noPlayerUnits"] = m.noPlayerUnits;
    json["noStickFootSoldier"] = m.noStickFootSoldier;
    json["noStickHandGun"] = m.noStickHandGun;
    json["noStickMachineGun"] = m.noStickMachineGun;
    json["noStickRailGun"] = m.noStickRailGun;
    json["noStickBazooka"] = m.noStickBazooka;
    json["noEnemyUnits"] = m.noEnemyUnits;
    json["noZombieFootSoldier"] = m.noZombieFootSoldier;
    json["noZombieTankSoldier"] = m.noZombieTankSoldier;
    json["noZombieHoodieSoldier"] = m.noZombieHoodieSoldier;
    json["noZombieFootSoldierWeapon"] = m.noZombieFootSoldierWeapon;
    json["noZombieDog"] = m.noZombieDog;
    json["noZombieDogGold"] = m.noZombieDogGold;
    json["noZombieHound"] = m.noZombieHound;
    json["noZombieHoundBlack"] = m.noZombieHoundBlack;
    json["noZombieBossSnapper"] = m.noZombieBossSnapper;
    json["noZombieBossWolf"] = m.noZombieBossWolf;
    json["noZombieBossCommoner"] = m.noZombieBossCommoner;
    json["gameFirstSpamVideo"] = m.gameFirstSpamVideo;
    json["gameNextSpamVideo"] = m.gameNextSpamVideo;
    // For the two pointers only whether they are set is written, not what they point to.
    json["abCommon"] = m.abCommon != nullptr;
    json["abStage1Enemies"] = m.abStage1Enemies != nullptr;
    return json;
}

}  // namespace

std::string playDumpJson(engine::Engine& engine, const std::string& figures) {
    auto& ui = engine.system<engine::UISystem>();
    // One lookup serves the whole dump, so coins, gems and session are either all filled or all
    // null.
    GameMgr* manager = GameMgr::instanceOrNull();

    // An array, so buttons that share a name are each listed.
    Json buttons = Json::array();
    for (const auto& entry : ui.visibleButtons()) {
        buttons.push_back(Json{{"name", entry.name},
                               {"operation", entry.operation},
                               {"argument", entry.argument},
                               {"interactable", entry.interactable}});
    }

    Json labels = Json::object();
    for (const auto& entry : ui.labels(engine::UISystem::Which::Visible)) {
        // Labels are keyed by name, so the first one wins: two labels named "Coins" showing 5 and
        // then 9 give "5".
        if (!labels.contains(entry.name)) labels[entry.name] = entry.text;
    }

    Json json = Json::object();
    json["scene"] = engine.activeSceneName();
    json["pendingScene"] = engine.pendingSceneName();
    json["coins"] = manager ? Json(manager->getNo_PlayerCoins()) : Json(nullptr);
    json["gems"] = manager ? Json(manager->getNo_PlayerGems()) : Json(nullptr);
    json["views"] = ui.visibleViews();
    json["buttons"] = std::move(buttons);
    // findSystem can return null, and an existing focus system may have no button focused; both
    // cases end as a null focus.
    const engine::UIFocus* focus = engine.findSystem<engine::UIFocus>();
    const engine::UIButton* focused = focus ? focus->focused() : nullptr;
    json["focus"] = focused ? Json(focused->name()) : Json(nullptr);
    json["labels"] = std::move(labels);
    json["session"] = manager ? sessionJson(*manager) : Json(nullptr);
    json["links"] = com::FarrowTK::LinkOpener::recorded();
    // The figures arrive as JSON text; parsing them nests a real array in the dump instead of a
    // quoted string.
    if (!figures.empty()) json["figures"] = Json::parse(figures);
    return jsonText(json);
}

}  // namespace app
