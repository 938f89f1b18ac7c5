// End-to-end: a scripted campaign played twice with the same seed on two fresh data folders ends
// in the same stored data and prints the same dumps: battles, advert draws and purchases all
// follow the seed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/E2ePlay.h"

using e2e::Piece;
using e2e::play;
using test_support::TempDir;

TEST(E2eReplay, TheSameCampaignWithTheSameSeedEndsInTheSameStoredData) {
    const e2e::Vars victory = {{"OFFER", "DoubleCoins"}};
    const std::vector<Piece> campaign = {
        "first_launch.play",
        "open_stage_selection.play",
        "victory_1_1.play",
        Piece("offer_by_video.play", victory),
        "leave_battle_to_stage_selection.play",
        "video_reward.play",
        // the first stage again: a repeat clear
        "victory_1_1.play",
        Piece("offer_declined.play", victory),
        "leave_battle_to_title.play",
        "open_training.play",
        "video_reward.play",
        "shop_packs.play",
    };
    TempDir first, second;
    const auto a = play(first, campaign);
    const auto b = play(second, campaign);
    ASSERT_EQ(a.exitCode, 0) << a.describe();
    ASSERT_EQ(b.exitCode, 0) << b.describe();

    const std::string stored = e2e::storedDump(first);
    EXPECT_NE(stored.find("CLEARED_STAGE_1_1"), std::string::npos) << stored;
    EXPECT_EQ(stored, e2e::storedDump(second));
    EXPECT_EQ(a.out, b.out) << "the same dumps, frame for frame";
    EXPECT_EQ(a.at("victory_1_1.play", 6).label("txt_GameCoins"), "15")
        << "the repeat of a three-star clear pays the repeat coins of each star";
}
