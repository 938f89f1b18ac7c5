// The headless battle, driven through the executable: whole battles on every first-world stage,
// the sandbox and a Tonberry, repeatability, and refused arguments.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/BattleCommand.h"
#include "engine/core/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "support/RunProgram.h"

using test_support::ProgramResult;
using test_support::runGame;
using test_support::TempDir;

namespace {

// Names every member the report must carry. They are looked up by plain text search, so each has
// to stand as a quoted key in the one-line JSON and have a value that isn't empty.
const char* const kKeys[] = {"stage",           "seed",           "won",   "gameTime",  "playerUnitsInit",
                             "playerUnitsLeft", "enemyUnitsLeft", "stars", "gameCoins", "frames"};

// The value text of a top-level member of a flat JSON object ("" when missing).
std::string field(const std::string& json, const std::string& key) {
    // The quotes and the colon belong to the marker, so a key can't match inside a longer one. A
    // space before the colon would make the lookup miss.
    const std::string marker = "\"" + key + "\":";
    const auto at = json.find(marker);
    if (at == std::string::npos) return {};
    const auto start = at + marker.size();
    // The value runs to the next comma or closing brace, which suits numbers, booleans and strings
    // holding neither. From {"stage":"1_1","seed":3} the key stage cuts out "1_1" with its quotes,
    // and the next step strips them to 1_1.
    const auto end = json.find_first_of(",}", start);
    std::string value = json.substr(start, end - start);
    if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
    return value;
}
// A missing key gives an empty text, on which std::stoi throws, so the test fails instead of
// reading a zero.
int intField(const std::string& json, const std::string& key) { return std::stoi(field(json, key)); }

// The caller owns the folder, so a test can look into the same store after the battle's process
// has ended.
ProgramResult battle(const TempDir& dir, std::vector<std::string> args) {
    std::vector<std::string> full{"battle", "--data-dir", dir.str()};
    full.insert(full.end(), args.begin(), args.end());
    return runGame(full);
}

// Asks a second process for the record, so the answer is what the battle really left on disk. The
// exit status is not looked at; a failed read shows up as a text that doesn't match.
std::string storedStars(const TempDir& dir, const std::string& stage) {
    auto result = runGame({"prefs", "--data-dir", dir.str(), "get", "CLEARED_STAGE_" + stage});
    while (!result.out.empty() && result.out.back() == '\n') result.out.pop_back();
    return result.out;
}

}  // namespace

// Neither victory nor defeat is prescribed for a stage: the test checks that the report agrees
// with itself and with the store. Later stages run on a fresh folder too, so this command does not
// ask for the stars that open a stage on the map.
TEST(BattleCommand, EveryFirstWorldStageIsFoughtToItsEnd) {
    for (const char* stage : {"1_1", "1_2", "1_3", "1_4", "1_5", "1_6", "1_7", "1_8", "1_9", "1_BOSS"}) {
        SCOPED_TRACE(stage);
        TempDir dir;
        const auto result = battle(dir, {"--stage", stage, "--seed", "3", "--army", "foot=20,hand=10,machine=10"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::string& json = result.out;
        EXPECT_EQ(json.find('\n'), json.size() - 1) << "one JSON object on one line";
        EXPECT_EQ(result.err, "") << "a battle that ends prints its JSON alone";
        for (const char* key : kKeys) EXPECT_FALSE(field(json, key).empty()) << key << " in " << json;
        EXPECT_EQ(field(json, "stage"), stage);
        // 20 foot, 10 hand and 10 machine make the 40 units.
        EXPECT_EQ(intField(json, "playerUnitsInit"), 40);
        EXPECT_GT(std::stod(field(json, "gameTime")), 0.0);
        // 240 frames are four seconds at 60 a second, a little under the 282 frames of the
        // countdown, so a battle that skips its countdown fails here.
        EXPECT_GT(intField(json, "frames"), 60 * 4) << "the countdown alone is 4.7 s";
        if (field(json, "won") == "true") {
            EXPECT_EQ(intField(json, "enemyUnitsLeft"), 0) << json;
            EXPECT_GE(intField(json, "stars"), 1);
            EXPECT_LE(intField(json, "stars"), 3);
            EXPECT_GT(intField(json, "gameCoins"), 0);
            EXPECT_EQ(storedStars(dir, stage), field(json, "stars")) << "a first clear saves its stars";
        } else {
            EXPECT_EQ(intField(json, "playerUnitsLeft"), 0) << json;
            EXPECT_EQ(intField(json, "stars"), 0);
            EXPECT_EQ(intField(json, "gameCoins"), 0);
            EXPECT_EQ(storedStars(dir, stage), "0");
        }
    }
}

// Each run gets its own folder, so the second can't be influenced by progress the first one saved.
// The whole output is compared, so nothing that differs between runs, such as a path or a clock
// time, may enter the report.
TEST(BattleCommand, SameSeedAndArgumentsGiveTheSameBattle) {
    const std::vector<std::string> args{"--stage", "1_9", "--seed", "12345", "--army", "foot=12,hand=8,machine=4"};
    TempDir first, second;
    const auto a = battle(first, args);
    const auto b = battle(second, args);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
}

// The zeros must hold whether the sandbox battle is won or lost, so the outcome isn't asked for.
// The search through the whole dump covers a star record under any stage's name.
TEST(BattleCommand, SandboxBattlePaysNothingAndSavesNothing) {
    TempDir dir;
    const auto result = battle(dir, {"--stage", "SANDBOX", "--seed", "5", "--army", "foot=10,hand=5", "--zombies",
                                     "foot=6,tank=2,hoodie=2,weapon=2,snapper=1"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(field(result.out, "stage"), "SANDBOX");
    EXPECT_EQ(intField(result.out, "stars"), 0);
    EXPECT_EQ(intField(result.out, "gameCoins"), 0);
    const auto dump = runGame({"prefs", "--data-dir", dir.str(), "dump"});
    EXPECT_EQ(dump.out.find("CLEARED_STAGE"), std::string::npos) << dump.out;
}

TEST(BattleCommand, TonberryBattleOnALaterWorldPaysItsBonusAndLeavesTheRecord) {
    TempDir dir;
    const auto result = battle(dir, {"--stage", "3_4", "--seed", "2", "--army", "machine=10", "--tonberry"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The bonus and the three stars are due for a win only; after a defeat these two checks are
    // passed over.
    if (field(result.out, "won") == "true") {
        EXPECT_EQ(intField(result.out, "gameCoins"), 200);
        EXPECT_EQ(intField(result.out, "stars"), 3);
    }
    EXPECT_EQ(storedStars(dir, "1_4"), "0");
}

TEST(BattleCommand, BadArgumentsAreRefusedWithStatusTwoAndNothingSaved) {
    // Each row breaks a single rule and keeps the rest valid, so a refusal can be traced to that
    // rule. The rows over the limit add up to 51 (30 + 21 and 40 + 11), one more than the 50
    // allowed.
    const std::vector<std::vector<std::string>> cases = {
        {"--seed", "1", "--army", "foot=1"},     // no stage
        {"--stage", "1_1", "--army", "foot=1"},  // no seed
        {"--stage", "1_1", "--seed", "-4", "--army", "foot=1"},
        {"--stage", "1_1", "--seed", "abc", "--army", "foot=1"},
        {"--stage", "1_10", "--seed", "1", "--army", "foot=1"},
        {"--stage", "6_1", "--seed", "1", "--army", "foot=1", "--tonberry"},
        {"--stage", "2_3", "--seed", "1", "--army", "foot=1"},  // no force without --tonberry
        {"--stage", "1_1", "--seed", "1"},                      // army of 0
        {"--stage", "1_1", "--seed", "1", "--army", "foot=0"},
        {"--stage", "1_1", "--seed", "1", "--army", "tank=2"},
        {"--stage", "1_1", "--seed", "1", "--army", "foot=-2"},
        {"--stage", "1_1", "--seed", "1", "--army", "foot:2"},
        {"--stage", "1_1", "--seed", "1", "--army", "foot=2,"},
        {"--stage", "1_1", "--seed", "1", "--army", "foot=2,foot=3"},
        {"--stage", "1_1", "--seed", "1", "--army", "foot=30,hand=21"},  // over 50
        {"--stage", "1_1", "--seed", "1", "--army", "foot=1", "--zombies", "foot=1"},
        {"--stage", "SANDBOX", "--seed", "1", "--army", "foot=1"},  // empty sandbox force
        {"--stage", "SANDBOX", "--seed", "1", "--army", "foot=1", "--zombies", "dog=1"},
        {"--stage", "SANDBOX", "--seed", "1", "--army", "foot=1", "--zombies", "foot=40,snapper=11"},
        {"--stage", "SANDBOX", "--seed", "1", "--army", "foot=1", "--zombies", "foot=1", "--tonberry"},
        {"--stage", "1_1", "--seed", "1", "--army", "foot=1", "--fast"},
        {"--stage", "1_1", "--seed", "1", "--army", "foot=1", "extra"},
    };
    for (const auto& args : cases) {
        // The joined arguments are the only thing in a failure message that tells which row
        // failed.
        std::string shown;
        for (const auto& arg : args) shown += arg + " ";
        TempDir dir;
        const auto result = battle(dir, args);
        EXPECT_EQ(result.exitCode, 2) << shown;
        EXPECT_FALSE(result.err.empty()) << shown;
        EXPECT_TRUE(result.out.empty()) << shown;
        // A fresh folder for each row makes the absent database meaningful: the arguments were
        // refused before a store was created.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "prefs.sqlite3")) << shown;
    }
}

TEST(BattleCommand, HelpDescribesTheBattleAndThatItSavesProgress) {
    const auto result = runGame({"--help"});
    EXPECT_NE(result.out.find("stick-legion battle [--data-dir DIR] --stage ID --seed N"), std::string::npos);
    EXPECT_NE(result.out.find("saves its stars and unlocks"), std::string::npos);
}

TEST(BattleCommand, ABattleBeyondItsFrameBudgetIsReportedUnfinished) {
    // Calls the battle's functions directly because the frame budget is a parameter of runBattle.
    // The full army of 50 meets the boss stage, and 600 frames are ten seconds at 60 a second,
    // nearly half of them countdown.
    const auto setup = app::parseBattleSetup({"--stage", "1_BOSS", "--seed", "1", "--army", "foot=50"});
    const auto cut = app::runBattle(setup, engine::KeyValueStore::openInMemory(), 600);
    EXPECT_FALSE(cut.finished);
    EXPECT_EQ(cut.frames, 600);
    // The same setup on a new store, without the short budget, must finish; this shows that the
    // budget alone stopped the first run.
    const auto whole = app::runBattle(setup, engine::KeyValueStore::openInMemory());
    EXPECT_TRUE(whole.finished);
}

// A headless battle leaves out what only the picture reads (health bars following their units,
// the battle bar's texts); the battle a window would show ends exactly the same.
TEST(BattleCommand, ABattleNobodyDrawsEndsAsTheDrawnOne) {
    const std::vector<std::vector<std::string>> battles = {
        {"--stage", "1_BOSS", "--seed", "4", "--army", "foot=20,hand=15,machine=15"},
        {"--stage", "SANDBOX", "--seed", "5", "--army", "foot=4,bazooka=3,rail=2", "--zombies",
         "foot=5,tank=2,hoodie=2,weapon=2,snapper=1"},
        {"--stage", "1_3", "--seed", "9", "--army", "foot=5,hand=5", "--tonberry"},
    };
    for (const auto& args : battles) {
        const auto setup = app::parseBattleSetup(args);
        // The reference result, from runBattle on a store of its own, so neither run sees progress
        // saved by the other.
        const std::string headless =
            app::battleReportJson(setup, app::runBattle(setup, engine::KeyValueStore::openInMemory()));
        // Uses the setup's seed, as the two battles could otherwise differ by chance. The engine
        // is declared before the battle that refers to it and so is destroyed after it.
        engine::Engine engine(setup.seed);
        // Without this check the comparison could pass by setting two undrawn battles side by
        // side.
        ASSERT_TRUE(engine.drawn());
        const app::PreparedBattle battle(engine, setup, engine::KeyValueStore::openInMemory());
        // Steps the engine until the battle settles or the budget runs out; the result goes into
        // the report, so an unfinished battle isn't taken for a finished one.
        const bool finished = engine.runUntil([&] { return battle.settled(); }, app::kBattleFrameBudget);
        const std::string drawn = app::battleReportJson(setup, battle.report(finished));
        engine.quit();
        // Compares the complete report text, so a difference in any reported value fails, not just
        // in the winner. The second argument is the stage, which names the battle.
        EXPECT_EQ(headless, drawn) << args[1];
    }
}
