/*
 * Turns one line of script text into a ScriptLine without touching the game. parseScriptLine cuts
 * the comment, splits the rest into words and picks a branch by the first word; the helpers check
 * word counts, numbers, on/off and key names. Malformed input throws ScriptError with the expected
 * form, so a caller gets either a usable command or an exception. Whether the command can be
 * carried out in the current scene is not decided here.
 */
#include "app/driver/ScriptLine.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace app {

namespace {

constexpr double kFramesPerSecond = 60.0;  // headless runs step fixed 1/60 s frames
// White space between words: what a stream reads words by, so that words and arguments agree.
constexpr const char* kSpace = " \t\n\v\f\r";

std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    for (std::size_t at = text.find_first_not_of(kSpace); at != std::string::npos;
         at = text.find_first_not_of(kSpace, at)) {
        // For the last word, end is npos: substr then stops at the end of the text, and the next
        // search from npos finds nothing, which ends the loop.
        const std::size_t end = text.find_first_of(kSpace, at);
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// Everything after the first `count` words, trimmed: an argument may hold spaces.
std::string restAfterWords(const std::string& text, std::size_t count) {
    // Each round steps over one gap and one word. With count 2, "press Buy red  hat " leaves the
    // position just after "Buy" and gives "red  hat", its inner spaces kept.
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        at = text.find_first_not_of(kSpace, at);
        at = text.find_first_of(kSpace, at);
        // The text ends with a counted word or has too few words, so nothing is left over.
        if (at == std::string::npos) return {};
    }
    const std::size_t first = text.find_first_not_of(kSpace, at);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// The comparison is exact, so "On" is refused.
bool onOff(const std::string& word, const std::string& command) {
    if (word == "on") return true;
    if (word == "off") return false;
    throw ScriptError(command + " takes on or off, not \"" + word + "\"");
}

// The count includes the command word itself: "wait 2" is two words.
void expectWords(const std::vector<std::string>& words, std::size_t count, const std::string& usage) {
    if (words.size() != count) throw ScriptError("usage: " + usage);
}

double parseSeconds(const std::string& text) {
    double seconds = 0.0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // Reaching the end of the text rules out trailing characters such as "2s". from_chars also
    // accepts "inf" and "nan", and a NaN would slip past both range checks because comparisons
    // with it are false, so isfinite is needed.
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(seconds) || seconds < 0.0 ||
        seconds > ScriptLine::kMaxWaitSeconds) {
        throw ScriptError("wait takes a number of seconds from 0 to 86400, not \"" + text + "\"");
    }
    return seconds;
}

long long parseFrames(const std::string& text) {
    long long frames = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), frames);
    // "1.5" stops at the dot and is refused; a number too large for long long sets ec.
    if (ec != std::errc() || ptr != text.data() + text.size() || frames < 0 || frames > ScriptLine::kMaxFrames) {
        throw ScriptError("frames takes a whole number from 0 to " + std::to_string(ScriptLine::kMaxFrames) +
                          ", not \"" + text + "\"");
    }
    return frames;
}

using engine::PlayerAction;

// clang-format off
const std::vector<std::pair<std::string, PlayerAction>> kKeys = {
    {"TAB", PlayerAction::Next}, {"SHIFT+TAB", PlayerAction::Previous},
    {"UP", PlayerAction::Up}, {"DOWN", PlayerAction::Down}, {"LEFT", PlayerAction::Left}, {"RIGHT", PlayerAction::Right},
    {"ENTER", PlayerAction::Press}, {"ESCAPE", PlayerAction::Back},
};
// Unlike the keys, the pad has the two speed actions but no Next or Previous. Entries appear in
// error messages in this order.
const std::vector<std::pair<std::string, PlayerAction>> kPadButtons = {
    {"UP", PlayerAction::Up}, {"DOWN", PlayerAction::Down}, {"LEFT", PlayerAction::Left}, {"RIGHT", PlayerAction::Right},
    {"A", PlayerAction::Press}, {"B", PlayerAction::Back}, {"LB", PlayerAction::Slower}, {"RB", PlayerAction::Faster},
};
// clang-format on

PlayerAction namedAction(const std::vector<std::pair<std::string, PlayerAction>>& names, const std::string& word,
                         const std::string& command) {
    // Collects the names passed over, so that when none matches the message can list them all, as
    // in "UP|DOWN|LEFT".
    std::string known;
    for (const auto& [name, action] : names) {
        if (name == word) return action;
        known += (known.empty() ? "" : "|") + name;
    }
    throw ScriptError(command + " takes " + known + ", not \"" + word + "\"");
}

}  // namespace

ScriptLine parseScriptLine(const std::string& rawLine) {
    // A # starts a comment wherever it stands, so an argument cannot contain one. Without a #,
    // find gives npos and the whole line is kept.
    const std::string line = rawLine.substr(0, rawLine.find('#'));
    const std::vector<std::string> words = splitWords(line);
    ScriptLine parsed;
    // A blank or comment-only line gives a default ScriptLine rather than an error.
    if (words.empty()) return parsed;
    const std::string& command = words[0];
    using Command = ScriptLine::Command;

    if (command == "wait") {
        expectWords(words, 2, "wait SECONDS");
        parsed.command = Command::Frames;
        // Rounds to the nearest frame: 0.5 seconds is 30 frames, 0.01 is 0.6 and becomes 1, and
        // 0.005 is 0.3 and becomes none.
        parsed.frames = std::llround(parseSeconds(words[1]) * kFramesPerSecond);
    } else if (command == "frames") {
        expectWords(words, 2, "frames N");
        parsed.command = Command::Frames;
        parsed.frames = parseFrames(words[1]);
    } else if (command == "press" || command == "call") {
        if (words.size() < 2) throw ScriptError("usage: " + command + " OPERATION [ARG]");
        parsed.command = command == "press" ? Command::Press : Command::Call;
        parsed.operation = words[1];
        // Taken from the line and not from the words, so that spacing inside the argument
        // survives.
        parsed.argument = restAfterWords(line, 2);
        // Lets press tell "any button with this operation" from one with a certain argument.
        parsed.hasArgument = words.size() > 2;
    } else if (command == "ad") {
        // The expected word count depends on the second word, so it is looked at first; the size
        // test protects that look for a bare "ad". "ad fill" alone then fails the count of three.
        const bool setting = words.size() > 1 && (words[1] == "fill" || words[1] == "fail-show");
        expectWords(words, setting ? 3 : 2, "ad fill on|off, ad fail-show on|off, ad finish, ad close");
        const std::string& what = words[1];
        if (what == "fill") {
            parsed.command = Command::AdFill;
            parsed.on = onOff(words[2], "ad fill");
        } else if (what == "fail-show") {
            parsed.command = Command::AdFailShow;
            parsed.on = onOff(words[2], "ad fail-show");
        } else if (what == "finish" || what == "close") {
            parsed.command = what == "finish" ? Command::AdFinish : Command::AdClose;
        } else {
            throw ScriptError("unknown ad command \"" + what + "\" (fill, fail-show, finish, close)");
        }
    } else if (command == "store") {
        expectWords(words, 2, "store online|offline|approve|decline");
        const std::string& what = words[1];
        if (what == "online") parsed.command = Command::StoreOnline;
        else if (what == "offline") parsed.command = Command::StoreOffline;
        else if (what == "approve") parsed.command = Command::StoreApprove;
        else if (what == "decline") parsed.command = Command::StoreDecline;
        else throw ScriptError("unknown store command \"" + what + "\" (online, offline, approve, decline)");
    } else if (command == "dump") {
        expectWords(words, 1, "dump");
        parsed.command = Command::Dump;
    } else if (command == "screenshot") {
        // A file name containing spaces makes more than two words and is refused.
        expectWords(words, 2, "screenshot FILE.png");
        parsed.command = Command::Screenshot;
        parsed.argument = words[1];
    } else if (command == "key" || command == "pad") {
        const bool key = command == "key";
        expectWords(words, 2,
                    key ? "key TAB|SHIFT+TAB|UP|DOWN|LEFT|RIGHT|ENTER|ESCAPE" : "pad UP|DOWN|LEFT|RIGHT|A|B|LB|RB");
        parsed.command = Command::Act;
        // The command word is passed along so that the error names key or pad, whichever was
        // typed.
        parsed.action = namedAction(key ? kKeys : kPadButtons, words[1], command);
    } else if (command == "quit") {
        expectWords(words, 1, "quit");
        parsed.command = Command::Quit;
    } else {
        throw ScriptError("unknown command \"" + command +
                          "\" (commands: wait, frames, press, call, key, pad, ad, store, dump, screenshot, quit)");
    }
    return parsed;
}

}  // namespace app
