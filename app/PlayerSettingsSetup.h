#pragma once
// The player's settings in a run of the game: the settings file read as the run starts (the
// window that carries them out: WindowSettingsOutput.h).

namespace engine {
class Engine;
}

namespace com::FarrowTK {
class SettingsStore;
}

namespace app {

// Reads $XDG_CONFIG_HOME/stick-legion/settings.ini (else ~/.config/...) into the engine's
// settings; what is wrong with it goes to standard error.
com::FarrowTK::SettingsStore& openPlayerSettings(engine::Engine& engine);

}  // namespace app
