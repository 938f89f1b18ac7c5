#pragma once
// Parsing of the command line shared by every mode: the options (--data-dir, --seed, ...) and
// the positional words, with the usage errors that make a tool exit with status 2.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// A bad command line; its message is shown to the user with exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ParsedArgs {
    std::map<std::string, std::string> options;  // "--data-dir" -> "DIR"; flags map to ""
    std::vector<std::string> positional;

    bool has(const std::string& option) const { return options.count(option) != 0; }
    std::optional<std::string> value(const std::string& option) const;
};

// Options taking a value and flags; anything else starting with "--" is a usage error. After "--"
// every word is positional.
ParsedArgs parseArgs(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
                     const std::set<std::string>& flags);

// A whole decimal number in range, else a UsageError naming what was expected.
std::int64_t parseInteger(const std::string& text, const std::string& what, std::int64_t min, std::int64_t max);

// --data-dir DIR, else $XDG_DATA_HOME/stick-legion, else ~/.local/share/stick-legion.
std::filesystem::path playerDataFolder(const ParsedArgs& args);

}  // namespace app
