#pragma once
// The window that carries out the player's settings.

#include <memory>

namespace engine {
class GameWindow;
}

namespace com::FarrowTK {
class SettingsOutput;
}

namespace app {

// The window's sound takes the volumes; with `display`, the window also takes full screen and
// its size (a scripted run keeps the window it was given).
std::shared_ptr<com::FarrowTK::SettingsOutput> windowSettingsOutput(engine::GameWindow& window, bool display);

}  // namespace app
