/*
 * Gathers the game's registrations into one call on one engine: the unit resources first, then
 * seven scenes, each through its own register function, so a new scene needs a line here too.
 */
#include "content/ContentCatalog.h"

#include "content/BattleScene.h"
#include "content/BootScene.h"
#include "content/LoadingScene.h"
#include "content/SandboxScene.h"
#include "content/SelectStageScene.h"
#include "content/TitleScene.h"
#include "content/TrainingScene.h"
#include "content/WeaponTemplates.h"
#include "engine/core/Engine.h"

namespace content {

void registerGameContent(engine::Engine& engine) {
    registerUnitResources(engine);
    registerBattleScene(engine);
    registerBootScene(engine);
    registerLoadingScene(engine);
    registerTitleScene(engine);
    registerSelectStageScene(engine);
    registerTrainingScene(engine);
    registerSandboxScene(engine);
}

}  // namespace content
