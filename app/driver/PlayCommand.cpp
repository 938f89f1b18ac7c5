/*
 * Runs a whole game from a script. runPlayCommand checks the arguments, opens the script and the
 * saved progress, builds the engine and, unless headless, its window, then calls startGame and
 * feeds the script to a PlayDriver. The script is opened before the store and the engine, so a
 * wrong path stops the run early. The store moves into the engine, but a reference to it is kept
 * to learn at the end whether the last changes were saved.
 */
#include "app/driver/PlayCommand.h"

#include <fstream>
#include <iostream>
#include <limits>
#include <random>

#include "app/CommandLine.h"
#include "app/driver/PlayDriver.h"
#include "app/PlayerSettingsSetup.h"
#include "app/driver/PlayWindow.h"
#include "content/ContentCatalog.h"
#include "engine/core/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "frontend/LinkOpener.h"
#include "state/SharedNames.h"

namespace app {

namespace {

constexpr const char* kUsage =
    "usage: stick-legion play [--headless] [--data-dir DIR] [--seed N] [--window WxH] --script FILE|-";

const std::set<std::string> kValueOptions = {"--data-dir", "--seed", "--window", "--script"};
const std::set<std::string> kFlags = {"--headless"};

// Splits at the first lower-case x, so "1280x720" gives 1280 and 720, while "1280X720" is refused.
// The allowed ranges are 320 to 7680 wide and 240 to 4320 high.
void parseWindowSize(const std::string& text, PlayOptions& options) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos)
        throw UsageError("--window takes WIDTHxHEIGHT (for example 1280x720), not \"" + text + "\"");
    options.windowWidth = static_cast<int>(parseInteger(text.substr(0, x), "the --window width", 320, 7680));
    options.windowHeight = static_cast<int>(parseInteger(text.substr(x + 1), "the --window height", 240, 4320));
}

}  // namespace

PlayOptions parsePlayOptions(const std::vector<std::string>& args) {
    const ParsedArgs parsed = parseArgs(args, kValueOptions, kFlags);
    if (!parsed.positional.empty()) throw UsageError("unexpected argument \"" + parsed.positional[0] + "\"\n" + kUsage);
    PlayOptions options;
    options.headless = parsed.has("--headless");
    options.playerDataFolder = playerDataFolder(parsed);
    if (auto seed = parsed.value("--seed")) {
        // The upper bound is the largest 32-bit value, so the cast loses nothing.
        options.seed =
            static_cast<std::uint32_t>(parseInteger(*seed, "--seed", 0, std::numeric_limits<std::uint32_t>::max()));
        // Zero is a valid seed, so a separate flag has to tell "--seed 0" from no seed.
        options.seedGiven = true;
    }
    if (auto window = parsed.value("--window")) parseWindowSize(*window, options);
    const auto script = parsed.value("--script");
    // An empty file name is refused like a missing option.
    if (!script || script->empty())
        throw UsageError(std::string("play needs --script FILE (or - for standard input)\n") + kUsage);
    options.script = *script;
    return options;
}

// Takes over the store. The boot scene is loaded last, once the progress, the game's content and
// the link mode are in place.
void startGame(engine::Engine& engine, std::unique_ptr<engine::KeyValueStore> store, bool recordLinks) {
    engine.setPrefs(std::move(store));
    content::registerGameContent(engine);
    com::FarrowTK::LinkOpener::setMode(recordLinks ? com::FarrowTK::LinkOpener::Mode::Record
                                                   : com::FarrowTK::LinkOpener::Mode::Open);
    engine.loadSceneNow(std::string(com::FarrowTK::SharedNames::kBootScene));
}

int runPlayCommand(const std::vector<std::string>& args, const PlayWindowOpener& openWindow) {
    PlayOptions options = parsePlayOptions(args);
    std::ifstream file;
    if (options.script != "-") {
        file.open(options.script);
        if (!file) throw UsageError("cannot read the script " + options.script);
    }
    std::istream& script = options.script == "-" ? std::cin : file;

    // A save that cannot be written still plays, from the progress as found; the store has said why.
    auto store = engine::KeyValueStore::open(options.playerDataFolder / "prefs.sqlite3");
    if (!store->isPersistent()) {
        std::cerr << "stick-legion play: progress will not be saved in this run: " << store->problem() << '\n';
    }
    // Moving the unique_ptr below leaves the store at the same address, so this reference stays
    // good as long as the engine keeps the store alive; it is read again after engine.quit().
    const engine::KeyValueStore& saved = *store;
    if (!options.seedGiven) options.seed = std::random_device{}();

    engine::Engine engine(options.seed);
    openPlayerSettings(engine);
    // Declared after the engine, so it is destroyed before it.
    std::unique_ptr<PlayWindow> window;
    if (!options.headless) {
        if (!openWindow) {
            std::cerr << "stick-legion play: this program has no window (run with --headless)\n";
            return kExitFailure;
        }
        try {
            window = openWindow(engine, options.windowWidth, options.windowHeight);
        } catch (const std::runtime_error& error) {
            std::cerr << "stick-legion play: " << error.what() << " (run with --headless where there is no display)\n";
            return kExitFailure;
        }
    }
    // Scripted runs record links instead of opening them; the dump lists them.
    startGame(engine, std::move(store), true);
    PlayDriver driver(engine, std::cout, options.headless);
    driver.setWindow(window.get());
    const int status = runScript(script, driver, std::cerr);
    engine.quit();
    // A failed save replaces only a successful status, so a script error keeps its own exit code.
    if (status == kExitOk && !saved.problem().empty()) {
        std::cerr << "stick-legion play: the last changes were not saved: " << saved.problem() << '\n';
        return kExitFailure;
    }
    return status;
}

}  // namespace app
