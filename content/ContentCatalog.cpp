#include "content/ContentCatalog.h"

#include "content/BattleScene.h"
#include "content/WeaponTemplates.h"
#include "engine/core/Engine.h"

namespace content {

void registerGameContent(engine::Engine& engine) {
    registerUnitResources(engine);
    registerBattleScene(engine);
}

}  // namespace content
