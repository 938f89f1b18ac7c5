// Fuzz target: the command lines of stick-legion. The first input byte chooses the parser, the rest
// are the words (separated by NUL bytes): the shared option parser, the battle setup, the play
// options, the save inspector's request, and the whole-number parse. A bad command line must end
// in a UsageError with a message (the executable's exit status 2); any other exception is a fault,
// and so is an accepted command line that breaks the limits the parser promises.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/BattleCommand.h"
#include "app/CommandLine.h"
#include "app/driver/PlayCommand.h"
#include "app/PrefsCommand.h"

namespace {

// Aborting makes the fuzzer treat the broken property as a crash and keep the input that caused
// it.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

// Starts with one empty word, so the result is never empty, and n NUL bytes give n + 1 words. For
// example, the bytes a, NUL, NUL, b become "a", "" and "b".
std::vector<std::string> words(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> out(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            out.emplace_back();
        } else {
            out.back() += static_cast<char>(data[i]);
        }
    }
    return out;
}

// A second, separate reading of what parseInteger may accept. "-07" passes, while "" and "+" fail
// because no digit is left after the optional sign.
bool isWholeNumber(const std::string& text) {
    std::size_t at = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    if (at == text.size()) return false;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') return false;
    }
    return true;
}

void checkShared(const std::vector<std::string>& args) {
    const std::set<std::string> values = {"--data-dir", "--seed"};
    const std::set<std::string> flags = {"--headless"};
    const app::ParsedArgs parsed = app::parseArgs(args, values, flags);
    for (const auto& [name, value] : parsed.options) {
        if (!values.count(name) && !flags.count(name)) fail("parseArgs kept an option it was not given");
        if (flags.count(name) && !value.empty()) fail("a flag carries a value");
    }
    // Each option or positional must come from at least one word. "--seed 7 x" has three words and
    // yields one option and one positional, so the sum may be smaller but never larger.
    if (parsed.positional.size() + parsed.options.size() > args.size()) fail("parseArgs made up words");
}

void checkBattle(const std::vector<std::string>& args) {
    const app::BattleSetup setup = app::parseBattleSetup(args);
    if (setup.armySize() < 1 || setup.armySize() > 50) fail("an accepted army is empty or over 50");
    // The total cannot show this: counts of 5 and -2 add up to 3, which lies within the limits.
    for (const int count : setup.army) {
        if (count < 0) fail("a negative soldier count");
    }
    for (const int count : setup.zombies) {
        if (count < 0) fail("a negative zombie count");
    }
    // A sandbox battle needs 1 to 50 zombies, whereas a campaign battle must have none given on
    // the command line.
    if (setup.sandbox() ? (setup.zombieCount() < 1 || setup.zombieCount() > 50) : setup.zombieCount() != 0) {
        fail("an accepted sandbox force is empty or over 50, or a campaign stage has one");
    }
    if (setup.stage.empty()) fail("an accepted battle has no stage");
}

void checkPlay(const std::vector<std::string>& args) {
    const app::PlayOptions options = app::parsePlayOptions(args);
    if (options.script.empty()) fail("an accepted play has no script");
    if (options.windowWidth < 320 || options.windowWidth > 7680 || options.windowHeight < 240 ||
        options.windowHeight > 4320) {
        fail("an accepted window size is out of range");
    }
    if (options.playerDataFolder.empty()) fail("an accepted play has no data folder");
}

void checkPrefs(const std::vector<std::string>& args) {
    const app::PrefsRequest request = app::parsePrefsRequest(args);
    const std::set<std::string> actions = {"dump", "get", "get-raw", "set", "set-raw"};
    if (!actions.count(request.action)) fail("an unknown prefs action was accepted");
    // Only writes are held to this; a read with an empty key is not reported.
    if (request.writes() && request.key.empty()) fail("a write to the empty key was accepted");
    if (request.playerDataFolder.empty()) fail("an accepted prefs request has no data folder");
}

void checkInteger(const std::vector<std::string>& args) {
    // args[0] exists because words() returns at least one word, even when the input is a single
    // byte.
    const std::int64_t value = app::parseInteger(args[0], "the number", -1000000, 1000000);
    if (value < -1000000 || value > 1000000) fail("parseInteger accepted a number out of range");
    // The range check would miss a partial read, such as "12x" taken as 12, so the text is checked
    // as well.
    if (!isWholeNumber(args[0])) fail("parseInteger accepted a text that is not a sign and digits");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::vector<std::string> args = words(data + 1, size - 1);
    try {
        // The remainder makes every first byte valid: 7 % 5 is 2, which picks checkPlay. Changing
        // the number or order of the cases gives saved inputs another meaning.
        switch (data[0] % 5) {
            case 0: checkShared(args); break;
            case 1: checkBattle(args); break;
            case 2: checkPlay(args); break;
            case 3: checkPrefs(args); break;
            default: checkInteger(args); break;
        }
    } catch (const app::UsageError& error) {
        // Only UsageError is caught, so any other exception leaves this function and the fuzzer
        // reports it.
        if (std::string(error.what()).empty()) fail("a usage error without a message");
    }
    return 0;
}
