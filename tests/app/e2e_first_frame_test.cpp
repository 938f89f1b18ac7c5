// End-to-end: a screen is shown and takes input only once its first-frame step has run. Frame by
// frame from the moment each screen opens, every drawn frame shows what the screen settles on; a
// press in the title's very first frame on a fresh install meets the privacy gate; a player who
// enters training in the title's first frame and buys a coin pack there keeps every coin.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/E2ePlay.h"
#include "support/VirtualDisplay.h"

using e2e::Display;
using e2e::Dump;
using e2e::Json;
using e2e::Piece;
using e2e::play;
using e2e::stored;
using test_support::TempDir;

namespace {

constexpr int kFramesWatched = 20;

// Each drawn frame from now on, one dump a frame, then the screen after half a second.
Piece frameByFrame() {
    std::string lines;
    for (int i = 0; i < kFramesWatched; ++i) lines += "frames 1\ndump\n";
    return Piece::written("frame by frame", lines + "wait 0.5\ndump\n");
}

// What a dump says the player sees: the visible views, buttons (with whether they take a press)
// and label texts.
std::vector<std::string> shown(const Dump& dump) {
    std::vector<std::string> seen;
    for (const std::string& view : dump.views()) seen.push_back("view " + view);
    for (const Json& button : dump.json().at("buttons")) {
        seen.push_back("button " + button.at("operation").dump() + " " + button.at("argument").dump() +
                       (button.at("interactable").get<bool>() ? "" : " (greyed)"));
    }
    for (const auto& [name, text] : dump.json().at("labels").items())
        seen.push_back("label " + name + " = " + text.dump());
    return seen;
}

struct Screen {
    const char* what;
    const char* prefs;  // a .prefs file of tests/scripts/, or null for a fresh install
    const char* open;   // the lines that open the screen (it is built at the end of the next frame)
    const char* scene;
};

// clang-format off
const Screen kScreens[] = {
    {"title, first opening", nullptr, "", "2_SCENE_Title"},
    {"title, returning player", "returning_player.prefs", "", "2_SCENE_Title"},
    {"stage map, first opening", nullptr, "frames 4\npress acceptPrivacyPolicy\npress toStageSelectScreen\n",
     "3_SCENE_SelectStage"},
    {"stage map, returning player", "training.prefs", "frames 4\nwait 1\npress toStageSelectScreen\n",
     "3_SCENE_SelectStage"},
    {"training", "training.prefs", "frames 4\nwait 1\npress toTrainingScreen\n", "4_SCENE_Training"},
    {"sandbox", "sandbox.prefs", "frames 4\nwait 1\npress toSandboxSelectScreen\n", "6_SCENE_Sandbox"},
    {"battle", "training.prefs",
     "frames 4\nwait 1\npress toStageSelectScreen\nwait 0.5\npress selectStage 1_1\npress addUnit_StickFootSoldier\n"
     "press toGameScreen\nwait 3.3\n", "5_SCENE_Game"},
};
// clang-format on

void expectFirstFramesSettled(const Screen& screen, Display display) {
    SCOPED_TRACE(screen.what);
    TempDir dir;
    if (screen.prefs) e2e::prepare(dir, screen.prefs);
    const auto run =
        play(dir, {Piece::written("open", std::string(screen.open) + "dump\n"), frameByFrame()}, e2e::kSeed, display);
    ASSERT_EQ(run.exitCode, 0) << run.describe();
    ASSERT_NE(run.last("open").scene(), screen.scene) << "the screen opens during the frames watched";
    const std::vector<Dump> frames = run.of("frame by frame");
    ASSERT_EQ(frames.size(), kFramesWatched + 1u);
    const Dump& settled = frames.back();
    ASSERT_EQ(settled.scene(), screen.scene);
    int drawn = 0;
    for (int frame = 0; frame < kFramesWatched; ++frame) {
        if (frames[frame].scene() != screen.scene) {
            ASSERT_EQ(drawn, 0) << "the screen stays once open";
            continue;
        }
        ++drawn;
        EXPECT_EQ(shown(frames[frame]), shown(settled)) << "frame " << drawn << " of the screen";
    }
    EXPECT_GT(drawn, 0) << "the screen's first frames were watched";
}

}  // namespace

TEST(E2eFirstFrame, EveryScreensFirstDrawnFramesShowWhatItSettlesOn) {
    for (const Screen& screen : kScreens) expectFirstFramesSettled(screen, Display::Headless);
}

TEST(E2eFirstFrameOnDisplay, TheWindowDrawsTheTitleAndTheStageMapSettledFromTheirFirstFrame) {
    std::string problem;
    if (test_support::VirtualDisplay::ensure(problem).empty()) GTEST_SKIP() << problem;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const Screen& screen : {kScreens[0], kScreens[2]}) expectFirstFramesSettled(screen, Display::Window);
}

// On a fresh install the boot hands over to the title; the very next input finds only the gate.
TEST(E2eFirstFrame, APressInTheTitlesFirstFrameMeetsThePrivacyGate) {
    TempDir dir;
    const auto run = play(dir, {Piece::written("boot", "frames 1\ndump\nframes 1\ndump\npress toStageSelectScreen\n")});
    ASSERT_EQ(run.dumps.size(), 2u) << run.describe();
    EXPECT_EQ(run.dumps[0].scene(), "1_SCENE_Logo");
    EXPECT_EQ(run.dumps[1].scene(), "2_SCENE_Title") << "the title's first drawn frame";
    EXPECT_EQ(run.dumps[1].views(), std::vector<std::string>{"acceptPolicy"});
    EXPECT_EQ(run.exitCode, 2) << "no scene can be entered behind the gate";
    EXPECT_NE(run.err.find("is hidden"), std::string::npos) << run.err;
    EXPECT_EQ(stored(dir, "ACCEPT_PRIVACY_POLICY"), "");
}

// Training entered in the title's first frame is still the training route: the shop's 200 coins
// are shown on the training screen and the next upgrade is paid from them.
TEST(E2eFirstFrame, TrainingEnteredInTheTitlesFirstFrameKeepsABoughtPack) {
    TempDir dir;
    e2e::prepare(dir, "training.prefs");
    const auto run = play(dir, {Piece::written("boot",
                                               "frames 1\nframes 1\ndump\npress toTrainingScreen\nwait 0.5\n"
                                               "press showShopView Coins\n"
                                               "press BuyConsumable com.farrowtk.gravemarcharena.shop_coins200_1_99\n"
                                               "store approve\npress hideViewSuccess\npress hideShopView\ndump\n"
                                               "press pressUpgradeTechButton\ndump\n")});
    ASSERT_EQ(run.exitCode, 0) << run.describe();
    ASSERT_EQ(run.dumps.size(), 3u) << run.describe();
    EXPECT_EQ(run.dumps[0].scene(), "2_SCENE_Title") << "the press comes in the title's first drawn frame";
    const Dump& bought = run.dumps[1];
    EXPECT_EQ(bought.scene(), "4_SCENE_Training");
    EXPECT_TRUE(bought.session("gameTrainingModeSelectStage").get<bool>());
    EXPECT_EQ(bought.coins(), 1200);
    EXPECT_EQ(bought.label("text_PlayerCoinsTemp"), "1200");
    const Dump& upgraded = run.dumps[2];
    EXPECT_EQ(upgraded.coins(), 1100) << "the upgrade's 100 coins come off the balance with the pack in it";
    EXPECT_EQ(upgraded.label("text_PlayerCoinsTemp"), "1100");
    EXPECT_EQ(stored(dir, "NO_PLAYERCOINS"), "1100");
}
