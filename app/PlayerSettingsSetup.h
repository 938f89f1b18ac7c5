#pragma once
// The player's settings in a run of the game: the settings file read as the run starts, and the
// window that carries them out.

#include <memory>

namespace engine {
class Engine;
class GameWindow;
}  // namespace engine

namespace com::FarrowTK {
class SettingsOutput;
class SettingsStore;
}  // namespace com::FarrowTK

namespace app {

// Reads $XDG_CONFIG_HOME/stick-legion/settings.ini (else ~/.config/...) into the engine's
// settings; what is wrong with it goes to standard error.
com::FarrowTK::SettingsStore& openPlayerSettings(engine::Engine& engine);

// The window's sound takes the volumes; with `display`, the window also takes full screen and
// its size (a scripted run keeps the window it was given).
std::shared_ptr<com::FarrowTK::SettingsOutput> windowSettingsOutput(engine::GameWindow& window, bool display);

}  // namespace app
