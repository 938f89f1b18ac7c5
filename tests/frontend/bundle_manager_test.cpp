// The bundle cache: records by address, the duplicate-key error, unloading, and downloads from a
// local address, from the network (which fails) and of an address already recorded.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/content/ContentBundle.h"
#include "engine/content/ContentLoader.h"
#include "frontend/BundleManager.h"
#include "FrontendFixture.h"

using com::FarrowTK::BundleManager;

namespace {

// Exercises the static bundle cache, first by adding and unloading records directly, then through
// the download routine run by an engine's scheduler. The helper serialises a one-model bundle and
// parses it again, so these tests need no shipped bundle. The table of records is shared by the
// whole process, so the fixture empties it around each test. The download tests start the routine,
// step the engine until its handle stops running and then look at the table.
std::shared_ptr<engine::ContentBundle> smallBundle(const std::string& name) {
    return engine::ContentBundle::parse(engine::ContentBundle::serialize(name, {{"Model", "model", "height=1\n"}}));
}

class BundleManagerTest : public ::testing::Test {
protected:
    // Cleared before as well as after, since a record left by other tests in the process could
    // make addBundle() throw.
    void SetUp() override { BundleManager::dictBundleRefs.clear(); }
    void TearDown() override { BundleManager::dictBundleRefs.clear(); }
};

}  // namespace

TEST_F(BundleManagerTest, RecordsBundlesByAddressAndRefusesAnAddressTwice) {
    const auto bundle = smallBundle("one");
    EXPECT_FALSE(BundleManager::isDownloadedBundle("file:///one"));
    EXPECT_EQ(BundleManager::getBundle("file:///one"), nullptr);

    BundleManager::addBundle(bundle, "file:///one");
    EXPECT_TRUE(BundleManager::isDownloadedBundle("file:///one"));
    EXPECT_EQ(BundleManager::getBundle("file:///one"), bundle);
    EXPECT_EQ(BundleManager::dictBundleRefs.at("file:///one").url, "file:///one");
    // A different bundle is offered, so the check that follows can tell a kept record from an
    // overwritten one.
    EXPECT_THROW(BundleManager::addBundle(smallBundle("two"), "file:///one"), std::invalid_argument);
    EXPECT_EQ(BundleManager::getBundle("file:///one"), bundle) << "the first record stays";
}

TEST_F(BundleManagerTest, UnloadDropsTheRecordWithOrWithoutTheLoadedObjects) {
    for (bool all : {false, true}) {
        SCOPED_TRACE(all);
        // A new bundle for each round, because Unload() leaves the previous one unloaded. The
        // address "u" can be used again since its record is gone.
        const auto bundle = smallBundle("one");
        // Fetched before the unload, to see what happens to an object already handed out: false
        // leaves it loaded, true unloads it with the bundle.
        const auto model = bundle->asset("Model");
        BundleManager::addBundle(bundle, "u");
        BundleManager::Unload("u", all);
        EXPECT_FALSE(BundleManager::isDownloadedBundle("u"));
        EXPECT_FALSE(bundle->isLoaded());
        EXPECT_EQ(model->isLoaded(), !all);
    }
    BundleManager::Unload("never-added", true);  // nothing to do
}

TEST_F(BundleManagerTest, DownloadsRecordALocalBundle) {
    frontend_test::TempFolder folder;
    const auto file = folder.path() / "remote";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // download reads it.
    std::ofstream(file, std::ios::binary) << engine::ContentBundle::serialize("remote", {{"M", "model", ""}});
    const std::string url = "file://" + file.string();

    auto engine = frontend_test::makeGameEngine(nullptr);
    const auto handle = engine->scheduler().run(BundleManager::downloadBundle(url, "0f3a"));
    EXPECT_TRUE(handle.isRunning());
    EXPECT_TRUE(engine->runUntil([&] { return !handle.isRunning(); }, 10));
    ASSERT_TRUE(BundleManager::isDownloadedBundle(url));
    EXPECT_EQ(BundleManager::getBundle(url)->name(), "remote");
    engine->quit();
}

TEST_F(BundleManagerTest, AFailedDownloadRaisesTheWebRequestErrorAndRecordsNothing) {
    auto engine = frontend_test::makeGameEngine(nullptr);
    const std::string url = "https://cdn.example.com/bundles/stage2";
    // Capturing starts before the routine does, so an error logged at its very start is caught
    // too.
    testing::internal::CaptureStderr();
    const auto handle = engine->scheduler().run(BundleManager::downloadBundle(url, "0f3a"));
    engine->runUntil([&] { return !handle.isRunning(); }, 10);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(handle.isRunning());
    EXPECT_NE(log.find("webRequest download error:Cannot connect"), std::string::npos) << log;
    EXPECT_FALSE(BundleManager::isDownloadedBundle(url));
    engine->quit();
}

TEST_F(BundleManagerTest, AnAddressAlreadyRecordedFinishesAfterOneFrameWithoutARequest) {
    auto engine = frontend_test::makeGameEngine(nullptr);
    const auto bundle = smallBundle("cached");
    // The address would need the network if the record were ignored, so the handle finishing after
    // one step shows that the record was used.
    BundleManager::addBundle(bundle, "https://cdn.example.com/cached");
    const auto handle = engine->scheduler().run(BundleManager::downloadBundle("https://cdn.example.com/cached", "1"));
    EXPECT_TRUE(handle.isRunning());
    EXPECT_EQ(engine->system<engine::ContentLoader>().pendingCount(), 0u);
    engine->step();
    EXPECT_FALSE(handle.isRunning());
    EXPECT_EQ(BundleManager::getBundle("https://cdn.example.com/cached"), bundle);
    engine->quit();
}
