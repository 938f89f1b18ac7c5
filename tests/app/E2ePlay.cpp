/*
 * Plays scripted pieces in a single run of the game and ties each JSON line it prints to the piece
 * whose dump command asked for it. play() joins the pieces into one script, notes the owner of
 * each dump command, and pairs the parsed output lines with those owners by position; a test then
 * asks the result for the dumps of a piece. Stored progress is set and read through separate prefs
 * runs on the same data folder, so prepare() must come before the play() that is to see its
 * values.
 */
#include "app/E2ePlay.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace e2e {

using test_support::runGame;
using test_support::TempDir;

namespace {

const std::filesystem::path& scriptFolder() {
    static const std::filesystem::path folder =
        (std::filesystem::path(STICK_LEGION_TEST_DATA) / ".." / "scripts").lexically_normal();
    return folder;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Throws so that a missing script cannot pass for an empty piece.
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final newline adds no empty line, but blank lines inside the text are kept: "a\n\nb\n"
    // gives "a", "" and "b".
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Whether a script line is the `dump` command (the driver's rule: `#` starts a comment).
bool isDumpLine(const std::string& line) {
    // With no '#', find() gives npos and substr() keeps the whole line. "dump # after the fight"
    // counts as a dump, "dump now" does not, because it has a second word.
    std::istringstream words(line.substr(0, line.find('#')));
    std::string first, second;
    words >> first >> second;
    return first == "dump" && second.empty();
}

std::string trimmed(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    return text.substr(start);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Dumps

Dump::Dump(std::string line) : line_(std::move(line)), json_(Json::parse(line_)) {}

std::vector<std::string> Dump::views() const {
    std::vector<std::string> names;
    for (const Json& view : json_.at("views")) names.push_back(view.get<std::string>());
    return names;
}

bool Dump::shows(const std::string& view) const {
    for (const Json& shown : json_.at("views")) {
        if (shown.get<std::string>() == view) return true;
    }
    return false;
}

bool Dump::offers(const std::string& operation, const std::optional<std::string>& argument) const {
    for (const Json& button : json_.at("buttons")) {
        // The argument is looked at only once the operation matches; with no argument given, the
        // first button of that operation is enough.
        if (button.at("operation").get<std::string>() == operation &&
            (!argument || button.at("argument").get<std::string>() == *argument)) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> Dump::label(const std::string& name) const {
    const Json& labels = json_.at("labels");
    // An absent label gives null, which a test can tell from a label that is there with empty
    // text.
    if (!labels.contains(name)) return std::nullopt;
    return labels.at(name).get<std::string>();
}

// ---------------------------------------------------------------------------------------------
// Playing

std::vector<Dump> PlayResult::of(const std::string& piece) const {
    std::vector<Dump> found;
    // Dumps are matched by the piece's script name, so a piece played twice gives the dumps of
    // both turns in one list, in the order printed.
    for (std::size_t i = 0; i < dumps.size() && i < dumpPieces.size(); ++i) {
        if (dumpPieces[i] == piece) found.push_back(dumps[i]);
    }
    return found;
}

Dump PlayResult::at(const std::string& piece, std::size_t n) const {
    const std::vector<Dump> found = of(piece);
    // n counts from 1: at(piece, 2) is found[1]. A number out of range records a test failure and
    // hands back a default Dump, so the calling test goes on running.
    if (n == 0 || n > found.size()) {
        ADD_FAILURE() << "no dump " << n << " of " << piece << " (it printed " << found.size() << ")\n" << describe();
        return Dump();
    }
    return found[n - 1];
}

Dump PlayResult::last(const std::string& piece) const {
    const std::vector<Dump> found = of(piece);
    if (found.empty()) {
        ADD_FAILURE() << "no dump of " << piece << "\n" << describe();
        return Dump();
    }
    return found.back();
}

std::string PlayResult::describe() const {
    return "exit status " + std::to_string(exitCode) + "; standard error:\n" + err;
}

std::string pieceText(const Piece& piece) {
    // Lines given in the piece itself win over the script file; `script` is then just the name its
    // dumps are filed under.
    std::string text = piece.lines ? *piece.lines : readFile(scriptFolder() / piece.script);
    for (const auto& [name, value] : piece.vars) {
        const std::string placeholder = "{{" + name + "}}";
        for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at)) {
            text.replace(at, placeholder.size(), value);
            // Goes on behind the inserted value; a value that contains its own placeholder would
            // otherwise be replaced again without end.
            at += value.size();
        }
    }
    // Looked for after all values are in, so a "{{" brought in by a value is reported too. The
    // text is returned even then, with the failure recorded.
    const auto left = text.find("{{");
    if (left != std::string::npos) {
        ADD_FAILURE() << piece.script
                      << " has a placeholder without a value: " << text.substr(left, text.find("}}", left) + 2 - left);
    }
    return text;
}

PlayResult play(const TempDir& dir, const std::vector<Piece>& pieces, int seed, Display display) {
    PlayResult result;
    std::vector<std::string> owners;  // the piece of each dump line, in script order
    for (const Piece& piece : pieces) {
        const std::string text = pieceText(piece);
        // The heading is a comment to the driver and shows in the joined script where each piece
        // begins. Dump commands are counted in the piece's text alone.
        result.script += "# ---- " + piece.script + "\n" + text;
        // Without this newline the next heading would run on from the last command's line.
        if (!text.empty() && text.back() != '\n') result.script += '\n';
        for (const std::string& line : splitLines(text)) {
            if (isDumpLine(line)) owners.push_back(piece.script);
        }
    }
    const auto file = dir.path() / "e2e-script.play";
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before the game is started.
    std::ofstream(file, std::ios::binary) << result.script;

    std::vector<std::string> args{"play",     "--data-dir", dir.str(), "--seed", std::to_string(seed),
                                  "--script", file.string()};
    if (display == Display::Headless) {
        // Goes in directly behind the "play" subcommand.
        args.insert(args.begin() + 1, "--headless");
    } else {
        args.insert(args.end(), {"--window", "640x360"});
    }
    const auto run = runGame(args);
    result.exitCode = run.exitCode;
    result.out = run.out;
    result.err = run.err;
    for (const std::string& line : splitLines(run.out)) {
        if (line.empty()) continue;
        try {
            // A line that fails to parse throws before anything is added, so `dumps` and
            // `dumpPieces` keep the same length.
            result.dumps.emplace_back(line);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "the driver printed a line that is not JSON (" << error.what() << "): " << line;
            continue;
        }
        // The dump just added has index size() - 1: with owners {a, a, b} the third dump goes to
        // b. A fourth would have no owner and gets an empty name, which keeps the two lists in
        // step.
        result.dumpPieces.push_back(result.dumps.size() <= owners.size() ? owners[result.dumps.size() - 1] : "");
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Stored progress

void setStored(const TempDir& dir, const std::string& key, const std::string& value) {
    // The assertion on the exit status leaves only this function, so a caller such as prepare()
    // carries on with its next key after a failure.
    const auto result = runGame({"prefs", "--data-dir", dir.str(), "set", key, value});
    ASSERT_EQ(result.exitCode, 0) << "prefs set " << key << " " << value << ": " << result.err;
}

// Stores each "KEY VALUE" line of the file with a prefs run of its own, in file order. Comments
// and blank lines are skipped.
void prepare(const TempDir& dir, const std::string& prefsFile) {
    for (const std::string& raw : splitLines(readFile(scriptFolder() / prefsFile))) {
        const std::string line = trimmed(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;
        const auto space = line.find_first_of(" \t");
        // A key without a value ends the preparation here; the lines before it have already been
        // stored.
        ASSERT_NE(space, std::string::npos) << prefsFile << ": \"" << line << "\" is not KEY VALUE";
        // The key ends at the first space or tab and the rest is the value, so "KEY  two words #
        // note" stores "two words".
        setStored(dir, line.substr(0, space), trimmed(line.substr(space)));
    }
}

std::string stored(const TempDir& dir, const std::string& key) {
    const auto result = runGame({"prefs", "--data-dir", dir.str(), "get", key});
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value. After a failure the caller still gets whatever was printed.
    EXPECT_EQ(result.exitCode, 0) << "prefs get " << key << ": " << result.err;
    std::string value = result.out;
    // Takes off one newline, the line end of the output; any other white space stays part of the
    // value.
    if (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

std::string storedDump(const TempDir& dir) {
    const auto result = runGame({"prefs", "--data-dir", dir.str(), "dump"});
    EXPECT_EQ(result.exitCode, 0) << "prefs dump: " << result.err;
    // Returned just as printed, last newline included, unlike stored().
    return result.out;
}

}  // namespace e2e
