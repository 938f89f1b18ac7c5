/*
 * Turns the replay command's arguments into one battle shown in a window and reports how it ended.
 * The arguments become options first, then the battle's store is filled in memory, and an engine
 * seeded from the set-up goes with that store to the replay window. A script or the plain loop of
 * drawn frames then drives the window. The exit status and the printed text follow from what the
 * window holds afterwards: a result, a spent frame budget, or neither.
 */
#include "app/replay/ReplayCommand.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <variant>

#include "app/CommandLine.h"
#include "app/replay/ReplayPace.h"
#include "app/replay/ReplayWindow.h"
#include "app/lab/SimulatePlan.h"
#include "engine/core/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/window/KeyWatch.h"

namespace app {

const char* const kReplayUsage =
    "usage: stick-legion replay [--data-dir DIR | --levels KIND.STAT=L,...] --stage ID --seed N [--army KIND=N,...]\n"
    "         [--zombies KIND=N,...] [--tonberry] [--window WxH] [--frames-per-step R]";

namespace {

const std::set<std::string> kValueOptions = {
    "--data-dir", "--stage", "--seed", "--army", "--zombies", "--levels", "--window", "--frames-per-step", "--script"};

// The options of the battle itself, as `stick-legion battle` takes them.
std::vector<std::string> battleArguments(const ParsedArgs& parsed) {
    std::vector<std::string> args;
    // An option that was not given is left out altogether rather than passed on empty, so the
    // parser that receives this list handles it as missing.
    for (const char* option : {"--stage", "--seed", "--army", "--zombies"}) {
        if (auto value = parsed.value(option)) args.insert(args.end(), {option, *value});
    }
    if (parsed.has("--tonberry")) args.emplace_back("--tonberry");
    return args;
}

// The store entries of --levels, exactly as the balance lab makes them for a battle of this set-up.
std::vector<std::pair<std::string, std::string>> labLevels(const ParsedArgs& parsed, const std::string& levels) {
    std::vector<std::string> args = battleArguments(parsed);
    // One run on one job is enough, because the plan is parsed here for its first point's stored
    // levels and no battle is run from it. Using the lab's own parser also means bad levels are
    // refused with the same errors.
    args.insert(args.end(), {"--levels", levels, "--runs", "1", "--jobs", "1", "--quiet"});
    const SimulatePlan plan = parseSimulatePlan(args);
    return plan.points.front().storedLevels;
}

// Splits at the first x, so 1280x720 becomes a width of 1280 and a height of 720, each with its
// own limits.
void parseWindowSize(const std::string& text, ReplayOptions& options) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos)
        throw UsageError("--window takes WIDTHxHEIGHT (for example 1280x720), not \"" + text + "\"");
    options.windowWidth = static_cast<int>(parseInteger(text.substr(0, x), "the --window width", 320, 7680));
    options.windowHeight = static_cast<int>(parseInteger(text.substr(x + 1), "the --window height", 240, 4320));
}

std::optional<engine::Key> scriptKey(const std::string& name) {
    if (name == "pause") return engine::Key::P;
    if (name == "space") return engine::Key::Space;
    if (name == "slower") return engine::Key::Minus;
    if (name == "faster") return engine::Key::Plus;
    if (name == "step") return engine::Key::Right;
    if (name == "escape") return engine::Key::Escape;
    return std::nullopt;
}

// The most drawn frames one script line may ask for: 5,184,000, which is a day at 60 a second.
constexpr long long kMaxScriptFrames = 86400LL * 60;

// The test hook of --script: one command a line, '#' starts a comment.
//   frames N             draw N frames (each runs the battle frames of the pace)
//   settle               draw frames until the battle has ended
//   key pause|space|slower|faster|step|escape   the key pressed, read by the next drawn frame
//   screenshot FILE.png  save the frame as drawn
//   quit                 end the replay
// Returns 0 at the end or `quit` (or once the window is closed), 2 after a bad line.
int runScript(std::istream& in, ReplayWindow& replay, std::ostream& err) {
    // Counts blank and comment lines too, so the number in an error message matches the line in an
    // editor.
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        // The comment is cut before the words are split, so a file name for screenshot can hold
        // neither a # nor a space.
        if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string command, argument, extra;
        words >> command >> argument >> extra;
        if (command.empty()) continue;
        auto fail = [&](const std::string& why) {
            err << "stick-legion replay: script line " << number << ": " << why << '\n';
            return kExitUsage;
        };
        if (!extra.empty()) return fail("too many words");
        if (command == "quit") return kExitOk;
        if (command == "frames") {
            long long frames = 0;
            try {
                frames = parseInteger(argument, "frames", 0, kMaxScriptFrames);
            } catch (const UsageError& error) {
                return fail(error.what());
            }
            for (long long i = 0; i < frames; ++i) {
                // False means the replay is over (window closed, Escape pressed or engine quit),
                // which ends the script as a success and leaves its remaining lines unread.
                if (!replay.drawFrame()) return kExitOk;
            }
        } else if (command == "settle") {
            if (!argument.empty()) return fail("settle takes no argument");
            // A battle that runs out of its frame budget counts as ended too, so this can stop
            // without a result.
            while (!replay.ended()) {
                if (!replay.drawFrame()) return kExitOk;
            }
        } else if (command == "key") {
            const auto key = scriptKey(argument);
            if (!key) return fail("key takes pause, space, slower, faster, step or escape, not \"" + argument + "\"");
            // The press waits until the window takes it at its next drawFrame or screenshot. A
            // pause followed by a screenshot therefore already shows the paused label.
            engine::KeyWatch::press(*key);
        } else if (command == "screenshot") {
            if (argument.empty()) return fail("screenshot needs a file name");
            std::string problem;
            if (!replay.screenshot(argument, problem)) return fail("the screenshot could not be saved: " + problem);
        } else {
            return fail("unknown command \"" + command + "\" (frames, settle, key, screenshot, quit)");
        }
    }
    return kExitOk;
}

}  // namespace

ReplayOptions parseReplayOptions(const std::vector<std::string>& args) {
    const ParsedArgs parsed = parseArgs(args, kValueOptions, {"--tonberry"});
    if (!parsed.positional.empty())
        throw UsageError("unexpected argument \"" + parsed.positional[0] + "\"\n" + kReplayUsage);
    if (!parsed.has("--stage")) throw UsageError(std::string("replay needs --stage ID\n") + kReplayUsage);
    if (!parsed.has("--seed")) throw UsageError(std::string("replay needs --seed N\n") + kReplayUsage);

    ReplayOptions options;
    // The battle's own options are checked first, so an error in them is reported ahead of one in
    // the levels, window or pace.
    options.setup = parseBattleSetup(battleArguments(parsed));
    if (auto levels = parsed.value("--levels")) {
        if (parsed.has("--data-dir")) {
            throw UsageError(
                "--levels replays a balance-lab battle on a fresh store holding just those levels; "
                "it does not go with --data-dir");
        }
        options.storedLevels = labLevels(parsed, *levels);
    }
    options.playerDataFolder = playerDataFolder(parsed);
    if (auto window = parsed.value("--window")) parseWindowSize(*window, options);
    if (auto rate = parsed.value("--frames-per-step")) {
        const auto index = ReplayPace::rateNamed(*rate);
        if (!index)
            throw UsageError("--frames-per-step takes one of " + ReplayPace::rateNames() + ", not \"" + *rate + "\"");
        options.rate = *index;
    }
    if (auto script = parsed.value("--script")) {
        if (script->empty()) throw UsageError("--script needs a file name");
        options.script = *script;
    }
    return options;
}

std::unique_ptr<engine::KeyValueStore> replayStore(const ReplayOptions& options) {
    auto store = engine::KeyValueStore::openInMemory();
    if (options.storedLevels) {
        for (const auto& [key, text] : *options.storedLevels) store->setString(key, text);
        return store;
    }
    const std::filesystem::path file = options.playerDataFolder / "prefs.sqlite3";
    std::error_code error;
    // With an error code passed in, exists does not throw; a check that fails reads as no file,
    // and the replay starts from an empty store.
    if (!std::filesystem::exists(file, error)) return store;  // a first launch: nothing saved yet
    const auto saved = engine::KeyValueStore::open(file);
    for (const engine::KeyValueStore::Entry& entry : saved->entries()) {
        // Values keep their type in the copy. One that is not an int must be a string, since
        // std::get throws for another alternative.
        if (const int* number = std::get_if<int>(&entry.value)) {
            store->setInt(entry.key, *number);
        } else {
            store->setString(entry.key, std::get<std::string>(entry.value));
        }
    }
    return store;
}

int runReplayCommand(const std::vector<std::string>& args) {
    const ReplayOptions options = parseReplayOptions(args);
    std::ifstream script;
    if (options.script) {
        script.open(*options.script);
        // Opening the script before the window means a wrong path is reported without a window
        // appearing.
        if (!script) throw UsageError("cannot read the script " + options.script->string());
    }

    // Declared before the window object, which holds a reference to the engine, so the engine is
    // destroyed after it.
    engine::Engine engine(options.setup.seed);
    ReplayWindow::Settings settings;
    settings.width = options.windowWidth;
    settings.height = options.windowHeight;
    settings.rate = options.rate;
    settings.interactive = !options.script;
    std::unique_ptr<ReplayWindow> replay;
    try {
        // replayStore runs inside the try as well, so a runtime_error from reading the saved
        // progress ends with this message and kExitFailure, just like a window that cannot open.
        replay = std::make_unique<ReplayWindow>(engine, options.setup, replayStore(options), settings);
    } catch (const std::runtime_error& error) {
        std::cerr << "stick-legion replay: " << error.what()
                  << "\n(stick-legion battle fights the same battle without a display)\n";
        return kExitFailure;
    }
    if (settings.interactive && !replay->audioProblem().empty()) {
        std::cerr << "stick-legion replay: replaying without sound: " << replay->audioProblem() << '\n';
    }

    int status = kExitOk;
    if (options.script) {
        status = runScript(script, *replay, std::cerr);
    } else {
        while (replay->drawFrame()) {
        }
    }
    engine.quit();

    // A bad script line outranks the battle: even if a result was reached, its JSON is not
    // printed.
    if (status != kExitOk) return status;
    if (const auto& result = replay->result()) {
        std::cout << battleReportJson(options.setup, *result) << '\n';
        return kExitOk;
    }
    if (replay->outOfBudget()) {
        std::cerr << "stick-legion replay: the battle on " << options.setup.stage << " did not end within "
                  << kBattleFrameBudget / (60 * 60) << " minutes of game time (" << replay->battleFrames()
                  << " frames)\n";
        return kExitFailure;
    }
    // Closing the window early counts as a normal end, so the status is kExitOk although there is
    // no result to print.
    std::cerr << "stick-legion replay: closed at frame " << replay->battleFrames() << ", before the battle ended\n";
    return kExitOk;
}

}  // namespace app
