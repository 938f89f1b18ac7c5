#pragma once
// `stick-legion play`: the whole game from the boot scene, driven by a script (one command a
// line, see PlayDriver.h); headless at fixed 1/60 s frames.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
class KeyValueStore;
}  // namespace engine

namespace app {

class PlayWindow;

// Opens the window of a scripted run (width, height); only the window program has one.
using PlayWindowOpener = std::function<std::unique_ptr<PlayWindow>(engine::Engine&, int, int)>;

struct PlayOptions {
    bool headless = false;
    std::filesystem::path playerDataFolder;
    std::uint32_t seed = 0;
    bool seedGiven = false;
    int windowWidth = 1280;
    int windowHeight = 720;
    std::string script;  // a file, or "-" for standard input
};

// A UsageError for bad arguments (unknown option, bad seed or window size, no --script).
PlayOptions parsePlayOptions(const std::vector<std::string>& args);

// Prepares a fresh engine for a whole game: the saved progress, every scene and template, the
// read-only data folder beside the executable, links recorded (not opened) when `recordLinks`,
// and the boot scene built; the first frame has not run yet.
void startGame(engine::Engine& engine, std::unique_ptr<engine::KeyValueStore> store, bool recordLinks);

// A run without --headless opens its window with `openWindow`.
int runPlayCommand(const std::vector<std::string>& args, const PlayWindowOpener& openWindow);

}  // namespace app
