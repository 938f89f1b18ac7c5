// `stick-legion play`: the whole game from the boot scene, driven by a script through the
// executable on a fresh data folder (first launch, the privacy gate, the starting coins, the menu
// of a later launch, the sandbox lock, settings and credits), refused scripts and command lines,
// and the script driver's line handling in-process.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/driver/PlayCommand.h"
#include "app/driver/PlayDriver.h"
#include "engine/core/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "support/RunProgram.h"

using test_support::ProgramResult;
using test_support::runGame;
using test_support::TempDir;

namespace {

// The raw JSON text of a top-level member of an object ("" when missing): a string keeps its
// quotes, an array or object its brackets.
std::string member(const std::string& json, const std::string& key) {
    // The marker holds both quotes and the colon, so `coins` cannot match inside a longer key. It
    // allows no blank before the colon, which suits the compact JSON of a dump.
    const std::string marker = "\"" + key + "\":";
    const auto at = json.find(marker);
    if (at == std::string::npos) return {};
    const std::size_t start = at + marker.size();
    // Brackets opened since the value began. While this is above 0, a comma or closing bracket
    // belongs to something nested and must not end the value.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = start; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            // Skips the character after a backslash, so an escaped quote does not end the string
            // early and leave the brackets behind it to be counted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        // A closing quote does not end the search either: a string value is returned at the comma
        // or bracket after it, which is why its quotes are kept.
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') ++depth;
        else if (c == ']' || c == '}') {
            // A closing bracket at depth 0 belongs to the enclosing object, so the value was its
            // last member. In {"a":1} the value starts at 5, the brace is at 6, and substr(5, 1)
            // gives 1.
            if (depth == 0) return json.substr(start, i - start);
            // This bracket closes the value's own opening one, hence the + 1 that keeps it. For
            // [1,[2]] the depth goes 1, 2, 1, 0 and the whole array comes back.
            if (--depth == 0) return json.substr(start, i + 1 - start);
        } else if (c == ',' && depth == 0) {
            // Ends a number, word or string that has another member after it.
            return json.substr(start, i - start);
        }
    }
    // The text ran out before the value ended; a truncated object reads like a missing member.
    return {};
}

// getline drops each newline and adds no empty entry for the last one, so the size of the result
// is the number of dumps printed.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Looks only inside the `buttons` array, so an operation named elsewhere in the dump does not
// count. The closing quote in the pattern rules out longer names that merely start alike, and a
// dump without buttons gives false.
bool hasButton(const std::string& dump, const std::string& operation) {
    return member(dump, "buttons").find("\"operation\":\"" + operation + "\"") != std::string::npos;
}

// Runs a script (its lines joined) headless on the data folder; the dumps come back one a line.
ProgramResult play(const TempDir& dir, const std::vector<std::string>& script, std::vector<std::string> extra = {}) {
    // The script lies in the data folder itself; a second play on the same folder overwrites it
    // but keeps the saved values, which is how the tests make a later launch.
    const auto file = dir.path() / "script.txt";
    std::ofstream out(file);
    for (const auto& line : script) out << line << '\n';
    // The program is another process, so the script has to be flushed to disk before it starts.
    out.close();
    std::vector<std::string> args{"play",   "--headless", "--data-dir", dir.str(),
                                  "--seed", "5",          "--script",   file.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return runGame(args);
}

// The boot scene hands over to the title at the end of its second frame.
constexpr const char* kToTitle = "frames 4";

}  // namespace

TEST(PlayCommand, AFirstLaunchShowsThePolicyGateAndAcceptingItShowsTheMenu) {
    TempDir dir;
    // One run, three dumps: in the boot scene before any frame, at the title with the gate up, and
    // after accepting. The `#` line prints nothing.
    const auto result =
        play(dir, {"dump", "# the boot scene first", kToTitle, "dump", "press acceptPrivacyPolicy", "dump"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto dumps = lines(result.out);
    // ASSERT rather than EXPECT, because the indexing below would run past the end if a dump were
    // missing.
    ASSERT_EQ(dumps.size(), 3u) << result.out;

    EXPECT_EQ(member(dumps[0], "scene"), "\"1_SCENE_Logo\"");
    EXPECT_EQ(member(dumps[0], "coins"), "0")
        << "the game manager is made as the boot scene starts; no coins before the title";

    EXPECT_EQ(member(dumps[1], "scene"), "\"2_SCENE_Title\"");
    EXPECT_EQ(member(dumps[1], "views"), "[\"acceptPolicy\"]");
    EXPECT_EQ(member(dumps[1], "coins"), "50");
    EXPECT_EQ(member(dumps[1], "gems"), "0");
    EXPECT_FALSE(hasButton(dumps[1], "toStageSelectScreen")) << "no scene can be entered behind the gate";
    EXPECT_TRUE(hasButton(dumps[1], "goPrivacyPolicy"));
    // The session is itself an object, so its raw text, braces included, can be handed to member()
    // again.
    const std::string session = member(dumps[1], "session");
    EXPECT_EQ(member(session, "gameFirstEntry"), "1");
    EXPECT_EQ(member(session, "abCommon"), "true");
    EXPECT_EQ(member(session, "abStage1Enemies"), "true");

    EXPECT_EQ(member(dumps[2], "views"), "[\"title\",\"bottomElements\"]");
    EXPECT_TRUE(hasButton(dumps[2], "toStageSelectScreen"));
    EXPECT_TRUE(hasButton(dumps[2], "showSettingsMenu"));
    // The same three buttons are expected to be visible in the next test, on the second launch.
    for (const char* hidden : {"toTrainingScreen", "toSandboxSelectScreen", "goRateGame"}) {
        EXPECT_FALSE(hasButton(dumps[2], hidden)) << hidden << " is hidden on the first opening";
    }
    EXPECT_EQ(member(member(dumps[2], "labels"), "text_Title"), "\"STICK LEGION\"");

    // Read by a separate process after the game has exited, so the acceptance must have reached
    // the data folder.
    const auto stored = runGame({"prefs", "--data-dir", dir.str(), "get", "ACCEPT_PRIVACY_POLICY"});
    EXPECT_EQ(stored.out, "YES\n");
}

TEST(PlayCommand, TheNextLaunchShowsTheWholeMenuWithoutTheGateAndKeepsTheCoins) {
    TempDir dir;
    ASSERT_EQ(play(dir, {kToTitle, "press acceptPrivacyPolicy"}).exitCode, 0);
    // 75 differs from the 50 coins of a first launch, so granting them again, whether by adding or
    // by overwriting, would change the number checked below.
    ASSERT_EQ(runGame({"prefs", "--data-dir", dir.str(), "set", "NO_PLAYERCOINS", "75"}).exitCode, 0);

    const auto result = play(dir, {kToTitle, "dump"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // at() throws when nothing was printed, which fails the test instead of reading past the end.
    const std::string dump = lines(result.out).at(0);
    EXPECT_EQ(member(dump, "views"), "[\"title\",\"bottomElements\"]");
    EXPECT_EQ(member(dump, "coins"), "75") << "the starting coins come only once";
    for (const char* shown : {"toStageSelectScreen", "toTrainingScreen", "toSandboxSelectScreen", "goRateGame"}) {
        EXPECT_TRUE(hasButton(dump, shown)) << shown;
    }
}

TEST(PlayCommand, TheLockedSandboxShowsItsNoticeUntilClosed) {
    TempDir dir;
    // The sandbox button is hidden on the first opening, so one launch is spent on accepting the
    // policy before the real run.
    ASSERT_EQ(play(dir, {kToTitle, "press acceptPrivacyPolicy"}).exitCode, 0);
    // The two frames after the press give a wrongly requested scene load time to happen; the first
    // dump must still name the title scene.
    const auto result =
        play(dir, {kToTitle, "press toSandboxSelectScreen", "frames 2", "dump", "press hideSandboxLocked", "dump"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto dumps = lines(result.out);
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(member(dumps[0], "scene"), "\"2_SCENE_Title\"") << "nothing was loaded";
    EXPECT_EQ(member(dumps[0], "views"), "[\"sandboxLocked\"]");
    EXPECT_EQ(member(member(dumps[0], "session"), "gameSandboxModeSelectStage"), "false");
    EXPECT_EQ(member(dumps[1], "views"), "[\"title\",\"bottomElements\"]");
}

TEST(PlayCommand, SettingsCreditsAndLinksThroughPressAndCall) {
    TempDir dir;
    // The terms link is pressed while the gate is still up but checked only in the last dump, so
    // it must stay recorded through the later screens. Each press also needs its button to be
    // available, or the run would end with status 2.
    const auto result =
        play(dir, {kToTitle, "press goTermsOfService", "press acceptPrivacyPolicy", "press showSettingsMenu", "dump",
                   "call showCredits", "dump", "press hideCredits", "press hideSettingsMenu", "dump"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto dumps = lines(result.out);
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(member(dumps[0], "views"), "[\"settingsMenu\"]");
    EXPECT_TRUE(hasButton(dumps[0], "showCredits"));
    EXPECT_EQ(member(dumps[1], "views"), "[\"credits\"]");
    EXPECT_EQ(member(dumps[2], "views"), "[\"title\",\"bottomElements\"]");
    EXPECT_EQ(member(dumps[2], "links"), "[\"https://example.com/stick-legion/terms\"]")
        << "links are recorded, never opened, in a headless run";
}

TEST(PlayCommand, PlayLeadsFromTheTitleToStageSelection) {
    TempDir dir;
    // The press only requests the scene: the first dump, with no frame run since, shows it as
    // pending, and the single frame that follows makes it current.
    const auto result =
        play(dir, {kToTitle, "press acceptPrivacyPolicy", "press toStageSelectScreen", "dump", "frames 1", "dump"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto dumps = lines(result.out);
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(member(dumps[0], "views"), "[\"loadingText\"]");
    EXPECT_EQ(member(dumps[0], "pendingScene"), "\"3_SCENE_SelectStage\"");
    EXPECT_EQ(member(dumps[1], "scene"), "\"3_SCENE_SelectStage\"");
}

TEST(PlayCommand, TheSameSeedAndScriptGiveTheSameRun) {
    // Two folders, so that both runs are first launches; on a shared one the second would start
    // from the first one's saved state.
    TempDir first, second;
    const std::vector<std::string> script = {kToTitle, "press acceptPrivacyPolicy", "wait 1.5", "dump"};
    const auto a = play(first, script);
    const auto b = play(second, script);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
}

TEST(PlayCommand, ABadLineEndsTheRunWithStatusTwoNamingTheLine) {
    struct Case {
        std::vector<std::string> script;
        const char* line;  // "script line N"
        const char* reason;
    };
    const std::vector<Case> cases = {
        {{kToTitle, "jump 3"}, "script line 2", "unknown command"},
        {{kToTitle, "press toTrainingScreen"}, "script line 2", "hidden"},
        {{kToTitle, "press noSuchOperation"}, "script line 2", "no button"},
        {{"# comment", "", kToTitle, "call noSuchOperation"}, "script line 4", "unknown operation"},
        {{"wait -1"}, "script line 1", "seconds"},
        {{"wait soon"}, "script line 1", "seconds"},
        {{"frames 1.5"}, "script line 1", "whole number"},
        {{"frames"}, "script line 1", "usage: frames N"},
        {{"ad fill maybe"}, "script line 1", "on or off"},
        {{"ad finish"}, "script line 1", "no advert is showing"},
        {{"ad close now"}, "script line 1", "usage"},
        {{"store approve"}, "script line 1", "no purchase dialog"},
        {{"store maybe"}, "script line 1", "unknown store command"},
        {{"screenshot shot.png"}, "script line 1", "headless"},
        {{"dump extra"}, "script line 1", "usage: dump"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.back());
        // A new folder per case keeps each one a first launch, untouched by the cases before it.
        TempDir dir;
        const auto result = play(dir, c.script);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find(c.line), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
    }
}

TEST(PlayCommand, QuitEndsTheRunBeforeTheRestOfTheScript) {
    TempDir dir;
    // The last line is no known command and would give status 2 if it were read, so status 0 shows
    // that quit stopped the reading.
    const auto result = play(dir, {"frames 1", "quit", "this line is never read"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(result.out.empty());
}

TEST(PlayCommand, CommandLineProblems) {
    TempDir dir;
    // An empty script is a valid one, as the last case shows with status 0, so the failures that
    // use it come from the other arguments.
    const auto script = dir.path() / "empty.txt";
    std::ofstream(script).close();
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const std::vector<Case> cases = {
        // Without --headless the run needs a window; SDL is given no video driver here (below).
        {{"play", "--data-dir", dir.str(), "--script", script.string()}, 1, "no display"},
        {{"play", "--headless", "--data-dir", dir.str()}, 2, "--script"},
        {{"play", "--headless", "--data-dir", dir.str(), "--script", (dir.path() / "none.txt").string()},
         2,
         "cannot read the script"},
        {{"play", "--headless", "--data-dir", dir.str(), "--window", "wide", "--script", script.string()},
         2,
         "--window"},
        {{"play", "--headless", "--data-dir", dir.str(), "--seed", "-3", "--script", script.string()}, 2, "--seed"},
        {{"play", "--headless", "--data-dir", dir.str(), "--fast", "--script", script.string()}, 2, "unknown option"},
        {{"play", "--headless", "--data-dir", dir.str(), "--window", "1920x1080", "--script", script.string()}, 0, ""},
    };
    // Names a driver SDL does not have, so the windowed case fails the same way on a machine with
    // a display. The 1 replaces any value already set.
    setenv("SDL_VIDEODRIVER", "none-at-all", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const auto result = runGame(c.args);
        EXPECT_EQ(result.exitCode, c.status) << result.err;
        // The empty message of the successful case is found at position 0, so there only the
        // status decides.
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    // The variable belongs to the whole test process and would otherwise reach the programs later
    // tests start.
    unsetenv("SDL_VIDEODRIVER");
}

TEST(PlayCommand, HelpListsTheScriptCommands) {
    const auto result = runGame({"--help"});
    // Commands are sought together with their argument names, so help that lists `wait` without
    // SECONDS fails as well.
    for (const char* command : {"play [--headless]", "wait SECONDS", "frames N", "press OPERATION", "call OPERATION",
                                "ad fill", "store approve", "dump", "screenshot", "quit"}) {
        EXPECT_NE(result.out.find(command), std::string::npos) << command;
    }
}

TEST(PlayDriver, LinesAreNumberedFromOneCountingCommentsAndBlanks) {
    engine::Engine engine(1);
    // The store lives in memory, so this test needs no data folder.
    app::startGame(engine, engine::KeyValueStore::openInMemory(), true);
    std::ostringstream out, err;
    app::PlayDriver driver(engine, out, true);
    std::istringstream script("# first\n\nframes 2   # two frames\n  dump\nbogus\nframes 1\n");
    EXPECT_EQ(app::runScript(script, driver, err), 2);
    EXPECT_EQ(engine.time().frameCount(), 2) << "the line after the bad one is not run";
    EXPECT_EQ(lines(out.str()).size(), 1u);
    // rfind with position 0 can match only at the start, so this checks a prefix and leaves the
    // rest of the message free.
    EXPECT_EQ(err.str().rfind("stick-legion play: script line 5 (bogus): unknown command", 0), 0u) << err.str();
    engine.quit();
}

TEST(PlayDriver, WaitRunsSixtyFramesASecond) {
    engine::Engine engine(1);
    app::startGame(engine, engine::KeyValueStore::openInMemory(), true);
    std::ostringstream out;
    app::PlayDriver driver(engine, out, true);
    EXPECT_TRUE(driver.runLine("wait 2.5"));
    // 2.5 seconds at 60 frames each is 150; `wait 0` is accepted and adds none.
    EXPECT_EQ(engine.time().frameCount(), 150);
    EXPECT_TRUE(driver.runLine("wait 0"));
    EXPECT_EQ(engine.time().frameCount(), 150);
    // False tells the caller to stop reading; the lines above returned true to go on.
    EXPECT_FALSE(driver.runLine("quit"));
    engine.quit();
}
