#pragma once
// Battles as the window sees them, on a fresh engine with an in-memory store; the first frame
// has not run yet.

#include <memory>
#include <string>

#include "content/ContentCatalog.h"
#include "engine/core/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "state/GameMgr.h"
#include "state/SharedNames.h"

namespace window_test {

// A battle on any first-world stage with an army of foot soldiers, gunners and bazookas.
struct Army {
    int foot = 0, hand = 0, machine = 0, bazooka = 0;
};

inline std::unique_ptr<engine::Engine> stageBattle(const std::string& stage, Army army, std::uint32_t seed = 7) {
    auto engine = std::make_unique<engine::Engine>(seed);
    engine->setPrefs(engine::KeyValueStore::openInMemory());
    content::registerGameContent(*engine);
    auto& manager = com::FarrowTK::GameMgr::Instance();
    engine->dontDestroyOnLoad(&manager.gameObject());
    manager.startGameMgr();
    manager.currStage = stage;
    manager.noPlayerUnits = army.foot + army.hand + army.machine + army.bazooka;
    manager.noStickFootSoldier = army.foot;
    manager.noStickHandGun = army.hand;
    manager.noStickMachineGun = army.machine;
    manager.noStickRailGun = 0;
    manager.noStickBazooka = army.bazooka;
    engine->loadSceneNow(std::string(com::FarrowTK::SharedNames::kBattleScene));
    return engine;
}

inline std::unique_ptr<engine::Engine> bossBattle(int foot, int hand, int machine, std::uint32_t seed = 7) {
    return stageBattle("1_BOSS", Army{foot, hand, machine, 0}, seed);
}

}  // namespace window_test
