#pragma once
// One line of a `stick-legion play` script, read into the command it names: the part of the driver
// that knows nothing of the game, so that every line can be checked on its own.

#include <stdexcept>
#include <string>

#include "engine/ui/PlayerAction.h"

namespace app {

// A line that is no command, or a command that cannot be carried out; the message says why.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ScriptLine {
    enum class Command {
        Nothing,  // a blank line or a comment
        Frames,   // `wait SECONDS` (rounded to 1/60 s frames) and `frames N`
        Press,
        Call,
        AdFill,
        AdFailShow,
        AdFinish,
        AdClose,
        StoreOnline,
        StoreOffline,
        StoreApprove,
        StoreDecline,
        Dump,
        Screenshot,
        Act,  // `key NAME` and `pad NAME`: what that key or gamepad button does
        Quit,
    };

    // Seconds a single `wait` may run (a day of game time), and the frames of one command.
    static constexpr double kMaxWaitSeconds = 86400.0;
    static constexpr long long kMaxFrames = 86400LL * 60;

    Command command = Command::Nothing;
    long long frames = 0;      // Frames
    std::string operation;     // Press, Call
    std::string argument;      // Press, Call: the rest of the line, spaces inside kept; Screenshot: the file
    bool hasArgument = false;  // Press: an argument was given (a button without one is any button of the operation)
    bool on = false;           // AdFill, AdFailShow
    engine::PlayerAction action = engine::PlayerAction::Press;  // Act
};

// The command of one script line; '#' starts a comment. Throws ScriptError naming what is wrong.
ScriptLine parseScriptLine(const std::string& line);

}  // namespace app
