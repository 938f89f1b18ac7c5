#pragma once
// The game in a window: `stick-legion [--data-dir DIR] [--seed N] [--window WxH]` plays from the
// boot scene; the script driver's window runs use the same window.

#include <memory>
#include <string>
#include <vector>

#include "app/driver/PlayWindow.h"
#include "engine/window/GameWindow.h"

namespace engine {
class Engine;
}

namespace app {

struct WindowSettings {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool interactive = true;  // vsync and pacing to the display; off for scripts and benchmarks
    bool audio = true;
    bool acceptInput = true;      // off for scripts: the pointer and keys do not reach the game
    bool finishEachPass = false;  // time each part of a frame (benchmarks)
};

// Opens the game's window on the engine: its looks, sound bank and service dialogs. Throws
// std::runtime_error when no window can be opened (no display, no OpenGL 3.3).
std::unique_ptr<engine::GameWindow> openGameWindow(engine::Engine& engine, const WindowSettings& settings);

// The window of a scripted run (`stick-legion play` without --headless): frames at a fixed
// 1/60 s, each drawn, the player's input left out so that a script runs as it does headless.
std::unique_ptr<PlayWindow> openPlayWindow(engine::Engine& engine, int width, int height);

int runWindowMode(const std::vector<std::string>& args);

}  // namespace app
