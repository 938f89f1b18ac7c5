#pragma once
// Shared pieces of the start-up and title tests: an engine with the game's content, the shipped
// data folder, links recorded, and a fresh player store (in memory, or a file in a temp folder).

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "content/ContentCatalog.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "frontend/LinkOpener.h"

namespace frontend_test {

// The data/ folder of the source tree, holding the shipped bundles.
inline std::filesystem::path shippedDataFolder() {
    return std::filesystem::path(STICK_LEGION_TEST_DATA).parent_path().parent_path() / "data";
}

class TempFolder {
public:
    TempFolder() {
        std::random_device device;
        path_ = std::filesystem::temp_directory_path() / ("stick-legion-frontend-" + std::to_string(device()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A game engine before its first frame: content registered, store set, links recorded.
inline std::unique_ptr<engine::Engine> makeGameEngine(std::unique_ptr<engine::KeyValueStore> store,
                                                      const std::filesystem::path& dataFolder = shippedDataFolder()) {
    auto engine = std::make_unique<engine::Engine>(7);
    engine->setPrefs(store ? std::move(store) : engine::KeyValueStore::openInMemory());
    content::registerGameContent(*engine);
    engine->system<engine::ContentLoader>().setDataFolder(dataFolder);
    com::FarrowTK::LinkOpener::setMode(com::FarrowTK::LinkOpener::Mode::Record);
    com::FarrowTK::LinkOpener::clearRecorded();
    return engine;
}

}  // namespace frontend_test
