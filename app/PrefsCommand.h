#pragma once
// `stick-legion prefs`: the save inspector.

#include <filesystem>
#include <string>
#include <vector>

namespace app {

struct PrefsRequest {
    std::string action;  // dump, get, get-raw, set or set-raw
    std::string key;     // all but dump
    std::string value;   // set and set-raw
    std::filesystem::path playerDataFolder;
    bool writes() const { return action == "set" || action == "set-raw"; }
};

// The request of the command's arguments; a UsageError for an unknown action, the wrong number of
// words, an empty key to write, or a value that is no 32-bit number for a key that holds one.
PrefsRequest parsePrefsRequest(const std::vector<std::string>& args);

int runPrefsCommand(const std::vector<std::string>& args);

}  // namespace app
