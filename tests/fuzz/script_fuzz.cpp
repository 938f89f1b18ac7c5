// Fuzz target: the lines of a `stick-legion play` script. The input is a script (split into lines
// as the driver reads it); each line must either be refused with a ScriptError that says why, or
// read into a command within the driver's limits, and the command written back as a line must
// read the same again.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/driver/ScriptLine.h"

namespace {

using app::ScriptLine;
using Command = ScriptLine::Command;

// Printing stops at the first NUL byte in the line, so the message may show less than the parser
// was given.
[[noreturn]] void fail(const char* what, const std::string& line) {
    std::fprintf(stderr, "property broken: %s in line \"%s\"\n", what, line.c_str());
    std::abort();
}

// Compares plain characters instead of calling std::isspace, which is undefined for the negative
// values a char can take with arbitrary bytes.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool hasSpaceOrComment(const std::string& text) {
    for (const char c : text) {
        if (isSpace(c) || c == '#') return true;
    }
    return false;
}

// A key or gamepad button that asks for the action.
std::string actLine(engine::PlayerAction action) {
    using engine::PlayerAction;
    // Several inputs may ask for one action, and one is enough because same() compares the action
    // and not the key. An action without a case would give "", which reads as Nothing and so fails
    // the round trip.
    switch (action) {
        case PlayerAction::Up: return "key UP";
        case PlayerAction::Down: return "key DOWN";
        case PlayerAction::Left: return "key LEFT";
        case PlayerAction::Right: return "key RIGHT";
        case PlayerAction::Next: return "key TAB";
        case PlayerAction::Previous: return "key SHIFT+TAB";
        case PlayerAction::Press: return "key ENTER";
        case PlayerAction::Back: return "key ESCAPE";
        case PlayerAction::Slower: return "pad LB";
        case PlayerAction::Faster: return "pad RB";
    }
    return "";
}

// The command as a script line.
std::string written(const ScriptLine& parsed) {
    // A command added to ScriptLine needs a case here, or it is written as an empty line and
    // reported as reading otherwise.
    switch (parsed.command) {
        case Command::Nothing: return "";
        case Command::Frames: return "frames " + std::to_string(parsed.frames);
        // Press relies on hasArgument and Call on the text being non-empty. checkLine has already
        // made sure that the two agree for Press.
        case Command::Press: return "press " + parsed.operation + (parsed.hasArgument ? " " + parsed.argument : "");
        case Command::Call: return "call " + parsed.operation + (parsed.argument.empty() ? "" : " " + parsed.argument);
        case Command::AdFill: return std::string("ad fill ") + (parsed.on ? "on" : "off");
        case Command::AdFailShow: return std::string("ad fail-show ") + (parsed.on ? "on" : "off");
        case Command::AdFinish: return "ad finish";
        case Command::AdClose: return "ad close";
        case Command::StoreOnline: return "store online";
        case Command::StoreOffline: return "store offline";
        case Command::StoreApprove: return "store approve";
        case Command::StoreDecline: return "store decline";
        case Command::Dump: return "dump";
        case Command::Screenshot: return "screenshot " + parsed.argument;
        case Command::Act: return actLine(parsed.action);
        case Command::Quit: return "quit";
    }
    return "";
}

// Fields the command does not use are compared too, so the parser must leave them with the same
// values on both readings. A new field belongs here as well.
bool same(const ScriptLine& a, const ScriptLine& b) {
    return a.command == b.command && a.frames == b.frames && a.operation == b.operation && a.argument == b.argument &&
           a.hasArgument == b.hasArgument && a.on == b.on && a.action == b.action;
}

// The round trip compares parsed commands, not texts, so a line may be written back with different
// spacing and still pass.
void checkLine(const std::string& line) {
    ScriptLine parsed;
    try {
        parsed = app::parseScriptLine(line);
    } catch (const app::ScriptError& error) {
        if (std::string(error.what()).empty()) fail("a refusal without a reason", line);
        return;
    }
    // Checked for every command, including those that never use frames.
    if (parsed.frames < 0 || parsed.frames > ScriptLine::kMaxFrames) fail("frames out of range", line);
    if (parsed.command == Command::Press || parsed.command == Command::Call) {
        if (parsed.operation.empty() || hasSpaceOrComment(parsed.operation)) fail("a bad operation word", line);
        // The emptiness test must come first, because front() and back() are undefined on an empty
        // string.
        if (!parsed.argument.empty() && (isSpace(parsed.argument.front()) || isSpace(parsed.argument.back()))) {
            fail("an argument with white space around it", line);
        }
        if (parsed.argument.find('#') != std::string::npos) fail("a comment inside an argument", line);
        // Fails when the flag and the text disagree, either way round: a set flag with empty text,
        // or text without the flag.
        if (parsed.command == Command::Press && parsed.hasArgument != !parsed.argument.empty()) {
            fail("an argument given but not read, or read but not given", line);
        }
    }
    if (parsed.command == Command::Screenshot && (parsed.argument.empty() || hasSpaceOrComment(parsed.argument))) {
        fail("a bad screenshot file word", line);
    }
    // A refusal was a fair answer to the fuzzer's own line, but here the line comes from an
    // accepted command, so a ScriptError is a failure.
    try {
        if (!same(app::parseScriptLine(written(parsed)), parsed)) fail("a command written back reads otherwise", line);
    } catch (const app::ScriptError&) {
        fail("a command written back is refused", line);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    // getline drops the line feed but keeps a carriage return, so lines ending in CR LF reach the
    // parser with a trailing '\r'. An empty script gives no lines, and a last line without a line
    // feed is still checked.
    for (std::string line; std::getline(script, line);) checkLine(line);
    return 0;
}
