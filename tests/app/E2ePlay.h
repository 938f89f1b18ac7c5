#pragma once
// The end-to-end tests' way of playing the game: pieces of script from tests/scripts/ are joined
// into one script, played by `stick-legion play --headless` on a fresh data folder, and the
// dumps it prints come back parsed, grouped by the piece that printed them. Stored progress is
// prepared and read back through `stick-legion prefs`.

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Json.h"
#include "support/RunProgram.h"

namespace e2e {

using app::Json;

// One `dump` of the driver.
class Dump {
public:
    explicit Dump(std::string line);
    Dump() : Dump("{}") {}

    const std::string& line() const { return line_; }
    std::string scene() const { return json_.at("scene").get<std::string>(); }
    std::string pendingScene() const { return json_.at("pendingScene").get<std::string>(); }
    long long coins() const { return json_.at("coins").get<long long>(); }
    long long gems() const { return json_.at("gems").get<long long>(); }
    std::vector<std::string> views() const;
    bool shows(const std::string& view) const;
    // A visible button bound to the operation (and argument, when given).
    bool offers(const std::string& operation, const std::optional<std::string>& argument = std::nullopt) const;
    // The text of a visible label; nullopt when no such label is visible.
    std::optional<std::string> label(const std::string& name) const;
    // A field of the game manager's session.
    const Json& session(const std::string& field) const { return json_.at("session").at(field); }
    const Json& json() const { return json_; }

private:
    std::string line_;
    Json json_;
};

// Values filled into the `{{NAME}}` placeholders of a piece.
using Vars = std::map<std::string, std::string>;

// One piece of a script: a file of tests/scripts/ and the values of its placeholders, or lines
// written in the test itself (`script` then only names them).
struct Piece {
    Piece(const char* name) : script(name) {}             // NOLINT: a plain name reads best in the tables
    Piece(std::string name) : script(std::move(name)) {}  // NOLINT
    Piece(std::string name, Vars values) : script(std::move(name)), vars(std::move(values)) {}
    static Piece written(std::string name, std::string lines) {
        Piece piece(std::move(name));
        piece.lines = std::move(lines);
        return piece;
    }
    std::string script;
    Vars vars;
    std::optional<std::string> lines;
};

struct PlayResult {
    int exitCode = -1;
    std::string out;
    std::string err;
    std::string script;  // the joined script that was played
    std::vector<Dump> dumps;
    std::vector<std::string> dumpPieces;  // the piece that printed each dump

    // The dumps printed by the pieces of that name, in order.
    std::vector<Dump> of(const std::string& piece) const;
    // The n-th (from 1) dump of the pieces of that name; a test failure, and an empty dump (whose
    // fields throw when read), when there is none.
    Dump at(const std::string& piece, std::size_t n) const;
    // The last dump of the pieces of that name (with the same failure when there is none).
    Dump last(const std::string& piece) const;
    // What to print when a check fails: the exit status and the error output.
    std::string describe() const;
};

constexpr int kSeed = 7;

// The text of a piece with its placeholders filled; a missing value is a test failure.
std::string pieceText(const Piece& piece);
enum class Display { Headless, Window };

// Plays the pieces, joined, on the data folder with the seed: headless, or in a small window
// (the caller provides the display).
PlayResult play(const test_support::TempDir& dir, const std::vector<Piece>& pieces, int seed = kSeed,
                Display display = Display::Headless);

// Stores the `KEY VALUE` lines of a .prefs file of tests/scripts/ (`prefs set`).
void prepare(const test_support::TempDir& dir, const std::string& prefsFile);
void setStored(const test_support::TempDir& dir, const std::string& key, const std::string& value);
// `prefs get KEY`, without the line end.
std::string stored(const test_support::TempDir& dir, const std::string& key);
// `prefs dump`: every stored key with its raw and deciphered value.
std::string storedDump(const test_support::TempDir& dir);

}  // namespace e2e
