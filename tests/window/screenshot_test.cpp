// The game in its window under a virtual display (Xvfb with Mesa's software renderer): scripts
// play to each screen and save what is drawn; every picture must hold a drawn frame.
//
// Set WINDOW_TEST_PICTURES to a folder to keep the pictures for a look.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "PictureCheck.h"
#include "support/RunProgram.h"
#include "support/VirtualDisplay.h"

namespace {

using test_support::TempDir;

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string problem;
        if (test_support::VirtualDisplay::ensure(problem).empty()) GTEST_SKIP() << problem;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (const char* keep = std::getenv("WINDOW_TEST_PICTURES")) pictures_ = keep;
        if (pictures_.empty()) pictures_ = dir_.path() / "pictures";
        std::filesystem::create_directories(pictures_);
    }

    void prefs(const std::string& key, const std::string& value) {
        const auto result = test_support::runGame({"prefs", "--data-dir", dir_.str(), "set", key, value});
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }

    // A player who has cleared the first nine stages and can field all three first kinds.
    void veteranPlayer() {
        for (int stage = 1; stage <= 9; ++stage) prefs("CLEARED_STAGE_1_" + std::to_string(stage), "3");
        prefs("NO_PLAYERCOINS", "99999");
        prefs("NO_PLAYERGEMS", "25");
        prefs("UNLOCKED_UNIT_HANDGUN", "Yea");
        prefs("UNLOCKED_UNIT_MACHINEGUN", "Yea");
        prefs("SANDBOX_MODE_UNLOCKED", "1");
        prefs("FIRST_GAME_ENTRY", "1");
    }

    std::filesystem::path picture(const std::string& name) const { return pictures_ / (name + ".png"); }

    // Plays the script in the window; the lines may name pictures as {name}. Returns what it
    // printed (the dumps).
    std::string play(std::vector<std::string> lines) {
        const std::filesystem::path script = dir_.path() / "script.play";
        window_test::writeScript(script, lines, [this](const std::string& name) { return picture(name); });
        const auto result = test_support::runGame(
            {"play", "--data-dir", dir_.str(), "--seed", "3", "--window", "1280x720", "--script", script.string()});
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        return result.out;
    }

    engine::Picture load(const std::string& name) {
        engine::Picture picture;
        std::string problem;
        EXPECT_TRUE(engine::readPng(this->picture(name), picture, problem)) << problem;
        return picture;
    }

    void expectDrawn(const std::string& name) { EXPECT_TRUE(window_test::isDrawnFrame(picture(name), 1280, 720)); }

    TempDir dir_;
    std::filesystem::path pictures_;
};

// The title, the stage map, the army view of the boss stage, training, the sandbox set-up and an
// open shop.
TEST_F(ScreenshotTest, EveryPreparationScreenIsDrawn) {
    veteranPlayer();
    prefs("ACCEPT_PRIVACY_POLICY", "YES");
    // clang-format off
    play({"wait 2", "screenshot {title}",
          "press toTrainingScreen", "wait 2.5", "screenshot {training}", "press pressBackButton", "wait 2.5",
          "press toSandboxSelectScreen", "wait 2.5", "screenshot {sandbox}", "press pressBackButton", "wait 2.5",
          "press toStageSelectScreen", "wait 2", "screenshot {stage_map}",
          "press showShopView Coins", "wait 1", "screenshot {shop}", "press hideShopView",
          "press selectStage 1_BOSS", "wait 1", "press addUnit_StickFootSoldier", "press addUnit_StickSoldierHandGun",
          "screenshot {army}", "quit"});
    // clang-format on
    for (const char* name : {"title", "training", "sandbox", "stage_map", "shop", "army"}) expectDrawn(name);
    // Gold coins in the top bar of the map; the shop's panel over a darkened screen.
    EXPECT_GT(window_test::pixelsNear(load("stage_map"), 255, 204, 38, 40, 600, 0, 760, 80), 200u);
    const engine::Picture shop = load("shop");
    EXPECT_GT(window_test::pixelsNear(shop, 41, 51, 77, 12, 200, 100, 1080, 600), 100000u);
}

// 50 soldiers against the boss stage's 52 zombies, under way.
TEST_F(ScreenshotTest, BossBattleWithFiftySoldiersIsDrawn) {
    veteranPlayer();
    prefs("ACCEPT_PRIVACY_POLICY", "YES");
    std::vector<std::string> lines = {"wait 2", "press toStageSelectScreen", "wait 2", "press selectStage 1_BOSS",
                                      "wait 1"};
    for (int i = 0; i < 20; ++i) lines.push_back("press addUnit_StickFootSoldier");
    for (int i = 0; i < 15; ++i) {
        lines.push_back("press addUnit_StickSoldierHandGun");
        lines.push_back("press addUnit_StickSoldierMachineGun");
    }
    lines.insert(lines.end(), {"press toGameScreen", "wait 16", "screenshot {battle}", "dump", "quit"});
    play(lines);
    expectDrawn("battle");
    const engine::Picture battle = load("battle");
    // Green bars over the soldiers, red ones over the zombies.
    EXPECT_GT(window_test::pixelsNear(battle, 60, 200, 80, 40), 300u);
    EXPECT_GT(window_test::pixelsNear(battle, 220, 50, 40, 40), 300u);
}

// A won stage shows its stars.
TEST_F(ScreenshotTest, VictoryShowsItsStars) {
    veteranPlayer();
    prefs("ACCEPT_PRIVACY_POLICY", "YES");
    std::vector<std::string> lines = {"wait 2", "press toStageSelectScreen", "wait 2", "press selectStage 1_1",
                                      "wait 1"};
    for (int i = 0; i < 8; ++i) lines.push_back("press addUnit_StickFootSoldier");
    lines.insert(lines.end(), {"press toGameScreen", "wait 26.5", "screenshot {victory}", "quit"});
    play(lines);
    expectDrawn("victory");
    // Three gold stars in the result panel.
    EXPECT_GT(window_test::pixelsNear(load("victory"), 255, 216, 25, 45, 420, 200, 860, 340), 6000u);
}

// A bought level's star burst flies out of the button that was pressed, over the training view.
TEST_F(ScreenshotTest, TrainingsStarBurstIsAtThePressedButton) {
    veteranPlayer();
    prefs("ACCEPT_PRIVACY_POLICY", "YES");
    play({"wait 2", "press toTrainingScreen", "wait 2.5", "press pressUpgradeTechButton", "frames 6",
          "screenshot {training_burst}", "wait 1.5", "screenshot {training_after}", "quit"});
    // Pixels of the burst's colour that are gone once it has played.
    const engine::Picture burst = load("training_burst");
    const engine::Picture after = load("training_after");
    const auto burstPixels = [&](int x0, int y0, int x1, int y1) {
        const std::size_t during = window_test::pixelsNear(burst, 255, 230, 76, 30, x0, y0, x1, y1);
        return during - std::min(during, window_test::pixelsNear(after, 255, 230, 76, 30, x0, y0, x1, y1));
    };
    // Around the foot soldier's TECH button, the third stat row's, on the right of the panel.
    const std::size_t atButton = burstPixels(880, 270, 1250, 500);
    EXPECT_GT(atButton, 600u);
    EXPECT_LT(burstPixels(0, 0, 1280, 720) - atButton, atButton / 10);
}

// The stage map: a locked stage shows its padlock and no number; a won stage's number sits above
// its stars, higher than an open stage's. The shop has a button to restore purchases.
TEST_F(ScreenshotTest, StageButtonsShowTheirNumberWhereTheirStateWantsIt) {
    prefs("FIRST_GAME_ENTRY", "1");
    prefs("ACCEPT_PRIVACY_POLICY", "YES");
    prefs("CLEARED_STAGE_1_1", "3");
    prefs("CLEARED_STAGE_1_2", "2");
    const std::string dump = play({"wait 2", "press toStageSelectScreen", "wait 2", "screenshot {stages}",
                                   "press showShopView Coins", "wait 0.5", "press RestorePurchases", "dump", "quit"});
    // Restoring is not offered on this platform: the store says so in its no-connection panel.
    EXPECT_NE(dump.find("\"viewNoConnection\""), std::string::npos) << dump;
    const engine::Picture map = load("stages");
    // Stage buttons of 170 pixels on a grid of 220 by 210 around the centre (1_1 top left, 1_6 below it).
    const auto button = [](int column, int row) {
        return std::array<int, 4>{200 + 220 * column - 75, 300 + 210 * row - 75, 200 + 220 * column + 75,
                                  300 + 210 * row + 75};
    };
    const auto white = [&](const std::array<int, 4>& r) {
        std::size_t count = 0;
        double rows = 0.0;
        for (int y = r[1]; y < r[3]; ++y) {
            const std::size_t line = window_test::pixelsNear(map, 255, 255, 255, 30, r[0], y, r[2], y + 1);
            count += line;
            rows += static_cast<double>(line) * y;
        }
        return std::pair<std::size_t, double>(count, count ? rows / static_cast<double>(count) : 0.0);
    };
    for (int column = 3; column < 5; ++column)
        EXPECT_EQ(white(button(column, 0)).first, 0u) << "locked stage " << column + 1;
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(white(button(column, 1)).first, 0u) << "locked stage " << column + 6;
    const auto [wonPixels, wonHeight] = white(button(0, 0));
    const auto [openPixels, openHeight] = white(button(2, 0));
    ASSERT_GT(wonPixels, 100u);
    ASSERT_GT(openPixels, 100u);
    EXPECT_LT(wonHeight, openHeight - 15.0) << "the won stage's number sits above its stars";
}

}  // namespace
