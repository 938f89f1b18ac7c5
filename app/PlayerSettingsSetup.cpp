/*
 * Opens the player's settings file for a run; when no place for the file is known, it says so and
 * returns the store unopened, so the run still goes on.
 */
#include "app/PlayerSettingsSetup.h"

#include <iostream>

#include "engine/core/Engine.h"
#include "state/SettingsStore.h"

namespace app {

com::FarrowTK::SettingsStore& openPlayerSettings(engine::Engine& engine) {
    auto& settings = engine.system<com::FarrowTK::SettingsStore>();
    const auto file = com::FarrowTK::defaultSettingsFile();
    if (file.empty()) {
        std::cerr << "stick-legion: the settings are not kept (neither XDG_CONFIG_HOME nor HOME is set)\n";
    } else {
        settings.open(file, std::cerr);
    }
    return settings;
}

}  // namespace app
