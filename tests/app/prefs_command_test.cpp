// The save inspector, driven as a user drives it: through the executable.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/RunProgram.h"

using test_support::runGame;
using test_support::TempDir;

namespace {

// Puts the folder option before the words, so a case can supply anything from no command at all to
// a stray option of its own.
std::vector<std::string> prefs(const TempDir& dir, std::vector<std::string> words) {
    std::vector<std::string> args{"prefs", "--data-dir", dir.str()};
    args.insert(args.end(), words.begin(), words.end());
    return args;
}

// Strips only line ends at the back; blanks inside or after a value still count in the
// comparisons.
std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

}  // namespace

TEST(PrefsCommand, SetAndGetUseEachKeysValueForm) {
    TempDir dir;
    struct Case {
        std::string key, value;
        bool enciphered;
    };
    // The flag says how the key is stored, whatever its value: a key the game does not know is
    // enciphered too, while the last three are kept plain.
    const std::vector<Case> cases = {
        {"NO_PLAYERCOINS", "120", true},        {"NO_PLAYERGEMS", "-3", true},
        {"CLEARED_STAGE_1_4", "2", true},       {"CURRENT_STICKHANDGUN_AMMO_LEVEL", "3", true},
        {"UNLOCKED_UNIT_HANDGUN", "Yea", true}, {"FREE_TONBERRY_APPEAR", "Tonberry", true},
        {"SOME_FUTURE_KEY", "a & <b>", true},   {"FIRST_GAME_ENTRY", "1", false},
        {"SANDBOX_MODE_UNLOCKED", "1", false},  {"ACCEPT_PRIVACY_POLICY", "YES", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Setting, reading and reading raw are separate runs of the program, so each value has to
        // pass through the data folder.
        const auto set = runGame(prefs(dir, {"set", c.key, c.value}));
        ASSERT_EQ(set.exitCode, 0) << set.err;
        EXPECT_EQ(trimmed(runGame(prefs(dir, {"get", c.key})).out), c.value);
        const std::string raw = trimmed(runGame(prefs(dir, {"get-raw", c.key})).out);
        if (c.enciphered) {
            EXPECT_NE(raw, c.value);
            // Base64 writes three bytes as four characters, so 88 characters stand for at least 64
            // bytes, even for a value as short as 2.
            EXPECT_GE(raw.size(), 88u);
            EXPECT_EQ(raw.size() % 4, 0u) << "Base64 of whole cipher blocks";
        } else {
            EXPECT_EQ(raw, c.value);
        }
    }
    const auto dump = runGame(prefs(dir, {"dump"}));
    ASSERT_EQ(dump.exitCode, 0);
    // The pattern stops at the opening quote of the raw text, so the cipher text itself is not
    // fixed; the deciphered 120 is looked for on its own.
    EXPECT_NE(dump.out.find(R"("NO_PLAYERCOINS":{"form":"enciphered int","raw":")"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find(R"("value":120})"), std::string::npos) << dump.out;
    // A plain int appears as a bare number in both places, without quotes.
    EXPECT_NE(dump.out.find(R"("FIRST_GAME_ENTRY":{"form":"plain int","raw":1,"value":1})"), std::string::npos);
    EXPECT_NE(dump.out.find(R"("value":"a & <b>")"), std::string::npos);
}

TEST(PrefsCommand, GetOfAbsentOrDamagedValuesShowsWhatTheGameReads) {
    TempDir dir;
    // Nothing has been stored yet, and what an absent key reads as depends on the key: 0 for the
    // coins, 1 for this level.
    EXPECT_EQ(trimmed(runGame(prefs(dir, {"get", "NO_PLAYERCOINS"})).out), "0");
    EXPECT_EQ(trimmed(runGame(prefs(dir, {"get", "CURRENT_STICKFOOTSOLDIERS_HP_LEVEL"})).out), "1");
    // set-raw stores the text without enciphering it, which is how a damaged value gets in.
    ASSERT_EQ(runGame(prefs(dir, {"set-raw", "NO_PLAYERCOINS", "not a cipher"})).exitCode, 0);
    const auto damaged = runGame(prefs(dir, {"get", "NO_PLAYERCOINS"}));
    // Damage is no failure of the command: it exits 0 and prints the 0 the game would read, with
    // the warning on the error stream only.
    EXPECT_EQ(damaged.exitCode, 0);
    EXPECT_EQ(trimmed(damaged.out), "0");
    EXPECT_NE(damaged.err.find("does not decipher"), std::string::npos);
    // Reading leaves the damaged text in place. The dump then gives null as its value, where `get`
    // gives 0.
    EXPECT_EQ(trimmed(runGame(prefs(dir, {"get-raw", "NO_PLAYERCOINS"})).out), "not a cipher");
    EXPECT_NE(runGame(prefs(dir, {"dump"})).out.find(R"("raw":"not a cipher","value":null)"), std::string::npos);
}

TEST(PrefsCommand, BadInputExitsWithStatusTwoAndChangesNothing) {
    TempDir dir;
    // A stored value gives the final comparison something to lose; two of the cases below try to
    // overwrite this very key.
    ASSERT_EQ(runGame(prefs(dir, {"set", "NO_PLAYERCOINS", "75"})).exitCode, 0);
    const std::string before = runGame(prefs(dir, {"dump"})).out;
    // Covers missing and surplus words, numbers that are not whole or, like 99999999999, exceed 32
    // bits, text for a plain int key, an empty key and an unknown option.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"frobnicate"},
        {"get"},
        {"get", "A", "B"},
        {"set", "NO_PLAYERCOINS"},
        {"set", "NO_PLAYERCOINS", "lots"},
        {"set", "NO_PLAYERCOINS", "99999999999"},
        {"set", "CLEARED_STAGE_1_1", "1.5"},
        {"set", "FIRST_GAME_ENTRY", ""},
        {"set-raw", "SANDBOX_MODE_UNLOCKED", "yes"},
        {"set", "", "1"},
        {"--bogus", "dump"},
    };
    for (const auto& words : bad) {
        const auto result = runGame(prefs(dir, words));
        std::string line;
        for (const auto& w : words) line += w + " ";
        EXPECT_EQ(result.exitCode, 2) << line;
        EXPECT_FALSE(result.err.empty()) << line;
    }
    // Compared once after all cases, so a change made by any of them shows here.
    EXPECT_EQ(runGame(prefs(dir, {"dump"})).out, before);
}

TEST(PrefsCommand, AValueIsOnDiskWhenTheCommandReturns) {
    TempDir dir;
    ASSERT_EQ(runGame(prefs(dir, {"set", "NO_PLAYERCOINS", "4321"})).exitCode, 0);
    // Nothing runs after the command: copy the files exactly as the command left them.
    TempDir copy;
    // Copies the folder's own entries one by one under their names, so whatever the store keeps
    // beside its main file comes along.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        std::filesystem::copy(entry.path(), copy.path() / entry.path().filename());
    }
    EXPECT_EQ(trimmed(runGame(prefs(copy, {"get", "NO_PLAYERCOINS"})).out), "4321");
}

TEST(CommandLine, HelpAndUnknownCommands) {
    const auto help = runGame({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("stick-legion prefs"), std::string::npos);
    // An unknown command gets the same status 2 as bad arguments, while asking for help counts as
    // success.
    EXPECT_EQ(runGame({"conquer"}).exitCode, 2);
}
