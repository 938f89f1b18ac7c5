// The game without a pointer: a first launch played to a battle with the keyboard and a gamepad
// alone, through the driver's `key` and `pad` (focus moves and presses of the focused button),
// and the lines the driver refuses.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "E2ePlay.h"
#include "support/RunProgram.h"

namespace {

using e2e::Dump;

// The script is vetted word by word before it is played, because a pointer-style line such as a
// direct "press" would still reach the battle and leave the keyboard and gamepad path unproven.
TEST(FocusPlay, AFirstLaunchReachesABattleWithFocusMovesAndPressesOnly) {
    const std::string script = e2e::pieceText("focus_to_battle.play");
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        // When a line has no space, find returns npos and substr keeps the whole line, so a bare
        // "dump" is compared as it stands and a blank line gives an empty word, which is allowed.
        const std::string word = line.substr(0, line.find(' '));
        EXPECT_TRUE(word.empty() || word == "#" || word == "key" || word == "pad" || word == "frames" ||
                    word == "wait" || word == "dump")
            << "not a player's key or button: " << line;
    }
    test_support::TempDir dir;
    const e2e::PlayResult run = e2e::play(dir, {"focus_to_battle.play"});
    ASSERT_EQ(run.exitCode, 0) << run.describe();

    const Dump title = run.at("focus_to_battle.play", 1);
    EXPECT_EQ(title.scene(), "2_SCENE_Title");
    EXPECT_EQ(title.views(), (std::vector<std::string>{"title", "bottomElements"})) << "Accept was pressed";
    EXPECT_TRUE(title.json().at("focus").is_null()) << "the pressed button went with its panel";

    const Dump army = run.at("focus_to_battle.play", 2);
    EXPECT_EQ(army.scene(), "3_SCENE_SelectStage");
    EXPECT_EQ(army.json().at("focus"), "btnPlay");
    EXPECT_EQ(army.session("currStage"), "1_1");
    // The 10 left is the balance of 50 less two soldiers at 20 each. Once the battle starts the
    // same army holds only 20, half of 40, which is why the battle dump below reads 30 and not 10.
    EXPECT_EQ(army.label("text_PlayerCoinsTemp"), "10") << "two foot soldiers of 20 coins chosen";

    const Dump battle = run.at("focus_to_battle.play", 3);
    EXPECT_EQ(battle.scene(), "5_SCENE_Game");
    EXPECT_EQ(battle.session("noPlayerUnits"), 2);
    EXPECT_EQ(battle.coins(), 30) << "half the army's price is held";
}

TEST(FocusPlay, KeysAndButtonsTheDriverRefuses) {
    struct Case {
        const char* line;
        const char* reason;
    };
    for (const Case& c : {Case{"key SPACE", "key takes TAB|SHIFT+TAB|UP"}, Case{"pad X", "pad takes UP|DOWN"},
                          Case{"key", "usage: key"}, Case{"pad LB", "the battle's speed is the window's"}}) {
        // A fresh folder for each case keeps the script and stored data of one refused line away
        // from the next.
        test_support::TempDir dir;
        const auto file = dir.path() / "script.play";
        std::ofstream(file) << "frames 4\n" << c.line << "\n";
        const auto result =
            test_support::runGame({"play", "--headless", "--data-dir", dir.str(), "--script", file.string()});
        EXPECT_EQ(result.exitCode, 2) << c.line;
        EXPECT_NE(result.err.find("script line 2"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
    }
}

}  // namespace
