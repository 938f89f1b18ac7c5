/*
 * Carries out a play script on a running engine: it steps frames, presses buttons, calls screen
 * operations, steers the local advert and store services and prints dumps. runScript feeds lines
 * to PlayDriver::runLine, which splits off the command word, checks the word count and either acts
 * itself or hands over to press, call, ad or store. A mistake in the script is thrown as a
 * ScriptError, which runScript turns into a message with the line number and exit status 2.
 * Commands take effect in script order, so an answer such as "ad finish" needs an advert that is
 * already showing.
 */
#include "app/PlayDriver.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "app/PlayDump.h"
#include "app/PlayWindow.h"
#include "engine/core/Engine.h"
#include "engine/ui/ScreenController.h"
#include "engine/ui/UISystem.h"
#include "services/LocalAdNetwork.h"
#include "services/LocalPurchaseService.h"

namespace app {

namespace {

constexpr double kFramesPerSecond = 60.0;  // headless runs step fixed 1/60 s frames

std::vector<std::string> splitWords(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Everything after the first `count` words, trimmed: an argument may hold spaces.
std::string restAfterWords(const std::string& text, std::size_t count) {
    // Steps over each counted word by finding its start and then the blank after it. For "press
    // Buy  red hat " and a count of 2, at ends on 9, the argument starts at 11 and the result is
    // "red hat": inner blanks survive, outer ones go.
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        at = text.find_first_not_of(" \t", at);
        at = text.find_first_of(" \t", at);
        // No blank after a counted word means the text ends with it, so there is no argument.
        if (at == std::string::npos) return {};
    }
    const std::size_t first = text.find_first_not_of(" \t", at);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool onOff(const std::string& word, const std::string& command) {
    if (word == "on") return true;
    if (word == "off") return false;
    throw ScriptError(command + " takes on or off, not \"" + word + "\"");
}

// The count includes the command word itself, so a command without arguments expects 1.
void expectWords(const std::vector<std::string>& words, std::size_t count, const std::string& usage) {
    if (words.size() != count) throw ScriptError("usage: " + usage);
}

double parseSeconds(const std::string& text) {
    double seconds = 0.0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // from_chars stops at the first character it cannot use, so the end pointer is compared too:
    // "5s" yields 5 but is refused for the rest. It also accepts "inf" and "nan", which the
    // isfinite test turns away.
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(seconds) || seconds < 0.0 ||
        seconds > PlayDriver::kMaxWaitSeconds) {
        throw ScriptError("wait takes a number of seconds from 0 to 86400, not \"" + text + "\"");
    }
    return seconds;
}

long long parseFrames(const std::string& text) {
    long long frames = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), frames);
    // The whole word must be used up here as well: "1.5" stops at the dot and is refused.
    if (ec != std::errc() || ptr != text.data() + text.size() || frames < 0 || frames > PlayDriver::kMaxFrames) {
        throw ScriptError("frames takes a whole number from 0 to " + std::to_string(PlayDriver::kMaxFrames) +
                          ", not \"" + text + "\"");
    }
    return frames;
}

std::string describe(const std::string& operation, const std::string& argument, bool hasArgument) {
    return hasArgument ? operation + " " + argument : operation;
}

}  // namespace

PlayDriver::PlayDriver(engine::Engine& engine, std::ostream& out, bool headless)
    : engine_(engine), out_(out), headless_(headless) {}

// Returns null when no active controller offers the operation, so the caller has to check.
engine::ScreenController* PlayDriver::controllerWith(engine::Engine& engine, const std::string& operation) {
    // A scene holds its screen's controller and, on the shop screens, a store manager: the
    // operation decides which of the scene's active controllers is meant (first made first).
    for (const auto& object : engine.objects()) {
        // An object marked for destruction can still be in the list; it must not answer for the
        // screen any more.
        if (object->destroyRequested() || !object->activeInHierarchy()) continue;
        for (auto* controller : object->getComponents<engine::ScreenController>()) {
            if (controller->isActiveAndEnabled() && controller->hasOperation(operation)) return controller;
        }
    }
    return nullptr;
}

// Returns false only for quit; blank and comment-only lines do nothing and return true. The word
// count is checked before words[1] or words[2] is read, so a line that is too short ends in a
// usage message and not in a read past the end.
bool PlayDriver::runLine(const std::string& rawLine) {
    // Without a # find gives npos and substr keeps the whole line. A # cuts the line wherever it
    // stands, so an argument cannot contain one.
    const std::string line = rawLine.substr(0, rawLine.find('#'));
    const std::vector<std::string> words = splitWords(line);
    if (words.empty()) return true;
    const std::string& command = words[0];

    if (command == "wait") {
        expectWords(words, 2, "wait SECONDS");
        // Rounds to the nearest whole frame: 0.5 s is 30 frames, 0.01 s is 0.6 and becomes 1,
        // 0.008 s is 0.48 and becomes 0.
        const long long frames = std::llround(parseSeconds(words[1]) * kFramesPerSecond);
        window_ ? window_->runFrames(engine_, frames) : engine_.runFrames(static_cast<int>(frames));
    } else if (command == "frames") {
        expectWords(words, 2, "frames N");
        const long long frames = parseFrames(words[1]);
        window_ ? window_->runFrames(engine_, frames) : engine_.runFrames(static_cast<int>(frames));
    } else if (command == "press" || command == "call") {
        if (words.size() < 2) throw ScriptError("usage: " + command + " OPERATION [ARG]");
        // Taken from the line, since words has lost the blanks inside the argument.
        const std::string argument = restAfterWords(line, 2);
        if (command == "press") {
            press(words[1], argument, words.size() > 2);
        } else {
            call(words[1], argument);
        }
    } else if (command == "ad") {
        // Only fill and fail-show carry an on or off after them, so they need three words and the
        // other forms two.
        const bool setting = words.size() > 1 && (words[1] == "fill" || words[1] == "fail-show");
        expectWords(words, setting ? 3 : 2, "ad fill on|off, ad fail-show on|off, ad finish, ad close");
        ad(words[1], setting ? words[2] : std::string());
    } else if (command == "store") {
        expectWords(words, 2, "store online|offline|approve|decline");
        store(words[1]);
    } else if (command == "dump") {
        expectWords(words, 1, "dump");
        // Flushed at once, so that a program reading through a pipe has the dump before the next
        // command runs.
        out_ << playDumpJson(engine_) << '\n' << std::flush;
    } else if (command == "screenshot") {
        expectWords(words, 2, "screenshot FILE.png");
        if (headless_ || !window_) throw ScriptError("screenshot needs the window: there is no drawn frame in a headless run");
        std::string problem;
        if (!window_->screenshot(engine_, words[1], problem)) throw ScriptError("screenshot: " + problem);
    } else if (command == "quit") {
        expectWords(words, 1, "quit");
        return false;
    } else {
        throw ScriptError("unknown command \"" + command +
                          "\" (commands: wait, frames, press, call, ad, store, dump, screenshot, quit)");
    }
    return true;
}

void PlayDriver::press(const std::string& operation, const std::string& argument, bool hasArgument) {
    auto& ui = engine_.system<engine::UISystem>();
    const std::optional<std::string> wanted = hasArgument ? std::optional<std::string>(argument) : std::nullopt;
    const std::string what = describe(operation, argument, hasArgument);
    switch (ui.press(operation, wanted)) {
        case engine::UISystem::PressResult::Clicked: return;
        case engine::UISystem::PressResult::NotInteractable:
            throw ScriptError("the button for " + what + " is shown but cannot be pressed now");
        case engine::UISystem::PressResult::Unbound:
            throw ScriptError("the button for " + what + " calls no operation of the screen " + engine_.activeSceneName());
        case engine::UISystem::PressResult::NotFound: break;
    }
    // The press found no button, so this search through all elements only chooses the message: a
    // match means the button exists but is hidden, and either way the command throws. With no
    // argument given, wanted is empty and the operation alone decides the match.
    for (engine::UIButton* button : ui.elements<engine::UIButton>(engine::UISystem::Which::All)) {
        if (button->operation == operation && (!wanted || button->argument == *wanted)) {
            throw ScriptError("the button for " + what + " (" + button->name() + ") is hidden on " +
                              engine_.activeSceneName());
        }
    }
    throw ScriptError("no button for " + what + " on " + engine_.activeSceneName());
}

// Goes straight to the controller without looking for a button, so an operation can be run here
// even when its button is hidden or absent.
void PlayDriver::call(const std::string& operation, const std::string& argument) {
    engine::ScreenController* controller = controllerWith(engine_, operation);
    if (!controller) {
        throw ScriptError("unknown operation \"" + operation + "\" of the screen " + engine_.activeSceneName());
    }
    controller->invoke(operation, argument);
}

void PlayDriver::ad(const std::string& what, const std::string& setting) {
    auto& network = engine_.system<engine::LocalAdNetwork>();
    if (what == "fill") {
        network.setFill(onOff(setting, "ad fill"));
    } else if (what == "fail-show") {
        network.setFailNextShow(onOff(setting, "ad fail-show"));
    } else if (what == "finish" || what == "close") {
        const bool answered = what == "finish" ? network.finishShowing() : network.closeShowing();
        // A script that answers an advert which is not there has lost step with the game, so it
        // stops here and does not run on.
        if (!answered) throw ScriptError("ad " + what + ": no advert is showing");
    } else {
        throw ScriptError("unknown ad command \"" + what + "\" (fill, fail-show, finish, close)");
    }
}

void PlayDriver::store(const std::string& what) {
    auto& service = engine_.system<engine::LocalPurchaseService>();
    if (what == "online" || what == "offline") {
        service.setOnline(what == "online");
    } else if (what == "approve" || what == "decline") {
        // As with adverts, false means there was no dialog to answer, and that ends the script.
        const bool answered = what == "approve" ? service.approve() : service.decline();
        if (!answered) throw ScriptError("store " + what + ": no purchase dialog is open");
    } else {
        throw ScriptError("unknown store command \"" + what + "\" (online, offline, approve, decline)");
    }
}

// Stops at the first bad line. Returns 0 after quit or at the end of the input and 2 after a
// ScriptError; any other exception passes through to the caller.
int runScript(std::istream& script, PlayDriver& driver, std::ostream& err) {
    std::string line;
    for (long long number = 1; std::getline(script, line); ++number) {
        try {
            if (!driver.runLine(line)) return 0;
        } catch (const ScriptError& error) {
            // Trims a copy for the message: getline removes the line feed but leaves the carriage
            // return of a Windows line ending, which would upset the printed line.
            std::string shown = line;
            while (!shown.empty() && (shown.back() == '\r' || shown.back() == ' ')) shown.pop_back();
            err << "stick-legion play: script line " << number << " (" << shown << "): " << error.what() << '\n';
            return 2;
        }
    }
    return 0;
}

}  // namespace app
