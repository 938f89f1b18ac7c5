#pragma once
// The script driver of `stick-legion play`: runs the game frame by frame and carries out one
// script command a line (wait, frames, press, call, ad, store, dump, screenshot, quit). A line
// that cannot be carried out is a ScriptError; the command reports it with the line's number.

#include <iosfwd>
#include <string>

#include "app/driver/ScriptLine.h"

namespace engine {
class Engine;
class ScreenController;
}  // namespace engine

namespace app {

class PlayWindow;

class PlayDriver {
public:
    // Seconds a single `wait` may run (a day of game time).
    static constexpr double kMaxWaitSeconds = ScriptLine::kMaxWaitSeconds;
    static constexpr long long kMaxFrames = ScriptLine::kMaxFrames;

    // `headless`: no window, so `screenshot` is refused. Output of `dump` goes to `out`.
    PlayDriver(engine::Engine& engine, std::ostream& out, bool headless);

    // Window runs: frames are drawn in the window and `screenshot` saves them.
    void setWindow(PlayWindow* window) { window_ = window; }

    // Carries out one script line (comments and blank lines do nothing). Returns false after
    // `quit`. Throws ScriptError for a line that cannot be carried out.
    bool runLine(const std::string& line);

    // The controller of the screen now open (the first active screen controller), or null.
    // The active controller of the current scene that has the operation, or nullptr.
    static engine::ScreenController* controllerWith(engine::Engine& engine, const std::string& operation);

private:
    void press(const std::string& operation, const std::string& argument, bool hasArgument);
    void call(const std::string& operation, const std::string& argument);
    void act(engine::PlayerAction action);
    void ad(const ScriptLine& line);
    void store(const ScriptLine& line);

    engine::Engine& engine_;
    std::ostream& out_;
    bool headless_;
    PlayWindow* window_ = nullptr;
};

// Runs the script from `script` line by line. Returns 0 when it ran to its end or `quit`, 2 after
// a bad line (its message, naming the line, written to `err`).
int runScript(std::istream& script, PlayDriver& driver, std::ostream& err);

}  // namespace app
