#pragma once
// The "1_BOSS" battle with an army of soldiers, on a fresh engine with an in-memory store, as
// the window sees it; the first frame has not run yet.

#include <memory>

#include "content/ContentCatalog.h"
#include "engine/core/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "state/GameMgr.h"
#include "state/SharedNames.h"

namespace window_test {

inline std::unique_ptr<engine::Engine> bossBattle(int foot, int hand, int machine, std::uint32_t seed = 7) {
    auto engine = std::make_unique<engine::Engine>(seed);
    engine->setPrefs(engine::KeyValueStore::openInMemory());
    content::registerGameContent(*engine);
    auto& manager = com::FarrowTK::GameMgr::Instance();
    engine->dontDestroyOnLoad(&manager.gameObject());
    manager.startGameMgr();
    manager.currStage = "1_BOSS";
    manager.noPlayerUnits = foot + hand + machine;
    manager.noStickFootSoldier = foot;
    manager.noStickHandGun = hand;
    manager.noStickMachineGun = machine;
    engine->loadSceneNow(std::string(com::FarrowTK::SharedNames::kBattleScene));
    return engine;
}

}  // namespace window_test
