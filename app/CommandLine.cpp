/*
 * Splits the command line into options and positional words, and checks single values on demand.
 * parseArgs knows only the names, so a missing option or a number out of range is for the caller
 * to find, through ParsedArgs::value and parseInteger. What these functions refuse becomes a
 * UsageError.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cstdlib>

namespace app {

std::optional<std::string> ParsedArgs::value(const std::string& option) const {
    auto it = options.find(option);
    if (it == options.end()) return std::nullopt;
    return it->second;
}

ParsedArgs parseArgs(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
                     const std::set<std::string>& flags) {
    ParsedArgs parsed;
    bool onlyPositional = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A single dash does not make an option: - and -5 land here, as does every word after --.
        if (onlyPositional || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            parsed.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyPositional = true;
            continue;
        }
        std::string name = arg;
        std::optional<std::string> inlineValue;
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        if (valueOptions.count(name)) {
            if (parsed.options.count(name)) throw UsageError(name + " is given twice");
            if (inlineValue) {
                parsed.options[name] = *inlineValue;
            } else if (i + 1 < args.size()) {
                // The next word is taken whatever it looks like, so "--stage --seed 5" makes
                // "--seed" the stage. The ++i keeps it from being read again as an option.
                parsed.options[name] = args[++i];
            } else {
                throw UsageError(name + " needs a value");
            }
        } else if (flags.count(name) && !inlineValue) {
            // A flag given a value, as in --tonberry=1, does not match here and ends as an unknown
            // option.
            parsed.options[name] = "";
        } else {
            throw UsageError("unknown option " + arg);
        }
    }
    return parsed;
}

std::int64_t parseInteger(const std::string& text, const std::string& what, std::int64_t min, std::int64_t max) {
    std::int64_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (!text.empty() && text[0] == '+') ++first;
    const bool twoSigns = first != text.data() && first != last && *first == '-';  // "+-5" is no number
    // from_chars accepts a minus sign but no plus, hence the skip above: +7 gives 7. Overflow
    // shows in ec, and trailing characters, as in 12x, leave ptr short of the end.
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (text.empty() || twoSigns || ec != std::errc() || ptr != last || value < min || value > max) {
        throw UsageError(what + " must be a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                         ", not \"" + text + "\"");
    }
    return value;
}

std::filesystem::path playerDataFolder(const ParsedArgs& args) {
    if (auto dir = args.value("--data-dir")) {
        if (dir->empty()) throw UsageError("--data-dir needs a folder");
        return *dir;
    }
    // A variable that is set but empty counts as unset, so the next place is tried.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "stick-legion";
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "stick-legion";
    }
    throw UsageError("no player data folder: give --data-dir DIR (HOME is not set)");
}

}  // namespace app
