// `stick-legion replay`: the pace of battle frames per drawn frame, the command line, the store a
// replay reads, and under a virtual display (Xvfb with Mesa's software renderer) the replayed
// battle itself: the JSON it prints is the JSON of `stick-legion battle` at any pace, its frames
// are drawn, and the data folder is left as it was.
//
// Set WINDOW_TEST_PICTURES to a folder to keep the pictures for a look.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/replay/ReplayCommand.h"
#include "app/replay/ReplayPace.h"
#include "app/lab/SimulatePlan.h"
#include "engine/storage/KeyValueStore.h"
#include "support/RunProgram.h"
#include "support/VirtualDisplay.h"
#include "window/PictureCheck.h"

using app::ReplayPace;
using test_support::ProgramResult;
using test_support::runGame;
using test_support::TempDir;

namespace {

// Battle frames of the next `draws` drawn frames.
std::vector<int> framesOf(ReplayPace& pace, int draws) {
    std::vector<int> frames;
    for (int i = 0; i < draws; ++i) frames.push_back(pace.framesForNextDraw());
    return frames;
}

TEST(ReplayPace, EveryRateRunsItsShareOfBattleFrames) {
    const struct {
        const char* name;
        std::vector<int> frames;  // over eight drawn frames
    } cases[] = {
        {"1/8", {1, 0, 0, 0, 0, 0, 0, 0}}, {"1/4", {1, 0, 0, 0, 1, 0, 0, 0}}, {"1/2", {1, 0, 1, 0, 1, 0, 1, 0}},
        {"1", {1, 1, 1, 1, 1, 1, 1, 1}},   {"2", {2, 2, 2, 2, 2, 2, 2, 2}},   {"8", {8, 8, 8, 8, 8, 8, 8, 8}},
    };
    for (const auto& c : cases) {
        const auto rate = ReplayPace::rateNamed(c.name);
        ASSERT_TRUE(rate) << c.name;
        ReplayPace pace(*rate);
        EXPECT_EQ(framesOf(pace, 8), c.frames) << c.name;
        EXPECT_EQ(pace.label(), std::string("Speed ") + c.name + "x");
    }
    EXPECT_FALSE(ReplayPace::rateNamed("3"));
    EXPECT_FALSE(ReplayPace::rateNamed("0"));
}

TEST(ReplayPace, StepsThroughTheRatesAndStopsAtBothEnds) {
    ReplayPace pace;
    EXPECT_EQ(pace.label(), "Speed 1x");
    for (const char* expected : {"Speed 2x", "Speed 4x", "Speed 8x", "Speed 8x"}) {
        pace.faster();
        EXPECT_EQ(pace.label(), expected);
    }
    for (int i = 0; i < 10; ++i) pace.slower();
    EXPECT_EQ(pace.label(), "Speed 1/8x");
    // A new rate starts with a battle frame, not part-way through the old rate's wait.
    framesOf(pace, 3);
    pace.faster();
    EXPECT_EQ(framesOf(pace, 5), (std::vector<int>{1, 0, 0, 0, 1}));
}

TEST(ReplayPace, PauseRunsNothingButTheFramesAskedForOneByOne) {
    ReplayPace pace(ReplayPace::kRates.size() - 1);
    pace.stepOnce();  // not paused: no extra frame
    EXPECT_EQ(framesOf(pace, 1), std::vector<int>{8});
    pace.togglePause();
    EXPECT_TRUE(pace.paused());
    EXPECT_EQ(pace.label(), "Paused");
    EXPECT_EQ(framesOf(pace, 3), (std::vector<int>{0, 0, 0}));
    pace.stepOnce();
    EXPECT_EQ(framesOf(pace, 3), (std::vector<int>{1, 0, 0}));
    pace.togglePause();
    EXPECT_EQ(framesOf(pace, 1), std::vector<int>{8});
}

TEST(ReplayOptions, RefusesWhatTheBattleAndTheLabRefuse) {
    const std::vector<std::vector<std::string>> refused = {
        {"--stage", "1_5", "--army", "foot=3"},                                        // no seed
        {"--seed", "1", "--army", "foot=3"},                                           // no stage
        {"--stage", "1_5", "--seed", "1"},                                             // no army
        {"--stage", "9_9", "--seed", "1", "--army", "foot=3"},                         // no such stage
        {"--stage", "1_5", "--seed", "1", "--army", "foot=51"},                        // over the formation
        {"--stage", "1_5", "--seed", "1", "--army", "foot=3", "--zombies", "foot=2"},  // zombies outside the sandbox
        {"--stage", "1_5", "--seed", "1", "--army", "foot=3", "--levels", "foot.AMMO=2"},  // a stat foot lacks
        {"--stage", "1_5", "--seed", "1", "--army", "foot=3", "--levels", "foot.HP=4"},    // over the highest level
        {"--stage", "1_5", "--seed", "1", "--army", "foot=3", "--levels", "foot.HP=2", "--data-dir", "/tmp"},
        {"--stage", "1_5", "--seed", "1", "--army", "foot=3", "--frames-per-step", "3"},
        {"--stage", "1_5", "--seed", "1", "--army", "foot=3", "--window", "100x100"},
        {"--stage", "1_5", "--seed", "1", "--army", "foot=3", "--runs", "4"},
        {"--stage", "1_5", "--seed", "1", "--army", "foot=3", "extra"},
    };
    for (const auto& args : refused) {
        std::string line;
        for (const auto& arg : args) line += arg + " ";
        EXPECT_THROW(app::parseReplayOptions(args), app::UsageError) << line;
    }
    // The executable says why with exit status 2, before any window is opened.
    const ProgramResult result =
        runGame({"replay", "--stage", "1_5", "--seed", "1", "--army", "foot=3", "--frames-per-step", "3"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("1/8 1/4 1/2 1 2 4 8"), std::string::npos) << result.err;
}

TEST(ReplayOptions, LevelsBecomeTheStoreTheLabGivesThatBattle) {
    const app::ReplayOptions options =
        app::parseReplayOptions({"--stage", "1_BOSS", "--seed", "4", "--army", "foot=11,hand=5", "--levels",
                                 "foot.ATTACK=3,hand.HP=2", "--frames-per-step", "1/4"});
    const app::SimulatePlan plan = app::parseSimulatePlan(
        {"--stage", "1_BOSS", "--army", "foot=11,hand=5", "--levels", "foot.ATTACK=3,hand.HP=2", "--runs", "1"});
    ASSERT_TRUE(options.storedLevels);
    EXPECT_EQ(*options.storedLevels, plan.points.front().storedLevels);
    EXPECT_EQ(options.setup.seed, 4u);
    EXPECT_EQ(options.setup.army, (std::array<int, 5>{11, 5, 0, 0, 0}));
    EXPECT_EQ(ReplayPace::kRates[static_cast<std::size_t>(options.rate)].everyDraws, 4);

    const auto store = app::replayStore(options);
    std::vector<engine::KeyValueStore::Entry> expected;
    for (const auto& [key, text] : plan.points.front().storedLevels) expected.push_back({key, text});
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    EXPECT_EQ(store->entries(), expected);
}

TEST(ReplayOptions, WithoutLevelsTheBattleReadsACopyOfTheSavedProgress) {
    TempDir dir;
    const auto file = dir.path() / "prefs.sqlite3";
    {
        auto saved = engine::KeyValueStore::open(file);
        saved->setInt("FIRST_GAME_ENTRY", 1);
        saved->setString("CURRENT_STICKFOOTSOLDIERS_HP_LEVEL", "enciphered");
        ASSERT_TRUE(saved->flush());
    }
    const app::ReplayOptions options =
        app::parseReplayOptions({"--data-dir", dir.str(), "--stage", "1_5", "--seed", "1", "--army", "foot=3"});
    EXPECT_FALSE(options.storedLevels);
    const auto copy = app::replayStore(options);
    EXPECT_EQ(copy->entries(), engine::KeyValueStore::open(file)->entries());
    copy->setInt("FIRST_GAME_ENTRY", 7);
    ASSERT_TRUE(copy->flush());
    EXPECT_EQ(engine::KeyValueStore::open(file)->getInt("FIRST_GAME_ENTRY"), 1);

    // A folder without saved progress is a first launch, and stays without a file.
    TempDir empty;
    const auto fresh = app::replayStore(
        app::parseReplayOptions({"--data-dir", empty.str(), "--stage", "1_5", "--seed", "1", "--army", "foot=3"}));
    EXPECT_TRUE(fresh->entries().empty());
    EXPECT_FALSE(std::filesystem::exists(empty.path() / "prefs.sqlite3"));
}

class ReplayOnDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        std::string problem;
        if (test_support::VirtualDisplay::ensure(problem).empty()) GTEST_SKIP() << problem;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (const char* keep = std::getenv("WINDOW_TEST_PICTURES")) pictures_ = keep;
        if (pictures_.empty()) pictures_ = scratch_.path() / "pictures";
        std::filesystem::create_directories(pictures_);
    }

    std::filesystem::path picture(const std::string& name) const { return pictures_ / ("replay_" + name + ".png"); }

    // Runs the replay in a 640x360 window under the script; the lines may name pictures as {name}.
    ProgramResult replay(std::vector<std::string> args, const std::vector<std::string>& lines) {
        const auto script = scratch_.path() / "replay.script";
        window_test::writeScript(script, lines, [this](const std::string& name) { return picture(name); });
        std::vector<std::string> command{"replay", "--window", "640x360", "--script", script.string()};
        command.insert(command.end(), args.begin(), args.end());
        return runGame(command);
    }

    static void prefs(const TempDir& dir, const std::string& key, const std::string& value) {
        const auto result = runGame({"prefs", "--data-dir", dir.str(), "set", key, value});
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }

    void expectDrawn(const std::string& name) { EXPECT_TRUE(window_test::isDrawnFrame(picture(name), 640, 360)); }

    TempDir scratch_;
    std::filesystem::path pictures_;
};

// The pace changes on the way: paused, one frame at a time, slow, then fast to the end. None of
// it may change the battle.
const std::vector<std::string> kChangingPace = {"frames 30",  "key pause",  "frames 4",   "key step",   "frames 2",
                                                "key step",   "frames 2",   "key space",  "key slower", "key slower",
                                                "frames 12",  "key faster", "key faster", "key faster", "key faster",
                                                "key faster", "settle",     "quit"};

// A replay prints the JSON of `stick-legion battle` for the same battle: upgrade levels from the
// data folder, from --levels (fought by the battle on a folder holding the same levels), and
// the sandbox.
TEST_F(ReplayOnDisplay, PrintsTheBattlesJsonAtAnyPace) {
    const struct {
        const char* name;
        std::vector<std::string> battle;                         // the battle's own arguments
        std::vector<std::pair<std::string, std::string>> saved;  // progress saved before the battle
        std::string levels;                                      // the replay's --levels instead
    } cases[] = {
        {"stage 1_5 on a data folder with upgrades",
         {"--stage", "1_5", "--seed", "7", "--army", "foot=10,hand=2"},
         {{"CURRENT_STICKFOOTSOLDIERS_HP_LEVEL", "2"}, {"CURRENT_STICKHANDGUN_ATTACK_LEVEL", "3"}},
         ""},
        {"the boss with --levels",
         {"--stage", "1_BOSS", "--seed", "4", "--army", "foot=11,hand=5"},
         {{"CURRENT_STICKFOOTSOLDIERS_ATTACK_LEVEL", "3"}, {"CURRENT_STICKFOOTSOLDIERS_HP_LEVEL", "3"}},
         "foot.ATTACK=3,foot.HP=3"},
        {"the sandbox",
         {"--stage", "SANDBOX", "--seed", "2", "--army", "machine=4", "--zombies", "tank=2,snapper=1"},
         {},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir battleDir, replayDir;
        for (const auto& [key, value] : c.saved) prefs(battleDir, key, value);
        std::vector<std::string> battleArgs{"battle", "--data-dir", battleDir.str()};
        battleArgs.insert(battleArgs.end(), c.battle.begin(), c.battle.end());
        const ProgramResult battle = runGame(battleArgs);
        ASSERT_EQ(battle.exitCode, 0) << battle.err;
        ASSERT_NE(battle.out.find("\"frames\":"), std::string::npos) << battle.out;

        std::vector<std::string> replayArgs = c.battle;
        if (c.levels.empty()) {
            for (const auto& [key, value] : c.saved) prefs(replayDir, key, value);
            replayArgs.insert(replayArgs.end(), {"--data-dir", replayDir.str()});
        } else {
            replayArgs.insert(replayArgs.end(), {"--levels", c.levels});
        }
        const ProgramResult replayed = replay(replayArgs, kChangingPace);
        ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
        EXPECT_EQ(replayed.out, battle.out);
    }
}

// Frames under way and the settled result are drawn; the result panel's gold line is there.
TEST_F(ReplayOnDisplay, DrawsTheBattleAndItsResult) {
    const ProgramResult result =
        replay({"--stage", "1_1", "--seed", "1", "--army", "foot=8", "--frames-per-step", "4"},
               {"frames 100", "screenshot {under_way}", "settle", "frames 60", "screenshot {result}"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("\"won\":true"), std::string::npos) << result.out;
    expectDrawn("under_way");
    expectDrawn("result");
    // The summary line in gold across the bottom of the window, once the battle has settled.
    auto goldSummaryPixels = [&](const std::string& name) {
        engine::Picture shown;
        std::string problem;
        EXPECT_TRUE(engine::readPng(picture(name), shown, problem)) << problem;
        return window_test::pixelsNear(shown, 255, 217, 77, 40, 100, 288, 540, 312);
    };
    EXPECT_LT(goldSummaryPixels("under_way"), 20u);
    EXPECT_GT(goldSummaryPixels("result"), 250u);
}

// The battle wins stars and unlocks, but a replay only reads the folder.
TEST_F(ReplayOnDisplay, LeavesTheDataFolderAsItWas) {
    TempDir dir;
    prefs(dir, "NO_PLAYERCOINS", "120");
    const auto before = runGame({"prefs", "--data-dir", dir.str(), "dump"});
    const ProgramResult result = replay(
        {"--data-dir", dir.str(), "--stage", "1_5", "--seed", "7", "--army", "foot=12", "--frames-per-step", "8"},
        {"settle", "quit"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("\"won\":true"), std::string::npos) << result.out;
    EXPECT_EQ(runGame({"prefs", "--data-dir", dir.str(), "dump"}).out, before.out);
}

// A bad script line ends the replay with its number and status 2; closing before the end
// prints no result.
TEST_F(ReplayOnDisplay, ScriptMistakesAndAnEarlyCloseAreReported) {
    const ProgramResult bad =
        replay({"--stage", "1_1", "--seed", "1", "--army", "foot=8"}, {"frames 2", "key sideways"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("line 2"), std::string::npos) << bad.err;
    EXPECT_TRUE(bad.out.empty()) << bad.out;

    const ProgramResult early =
        replay({"--stage", "1_1", "--seed", "1", "--army", "foot=8"}, {"frames 10", "key escape", "frames 5000"});
    EXPECT_EQ(early.exitCode, 0) << early.err;
    EXPECT_TRUE(early.out.empty()) << early.out;
    EXPECT_NE(early.err.find("closed at frame 10, before the battle ended"), std::string::npos) << early.err;
}

}  // namespace
