#include "app/driver/PlayDump.h"

#include <set>
#include <vector>

#include "app/Json.h"
#include "engine/core/Engine.h"
#include "engine/ui/UISystem.h"
#include "frontend/LinkOpener.h"
#include "state/GameMgr.h"

namespace app {

namespace {

using com::FarrowTK::GameMgr;
using com::FarrowTK::GameType;

std::string jsonArray(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
    return out + "]";
}

const char* gameTypeName(GameType type) {
    switch (type) {
        case GameType::Game: return "Game";
        case GameType::PreGame: return "PreGame";
        case GameType::Training: return "Training";
        case GameType::Sandbox: return "Sandbox";
    }
    return "unknown";
}

std::string sessionJson(const GameMgr& m) {
    JsonObject json;
    json.add("gameType", gameTypeName(m.gameType))
        .add("gameFirstEntry", m.gameFirstEntry)
        .add("gameSandboxModeUnlocked", m.gameSandboxModeUnlocked)
        .add("gameSandboxMode", m.gameSandboxMode)
        .add("gameSandboxModeSelectStage", m.gameSandboxModeSelectStage)
        .add("gameTrainingModeSelectStage", m.gameTrainingModeSelectStage)
        .add("onHold_Coins", m.onHold_Coins)
        .add("currStage", m.currStage)
        .add("tonberryStage", m.tonberryStage)
        .add("noTonberryPreReqStages", m.noTonberryPreReqStages)
        .add("noPlayerUnits", m.noPlayerUnits)
        .add("noStickFootSoldier", m.noStickFootSoldier)
        .add("noStickHandGun", m.noStickHandGun)
        .add("noStickMachineGun", m.noStickMachineGun)
        .add("noStickRailGun", m.noStickRailGun)
        .add("noStickBazooka", m.noStickBazooka)
        .add("noEnemyUnits", m.noEnemyUnits)
        .add("noZombieFootSoldier", m.noZombieFootSoldier)
        .add("noZombieTankSoldier", m.noZombieTankSoldier)
        .add("noZombieHoodieSoldier", m.noZombieHoodieSoldier)
        .add("noZombieFootSoldierWeapon", m.noZombieFootSoldierWeapon)
        .add("noZombieDog", m.noZombieDog)
        .add("noZombieDogGold", m.noZombieDogGold)
        .add("noZombieHound", m.noZombieHound)
        .add("noZombieHoundBlack", m.noZombieHoundBlack)
        .add("noZombieBossSnapper", m.noZombieBossSnapper)
        .add("noZombieBossWolf", m.noZombieBossWolf)
        .add("noZombieBossCommoner", m.noZombieBossCommoner)
        .add("gameFirstSpamVideo", m.gameFirstSpamVideo)
        .add("gameNextSpamVideo", m.gameNextSpamVideo)
        .add("abCommon", m.abCommon != nullptr)
        .add("abStage1Enemies", m.abStage1Enemies != nullptr);
    return json.str();
}

}  // namespace

std::string playDumpJson(engine::Engine& engine) {
    auto& ui = engine.system<engine::UISystem>();
    GameMgr* manager = GameMgr::instanceOrNull();

    std::vector<std::string> views;
    for (const std::string& name : ui.visibleViews()) views.push_back(jsonQuote(name));

    std::vector<std::string> buttons;
    for (const auto& entry : ui.visibleButtons()) {
        JsonObject button;
        button.add("name", entry.name)
            .add("operation", entry.operation)
            .add("argument", entry.argument)
            .add("interactable", entry.interactable);
        buttons.push_back(button.str());
    }

    JsonObject labels;
    std::set<std::string> named;
    for (const auto& entry : ui.labels(engine::UISystem::Which::Visible)) {
        if (named.insert(entry.name).second) labels.add(entry.name, entry.text);
    }

    std::vector<std::string> links;
    for (const std::string& link : com::FarrowTK::LinkOpener::recorded()) links.push_back(jsonQuote(link));

    JsonObject json;
    json.add("scene", engine.activeSceneName()).add("pendingScene", engine.pendingSceneName());
    if (manager) {
        json.add("coins", manager->getNo_PlayerCoins()).add("gems", manager->getNo_PlayerGems());
    } else {
        json.addNull("coins").addNull("gems");
    }
    json.addRaw("views", jsonArray(views)).addRaw("buttons", jsonArray(buttons)).addRaw("labels", labels.str());
    if (manager) {
        json.addRaw("session", sessionJson(*manager));
    } else {
        json.addNull("session");
    }
    json.addRaw("links", jsonArray(links));
    return json.str();
}

}  // namespace app
