// Saved progress survives the process being killed at any moment: `stick-legion prefs set` is run
// again and again on one data folder and killed (SIGKILL) at random moments of its run, from its
// start through the commit to the close. After each kill the game is started again
// (`prefs dump`) and the whole save is compared with what was acknowledged: every write whose
// command returned reads back, the write that was cut off reads either as before or as written,
// and nothing else changed. The file is never found damaged.
//
// Sizes: STICK_LEGION_KILLS (kills, default 300), STICK_LEGION_KILL_SECONDS (time limit, default
// 50), STICK_LEGION_SEED (the write sequence; kill moments depend on timing).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "reliability/ChildProcess.h"
#include "reliability/Knobs.h"
#include "app/Json.h"
#include "support/RunProgram.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;
using app::Json;
using Clock = std::chrono::steady_clock;
using Save = std::map<std::string, std::string>;  // key -> value as the game reads it

// The keys written, one of each value form, and free keys (enciphered text) for long values.
struct KeyKind {
    const char* key;
    enum { Int, Text } value;
};
constexpr KeyKind kKeys[] = {
    {"NO_PLAYERCOINS", KeyKind::Int},         {"NO_PLAYERGEMS", KeyKind::Int},
    {"CLEARED_STAGE_1_3", KeyKind::Int},      {"FIRST_GAME_ENTRY", KeyKind::Int},
    {"ACCEPT_PRIVACY_POLICY", KeyKind::Text}, {"UNLOCKED_UNIT_HANDGUN", KeyKind::Text},
    {"SAVE_TEST_A", KeyKind::Text},           {"SAVE_TEST_B", KeyKind::Text},
    {"SAVE_TEST_C", KeyKind::Text},
};

struct Write {
    std::string key;
    std::string value;
    bool large = false;
};

Write randomWrite(std::mt19937& random) {
    const KeyKind& kind = kKeys[random() % std::size(kKeys)];
    Write write{kind.key, {}, false};
    if (kind.value == KeyKind::Int) {
        write.value = std::to_string(static_cast<int>(random()));
        return write;
    }
    // Long values make the commit and the checkpoint at close take a good share of the run.
    write.large = random() % 3 == 0;
    const std::size_t length = write.large ? 20000 + random() % 70000 : random() % 40;
    std::uniform_int_distribution<int> printable(0x20, 0x7E);
    write.value.reserve(length);
    for (std::size_t i = 0; i < length; ++i) write.value += static_cast<char>(printable(random));
    return write;
}

std::vector<std::string> setArgs(const fs::path& folder, const Write& write) {
    // "--" first: a value may start with "--".
    return {"prefs", "--data-dir", folder.string(), "--", "set", write.key, write.value};
}

// The save as the game reads it after a restart, or a failure naming what is wrong.
testing::AssertionResult restartAndRead(const fs::path& folder, const fs::path& scratch, Save& save) {
    const ChildExit dump = runToEnd({"prefs", "--data-dir", folder.string(), "dump"}, scratch);
    if (dump.code != 0 || !dump.err.empty()) {
        return testing::AssertionFailure()
               << "prefs dump exited " << dump.code << " (signal " << dump.signal << ") saying: " << dump.err;
    }
    try {
        const Json json = Json::parse(dump.out);
        save.clear();
        for (const auto& [key, item] : json.items()) save[key] = app::jsonScalarText(item.at("value"));
    } catch (const Json::exception& error) {
        return testing::AssertionFailure() << error.what() << " in: " << dump.out.substr(0, 300);
    }
    return testing::AssertionSuccess();
}

std::string shown(const std::optional<std::string>& value) {
    if (!value) return "(absent)";
    return value->size() > 60 ? "\"" + value->substr(0, 60) + "...\" (" + std::to_string(value->size()) + " bytes)"
                              : "\"" + *value + "\"";
}

std::optional<std::string> lookup(const Save& save, const std::string& key) {
    const auto it = save.find(key);
    return it == save.end() ? std::nullopt : std::optional<std::string>(it->second);
}

TEST(KilledWhileSaving, EveryAcknowledgedWriteReadsBackAndNothingElseChanges) {
    const unsigned seed = runSeed(0);
    std::cout << "seed " << seed << " (STICK_LEGION_SEED repeats it)\n";
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const long long wantedKills = knob("STICK_LEGION_KILLS", 300);
    const auto deadline = deadlineAfter("STICK_LEGION_KILL_SECONDS", 50);

    test_support::TempDir scratch;
    const fs::path folder = scratch.path() / "data";
    Save acknowledged;  // what every acknowledged write left, as the game reads it

    // A typical run time of a write, small and large values apart, first measured on writes run to
    // their end (sanitizer builds run several times slower); kills are drawn over it.
    double typicalMs[2] = {0.0, 0.0};
    long long kills = 0, writes = 0, cutOffSaved = 0, cutOffLost = 0, finishedFirst = 0;
    for (int i = 0; i < 8 || typicalMs[0] == 0.0 || typicalMs[1] == 0.0; ++i) {
        const Write write = randomWrite(random);
        const ChildExit exit = runToEnd(setArgs(folder, write), scratch.path());
        ASSERT_EQ(exit.code, 0) << "prefs set " << write.key << " failed: " << exit.err;
        acknowledged[write.key] = write.value;
        ++writes;
        double& estimate = typicalMs[write.large ? 1 : 0];
        const double ms = std::chrono::duration<double, std::milli>(exit.runTime).count();
        estimate = estimate == 0.0 ? ms : std::max(estimate, ms);
    }

    while (kills < wantedKills && Clock::now() < deadline) {
        const Write write = randomWrite(random);
        // The first ~40% of a run is the process starting; most kills go to the rest, where it
        // opens, commits and folds the log into the file at close.
        const double typical = typicalMs[write.large ? 1 : 0];
        const double from = random() % 5 == 0 ? 0.0 : 0.4;
        const auto killAfter = std::chrono::duration<double, std::milli>(
            std::uniform_real_distribution<double>(from * typical, 1.1 * typical)(random));

        ChildProcess child(setArgs(folder, write), scratch.path());
        while (!child.finished() && child.elapsed() < killAfter)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        child.kill();
        const ChildExit exit = child.wait();

        if (!exit.killed) {
            ASSERT_EQ(exit.code, 0) << "prefs set " << write.key << " failed: " << exit.err;
            ASSERT_EQ(exit.err, "") << "prefs set " << write.key;
            acknowledged[write.key] = write.value;
            ++writes;
            ++finishedFirst;
            double& estimate = typicalMs[write.large ? 1 : 0];
            estimate = 0.8 * estimate + 0.2 * std::chrono::duration<double, std::milli>(exit.runTime).count();
            continue;
        }
        ++kills;

        Save restarted;
        ASSERT_TRUE(restartAndRead(folder, scratch.path(), restarted)) << "after kill " << kills;
        for (const auto& [key, value] : restarted) {
            if (key != write.key) {
                ASSERT_EQ(shown(lookup(acknowledged, key)), shown(value))
                    << "after kill " << kills << " the key " << key << " changed, though only " << write.key
                    << " was being written";
            }
        }
        for (const auto& [key, value] : acknowledged) {
            ASSERT_TRUE(restarted.count(key))
                << "after kill " << kills << " the acknowledged key " << key << " is gone";
        }
        const std::optional<std::string> found = lookup(restarted, write.key);
        const std::optional<std::string> before = lookup(acknowledged, write.key);
        if (found == write.value) {
            ++cutOffSaved;
            acknowledged[write.key] = write.value;
        } else {
            ASSERT_EQ(shown(found), shown(before)) << "after kill " << kills << " the key " << write.key
                                                   << " being written holds neither its old nor its new value";
            ++cutOffLost;
        }
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            ASSERT_TRUE(name == "prefs.sqlite3" || name == "prefs.sqlite3-wal" || name == "prefs.sqlite3-shm")
                << "after kill " << kills << " the data folder holds " << name;
        }
    }

    std::cout << kills << " kills, " << writes << " acknowledged writes (" << finishedFirst
              << " finished before their kill), cut-off writes found saved " << cutOffSaved << ", not saved "
              << cutOffLost << (testing::Test::HasFailure() ? "" : "; every acknowledged write read back") << "\n";
    RecordProperty("kills", static_cast<int>(kills));
    RecordProperty("acknowledgedWrites", static_cast<int>(writes));
    EXPECT_GE(kills, std::min<long long>(wantedKills, 100)) << "too few kills within the time limit";
    EXPECT_GT(cutOffSaved, 0) << "no kill came after a commit: the kill moments miss the end of the run";
    EXPECT_GT(cutOffLost, 0) << "no kill came before a commit: the kill moments miss the start of the run";
}

}  // namespace
}  // namespace reliability
