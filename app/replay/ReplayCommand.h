#pragma once
// `stick-legion replay`: one battle of `stick-legion battle` or of the balance lab, set up from the
// same arguments and seed, fought in the window frame for frame as it is fought headless, with
// pause, slower and faster; the result is shown (and printed as the battle's JSON) once the end
// sequence has settled, and the window stays open until closed.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/BattleCommand.h"

namespace engine {
class KeyValueStore;
}

namespace app {

struct ReplayOptions {
    BattleSetup setup;
    // --levels: the store entries a balance-lab battle gets (key and enciphered text).
    std::optional<std::vector<std::pair<std::string, std::string>>> storedLevels;
    std::filesystem::path playerDataFolder;
    int windowWidth = 1280;
    int windowHeight = 720;
    int rate = 3;                                 // an index of ReplayPace::kRates
    std::optional<std::filesystem::path> script;  // a test's stand-in for the person at the keys
};

extern const char* const kReplayUsage;

// A UsageError for anything `stick-legion battle` refuses, bad levels as the lab refuses them,
// --levels with --data-dir, a bad window size or pace.
ReplayOptions parseReplayOptions(const std::vector<std::string>& args);

// The store the battle reads: with --levels a fresh one holding just those levels, as the lab
// gives each battle; otherwise a copy of the saved progress in the data folder, the store
// `stick-legion battle` would fight on (the copy keeps a replay from changing the folder).
std::unique_ptr<engine::KeyValueStore> replayStore(const ReplayOptions& options);

int runReplayCommand(const std::vector<std::string>& args);

}  // namespace app
