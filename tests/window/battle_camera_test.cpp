// The battle's cameras in the window (Xvfb, 1280 x 720): once the countdown is over the figures in
// the picture are big enough to read (median at least 70 px tall), and when the battle is won
// every surviving soldier is in the victory camera's picture. Read from the `figures` of `dump`.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "PictureCheck.h"
#include "support/RunProgram.h"
#include "support/VirtualDisplay.h"

namespace {

using Json = nlohmann::json;
using test_support::TempDir;

// The stage is pasted into the script's press command, and the three counts say how many times
// each unit's button is pressed. Their sum is also the number of living players expected in the
// first dump.
struct CameraCase {
    const char* stage;
    int foot, hand, machine;
};

// GoogleTest prints a failing case through this operator; without it the parameter would show as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const CameraCase& c) { return out << c.stage; }

class BattleCameraTest : public ::testing::TestWithParam<CameraCase> {
protected:
    void SetUp() override {
        std::string problem;
        // An empty return means no display could be had, so the test is skipped with the reason
        // rather than failed.
        if (test_support::VirtualDisplay::ensure(problem).empty()) GTEST_SKIP() << problem;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    // Each call is a run of the program of its own, on the data directory the play run uses later.
    // The ASSERT leaves only this helper, so after a failed write the test is marked failed but
    // playBattle carries on.
    void prefs(const std::string& key, const std::string& value) {
        const auto result = test_support::runGame({"prefs", "--data-dir", dir_.str(), "set", key, value});
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }

    // Plays to the battle and dumps once a second from the end of its countdown; the dumps.
    std::vector<Json> playBattle(const CameraCase& c) {
        for (int stage = 1; stage <= 9; ++stage) prefs("CLEARED_STAGE_1_" + std::to_string(stage), "3");
        prefs("NO_PLAYERCOINS", "99999");
        prefs("UNLOCKED_UNIT_HANDGUN", "Yea");
        prefs("UNLOCKED_UNIT_MACHINEGUN", "Yea");
        prefs("FIRST_GAME_ENTRY", "1");
        prefs("ACCEPT_PRIVACY_POLICY", "YES");
        std::vector<std::string> lines = {"wait 2", "press toStageSelectScreen", "wait 2",
                                          std::string("press selectStage ") + c.stage, "wait 1"};
        // One press adds one unit, so the 1_BOSS case makes 20 + 15 + 15 = 50 presses.
        for (int i = 0; i < c.foot; ++i) lines.push_back("press addUnit_StickFootSoldier");
        for (int i = 0; i < c.hand; ++i) lines.push_back("press addUnit_StickSoldierHandGun");
        for (int i = 0; i < c.machine; ++i) lines.push_back("press addUnit_StickSoldierMachineGun");
        lines.insert(lines.end(), {"press toGameScreen", "wait 7"});
        // A dump and a one second wait alternate, so an index into the dumps counts roughly the
        // seconds since the first one. The test relies on this when it looks three dumps ahead.
        for (int second = 0; second < 30; ++second) lines.insert(lines.end(), {"dump", "wait 1"});
        lines.push_back("quit");
        const std::filesystem::path script = dir_.path() / "script.play";
        window_test::writeScript(script, lines, [this](const std::string& name) { return dir_.path() / name; });
        const auto result = test_support::runGame(
            {"play", "--data-dir", dir_.str(), "--seed", "3", "--window", "1280x720", "--script", script.string()});
        // EXPECT rather than ASSERT, because ASSERT's bare return does not compile in a function
        // that returns a value.
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::vector<Json> dumps;
        std::istringstream out(result.out);
        for (std::string line; std::getline(out, line);) {
            // Other output of the program is passed over, so a dump has to stand on one line that
            // begins with its brace.
            if (!line.empty() && line[0] == '{') dumps.push_back(Json::parse(line));
        }
        return dumps;
    }

    TempDir dir_;
};

int living(const Json& dump, const std::string& side) {
    int count = 0;
    for (const Json& figure : dump["figures"]) count += figure["living"].get<bool>() && figure["side"] == side;
    return count;
}

TEST_P(BattleCameraTest, FiguresReadAfterTheCountdownAndEveryWinnerIsInTheVictoryPicture) {
    const CameraCase c = GetParam();
    const std::vector<Json> dumps = playBattle(c);
    ASSERT_FALSE(dumps.empty());

    const Json& start = dumps.front();
    ASSERT_TRUE(start.contains("figures"));
    std::vector<int> heights;
    for (const Json& figure : start["figures"]) {
        if (figure["inFrame"].get<bool>()) heights.push_back(figure["height"].get<int>());
    }
    ASSERT_FALSE(heights.empty());
    // Only the middle element is put in its sorted place, which is enough for the median. With 50
    // heights it is index 25, the upper of the two middle ones.
    std::nth_element(heights.begin(), heights.begin() + static_cast<long>(heights.size() / 2), heights.end());
    EXPECT_GE(heights[heights.size() / 2], 70) << "median figure height after the countdown";
    EXPECT_EQ(living(start, "player"), c.foot + c.hand + c.machine);

    // Three seconds into the five of the celebration the victory camera has settled on the winners.
    std::size_t won = 0;
    while (won < dumps.size() && (living(dumps[won], "enemy") > 0 || living(dumps[won], "player") == 0)) ++won;
    // With 30 dumps the victory must show by index 26 for the picture three seconds later to
    // exist.
    ASSERT_LT(won + 3, dumps.size()) << "no victory within the dumps";
    const Json& victory = dumps[won + 3];
    ASSERT_GT(living(victory, "player"), 0);
    for (const Json& figure : victory["figures"]) {
        // The fallen may lie outside the picture; only the living are held to it.
        if (figure["living"].get<bool>()) {
            EXPECT_TRUE(figure["inFrame"].get<bool>()) << figure.dump();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, BattleCameraTest,
                         ::testing::Values(CameraCase{"1_1", 2, 0, 0}, CameraCase{"1_5", 6, 4, 4},
                                           CameraCase{"1_BOSS", 20, 15, 15}));

}  // namespace
