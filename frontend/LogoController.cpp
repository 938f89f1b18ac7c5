/*
 * Brings up the long-lived managers, loads two content bundles one after the other and then moves
 * on to the next scene. Awake readies the adverts, Start builds the bundle paths and starts the
 * game manager, and a routine does the loading across frames. The bundles are handed to the game
 * manager, which is kept across scene changes.
 */
#include "frontend/LogoController.h"

#include "engine/content/ContentLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UISceneLoader.h"
#include "frontend/FrontendNames.h"
#include "services/FarrowAdMobMgr.h"
#include "state/GameMgr.h"

namespace com::FarrowTK {

void LogoController::Awake() {
    // The advertising manager comes up before the game manager exists.
    if (engine::GameObject* object = admobAdMgrObject.get()) {
        if (auto* manager = object->getComponent<FarrowAdMobMgr>()) manager->init();
    }
}

void LogoController::Start() {
    const std::string dataFolder = engine().system<engine::ContentLoader>().dataFolder().string();
    // Both paths must be set before the routine is scheduled below, as it reads them from these
    // fields.
    abCommon = dataFolder + std::string(FrontendNames::kCommonBundlePath);
    abStage1Enemies = dataFolder + std::string(FrontendNames::kStage1EnemiesBundlePath);

    GameMgr& manager = GameMgr::Instance();
    // The manager and the advert object must outlast this scene, which the routine replaces at its
    // end.
    engine().dontDestroyOnLoad(&manager.gameObject());
    manager.startGameMgr();
    if (engine::GameObject* object = admobAdMgrObject.get()) engine().dontDestroyOnLoad(object);

    engine().scheduler().run(_abLoadCore(), engine::Segment::Update, &gameObject());
}

void LogoController::OnApplicationQuit() { admobAdMgrObject.reset(); }

engine::Routine LogoController::_abLoadCore() {
    auto& loader = engine().system<engine::ContentLoader>();

    auto commonRequest = loader.loadAsync(abCommon);
    // Plain pointers in the waits (the requests live in this frame): see ContentLoader.h.
    engine::BundleRequest* common = commonRequest.get();
    co_await engine::waitUntilTrue([common] { return common->isDone(); });
    GameMgr::Instance().setABCommon(commonRequest->bundle());  // none when the file failed to load

    // Requested only once the first bundle has been handed over, so the two loads never overlap.
    auto stageRequest = loader.loadAsync(abStage1Enemies);
    engine::BundleRequest* stage = stageRequest.get();
    co_await engine::waitUntilTrue([stage] { return stage->isDone(); });
    GameMgr::Instance().setABStage1Enemies(stageRequest->bundle());
    // Lets go of both requests before the scene change; otherwise this frame would hold them until
    // the routine ends.
    commonRequest.reset();
    stageRequest.reset();

    const engine::RoutineHandle toTitle =
        engine().scheduler().run(_toTitleScreenTrue(), engine::Segment::Update, &gameObject());
    co_await engine::waitUntilDone(toTitle);
}

engine::Routine LogoController::_toTitleScreenTrue() {
    // With no loader the routine still waits its frame and ends, and no scene is requested.
    if (engine::UISceneLoader* loader = currSceneLoader.get()) loader->loadScene();
    co_await engine::waitForOneFrame();
}

}  // namespace com::FarrowTK
