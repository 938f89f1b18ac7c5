/*
 * Carries out script lines on a running engine. runScript reads the lines, runLine parses each one
 * and dispatches on its command, and the private helpers act through the engine's UI, focus,
 * advert and purchase systems. A helper that cannot do what was asked throws ScriptError, which
 * runScript turns into a message and status 2, ending the script at the first bad line. When a
 * window is set, frames and player actions go through it; otherwise the engine is used directly.
 */
#include "app/driver/PlayDriver.h"

#include <istream>
#include <ostream>

#include "app/driver/PlayDump.h"
#include "app/driver/PlayWindow.h"
#include "engine/core/Engine.h"
#include "engine/ui/ScreenController.h"
#include "engine/ui/UIFocus.h"
#include "engine/ui/UISystem.h"
#include "services/LocalAdNetwork.h"
#include "services/LocalPurchaseService.h"

namespace app {

namespace {

std::string describe(const std::string& operation, const std::string& argument, bool hasArgument) {
    return hasArgument ? operation + " " + argument : operation;
}

}  // namespace

PlayDriver::PlayDriver(engine::Engine& engine, std::ostream& out, bool headless)
    : engine_(engine), out_(out), headless_(headless) {}

engine::ScreenController* PlayDriver::controllerWith(engine::Engine& engine, const std::string& operation) {
    // A scene holds its screen's controller and, on the shop screens, a store manager: the
    // operation decides which of the scene's active controllers is meant (first made first).
    for (const auto& object : engine.objects()) {
        // Objects waiting for destruction can still be in the list, so they are skipped along with
        // inactive ones.
        if (object->destroyRequested() || !object->activeInHierarchy()) continue;
        for (auto* controller : object->getComponents<engine::ScreenController>()) {
            // The first match wins: if two active controllers have the operation, the later one is
            // not reached.
            if (controller->isActiveAndEnabled() && controller->hasOperation(operation)) return controller;
        }
    }
    return nullptr;
}

bool PlayDriver::runLine(const std::string& rawLine) {
    const ScriptLine line = parseScriptLine(rawLine);
    using Command = ScriptLine::Command;
    switch (line.command) {
        case Command::Nothing: break;
        case Command::Frames:
            // The cast to int is ample for wait, whose longest run is 86400 * 60 = 5,184,000
            // frames.
            window_ ? window_->runFrames(engine_, line.frames) : engine_.runFrames(static_cast<int>(line.frames));
            break;
        case Command::Press: press(line.operation, line.argument, line.hasArgument); break;
        case Command::Call: call(line.operation, line.argument); break;
        case Command::AdFill:
        case Command::AdFailShow:
        case Command::AdFinish:
        case Command::AdClose: ad(line); break;
        case Command::StoreOnline:
        case Command::StoreOffline:
        case Command::StoreApprove:
        case Command::StoreDecline: store(line); break;
        case Command::Dump:
            // Flushed at once, so a program reading the output gets the dump before the next
            // script line runs.
            out_ << playDumpJson(engine_, window_ ? window_->figuresJson() : std::string()) << '\n' << std::flush;
            break;
        case Command::Screenshot: {
            if (headless_ || !window_)
                throw ScriptError("screenshot needs the window: there is no drawn frame in a headless run");
            std::string problem;
            if (!window_->screenshot(engine_, line.argument, problem)) throw ScriptError("screenshot: " + problem);
            break;
        }
        case Command::Act: act(line.action); break;
        // Only signals the end; shutting the engine down is left to the caller.
        case Command::Quit: return false;
    }
    return true;
}

// Presses through the UI system as a player would, and turns each refusal into its own message.
// Only Clicked returns normally.
void PlayDriver::press(const std::string& operation, const std::string& argument, bool hasArgument) {
    auto& ui = engine_.system<engine::UISystem>();
    // Without an argument, a button matches on its operation alone; with one, the button's
    // argument must be equal too.
    const std::optional<std::string> wanted = hasArgument ? std::optional<std::string>(argument) : std::nullopt;
    const std::string what = describe(operation, argument, hasArgument);
    switch (ui.press(operation, wanted)) {
        case engine::UISystem::PressResult::Clicked: return;
        case engine::UISystem::PressResult::NotInteractable:
            throw ScriptError("the button for " + what + " is shown but cannot be pressed now");
        case engine::UISystem::PressResult::Unbound:
            throw ScriptError("the button for " + what + " calls no operation of the screen " +
                              engine_.activeSceneName());
        case engine::UISystem::PressResult::NotFound: break;
    }
    // Reached only when the press found no button. Searching all elements, hidden ones included,
    // tells a button that is merely hidden from one that does not exist.
    for (engine::UIButton* button : ui.elements<engine::UIButton>(engine::UISystem::Which::All)) {
        if (button->operation == operation && (!wanted || button->argument == *wanted)) {
            throw ScriptError("the button for " + what + " (" + button->name() + ") is hidden on " +
                              engine_.activeSceneName());
        }
    }
    throw ScriptError("no button for " + what + " on " + engine_.activeSceneName());
}

// In a window run, each action is handed to the window, speed changes included. Headless, only the
// focus system can take it, and a refusal becomes a script error.
void PlayDriver::act(engine::PlayerAction action) {
    if (window_) {
        window_->act(engine_, action);
        return;
    }
    // Headless there is no speed control, and no dialog a key could answer (ad and store do).
    if (!engine_.system<engine::UIFocus>().act(action)) {
        throw ScriptError("the battle's speed is the window's: run without --headless");
    }
}

// Goes straight to the controller without looking for a button, so unlike press it also reaches an
// operation whose button is hidden or disabled. A missing argument arrives as an empty string.
void PlayDriver::call(const std::string& operation, const std::string& argument) {
    engine::ScreenController* controller = controllerWith(engine_, operation);
    if (!controller) {
        throw ScriptError("unknown operation \"" + operation + "\" of the screen " + engine_.activeSceneName());
    }
    controller->invoke(operation, argument);
}

// fill and fail-show only set how the network behaves, so they need no advert; finish and close
// answer one that is showing and are errors without it.
void PlayDriver::ad(const ScriptLine& line) {
    auto& network = engine_.system<engine::LocalAdNetwork>();
    using Command = ScriptLine::Command;
    if (line.command == Command::AdFill) {
        network.setFill(line.on);
    } else if (line.command == Command::AdFailShow) {
        network.setFailNextShow(line.on);
    } else {
        // runLine sends only the four ad commands here, so whatever is not AdFinish at this point
        // is AdClose.
        const bool finish = line.command == Command::AdFinish;
        const bool answered = finish ? network.finishShowing() : network.closeShowing();
        if (!answered) throw ScriptError(std::string("ad ") + (finish ? "finish" : "close") + ": no advert is showing");
    }
}

// Going online or offline works at any time; approve and decline need an open purchase dialog.
void PlayDriver::store(const ScriptLine& line) {
    auto& service = engine_.system<engine::LocalPurchaseService>();
    using Command = ScriptLine::Command;
    if (line.command == Command::StoreOnline || line.command == Command::StoreOffline) {
        service.setOnline(line.command == Command::StoreOnline);
    } else {
        const bool approve = line.command == Command::StoreApprove;
        const bool answered = approve ? service.approve() : service.decline();
        if (!answered)
            throw ScriptError(std::string("store ") + (approve ? "approve" : "decline") +
                              ": no purchase dialog is open");
    }
}

// Counts from 1 and includes blank and comment lines, so the number matches the one in a text
// editor. Only ScriptError is caught; other exceptions pass to the caller.
int runScript(std::istream& script, PlayDriver& driver, std::ostream& err) {
    std::string line;
    for (long long number = 1; std::getline(script, line); ++number) {
        try {
            // quit gives the same status as reaching the end of the script.
            if (!driver.runLine(line)) return 0;
        } catch (const ScriptError& error) {
            // Trims a copy for the message: a line read as "dump \r" from a file with Windows line
            // ends is shown as "dump".
            std::string shown = line;
            while (!shown.empty() && (shown.back() == '\r' || shown.back() == ' ')) shown.pop_back();
            err << "stick-legion play: script line " << number << " (" << shown << "): " << error.what() << '\n';
            return 2;
        }
    }
    return 0;
}

}  // namespace app
