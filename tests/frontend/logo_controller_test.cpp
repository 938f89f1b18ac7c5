// The boot scene: the advertising manager first, then the game manager, both bundles stored in
// order, and only then the title; missing or damaged bundles do not stop the boot.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/ContentBundle.h"
#include "engine/core/GameObject.h"
#include "state/SharedNames.h"
#include "frontend/LogoController.h"
#include "services/FarrowAdMobMgr.h"
#include "services/LocalAdNetwork.h"
#include "state/GameMgr.h"
#include "FrontendFixture.h"

using com::FarrowTK::FarrowAdMobMgr;
using com::FarrowTK::GameMgr;
namespace names = com::FarrowTK::SharedNames;
namespace fs = std::filesystem;

namespace {

// Runs the boot scene with the shipped data folder or a prepared one and checks what exists by the
// time the title opens. bootToTitle() registers a scene callback before it loads the boot scene,
// then steps until the title is active or the frame limit is reached. BootTrace carries what that
// callback saw. The game manager is reached through a static accessor, while the advertising
// manager is looked up in the engine.
struct BootTrace {
    std::int64_t titleFrame = -1;
    bool bundlesAtTitle = false;  // both handles were stored when the title was built
};

// Runs the boot to the title (at most `frames`), noting what the game manager held when the
// title was built.
BootTrace bootToTitle(engine::Engine& engine, int frames = 30) {
    BootTrace trace;
    engine.onSceneLoaded([&](const std::string& scene) {
        // The callback also runs for the boot scene, which must not be taken for the title.
        if (scene != names::kTitleScene) return;
        trace.titleFrame = engine.time().frameCount();
        // The accessor may return null, in which case the trace records false instead of reading
        // through it.
        const GameMgr* manager = GameMgr::instanceOrNull();
        trace.bundlesAtTitle = manager && manager->abCommon && manager->abStage1Enemies;
    });
    engine.loadSceneNow(std::string(names::kBootScene));
    // If the limit runs out first, titleFrame keeps its -1.
    for (int i = 0; i < frames && engine.activeSceneName() != names::kTitleScene; ++i) engine.step();
    return trace;
}

}  // namespace

TEST(LogoController, TheAdvertisingManagerIsInitialisedWhenTheBootSceneIsMadeBeforeTheGameManager) {
    auto engine = frontend_test::makeGameEngine(nullptr);
    // No frame is stepped in this test, so everything checked below happened while the scene was
    // being built.
    engine->loadSceneNow(std::string(names::kBootScene));
    FarrowAdMobMgr* ads = FarrowAdMobMgr::find(*engine);
    ASSERT_NE(ads, nullptr);
    EXPECT_TRUE(ads->rewardedAd) << "init() requested the first advert";
    auto& network = engine->system<engine::LocalAdNetwork>();
    EXPECT_EQ(network.consent(FarrowAdMobMgr::kSecondPartnerNetwork, FarrowAdMobMgr::kGdprConsent), true);

    GameMgr* manager = GameMgr::instanceOrNull();
    ASSERT_NE(manager, nullptr) << "the boot scene's first-frame step runs as it is built";
    EXPECT_NE(manager->getFarrowTKcrypto(), nullptr) << "started: cipher object made";
    EXPECT_FALSE(manager->abCommon) << "bundles load asynchronously";
    engine->quit();
}

TEST(LogoController, BothBundlesAreStoredBeforeTheTitleOpensAndTheServicesSurvive) {
    auto engine = frontend_test::makeGameEngine(nullptr);
    const BootTrace trace = bootToTitle(*engine);
    ASSERT_EQ(engine->activeSceneName(), names::kTitleScene);
    // Noted as the title was built. Looking at the manager only now would not show whether the
    // title had opened too early.
    EXPECT_TRUE(trace.bundlesAtTitle);
    // The first-frame step, as the boot scene is built, starts the common load; frame 1 stores it
    // and starts the stage-1 load; frame 2 stores that and asks for the title, which replaces the
    // boot scene at the end of frame 2.
    EXPECT_EQ(trace.titleFrame, 2);

    GameMgr* manager = GameMgr::instanceOrNull();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->abCommon->name(), "common");
    EXPECT_EQ(manager->abStage1Enemies->name(), "stage1_enemies");
    // Looks inside the bundle, since a matching name alone would not prove that its models are
    // there.
    for (const char* model :
         {"TZ_M_Civ_01", "TZ_Police_05", "TZ_F_Civ_14", "TZ_M_Civ_04", "zombie_snapper_baked_animations"}) {
        EXPECT_TRUE(manager->abStage1Enemies->contains(model)) << model;
    }
    EXPECT_NE(FarrowAdMobMgr::find(*engine), nullptr) << "the advertising manager's object outlives the boot scene";
    EXPECT_EQ(engine->find("LogoController"), nullptr) << "the boot scene is gone";
    engine->quit();
}

TEST(LogoController, BundlesThatCannotBeLoadedLeaveEmptyHandlesAndTheTitleStillOpens) {
    frontend_test::TempFolder folder;
    // The same folders as in the shipped data, because the controller builds its paths from them.
    const fs::path android = folder.path() / "AssetBundles" / "Android";
    fs::create_directories(android);
    // Only the stage bundle is copied, so the common one is missing unless a row writes it.
    fs::copy_file(frontend_test::shippedDataFolder() / "AssetBundles" / "Android" / "stage1_enemies",
                  android / "stage1_enemies");
    std::string damaged = engine::ContentBundle::serialize("common", {{"A", "model", "x=1\n"}});
    // One byte is changed after serialising, so the file exists and can be read but does not load
    // as a bundle.
    damaged[5] = '?';

    struct Case {
        const char* what;
        fs::path dataFolder;
        bool writeDamagedCommon;
        bool commonLoaded, stageLoaded;
    };
    // The first row fails both loads. The other two fail only the common bundle and expect the
    // stage bundle all the same, which shows that the first failure does not stop the second load.
    for (const Case& c : {Case{"no data folder", folder.path() / "nowhere", false, false, false},
                          Case{"damaged common bundle", folder.path(), true, false, true},
                          Case{"missing common bundle", folder.path(), false, false, true}}) {
        SCOPED_TRACE(c.what);
        // The rows share one folder, so the damaged file of the second row must be gone before the
        // third. Removing a file that is not there is no error.
        fs::remove(android / "common");
        if (c.writeDamagedCommon) std::ofstream(android / "common", std::ios::binary) << damaged;
        auto engine = frontend_test::makeGameEngine(nullptr, c.dataFolder);
        bootToTitle(*engine);
        EXPECT_EQ(engine->activeSceneName(), names::kTitleScene);
        GameMgr* manager = GameMgr::instanceOrNull();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->abCommon != nullptr, c.commonLoaded);
        EXPECT_EQ(manager->abStage1Enemies != nullptr, c.stageLoaded);
        engine->quit();
    }
}

TEST(LogoController, TheBundlePathsFollowTheDataFolder) {
    // The folder need not exist, since only the path strings are compared.
    auto engine = frontend_test::makeGameEngine(nullptr, "/opt/stick-legion/data");
    engine->loadSceneNow(std::string(names::kBootScene));
    // A single step: in a normal boot the title replaces this scene at the end of frame 2, and the
    // controller would be gone with it.
    engine->step();
    auto* controller = engine->find("LogoController")->getComponent<com::FarrowTK::LogoController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->abCommon, "/opt/stick-legion/data/AssetBundles/Android/common");
    EXPECT_EQ(controller->abStage1Enemies, "/opt/stick-legion/data/AssetBundles/Android/stage1_enemies");
    engine->quit();
}
