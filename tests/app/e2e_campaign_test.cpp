// End-to-end: the campaign played through `stick-legion play --headless` from start-up on a fresh
// data folder: the first launch, the loop of the first stage (buy, pay half, fight, win, the
// double-coins offer), a lost battle and its save-coins offer, every way of answering the two
// offers, stages opened by the stars of the stage before, and the free Tonberry of "1_3".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/E2ePlay.h"

using e2e::Dump;
using e2e::Piece;
using e2e::play;
using e2e::stored;
using test_support::TempDir;

namespace {

// Scene names exactly as the dumps print them; they are compared as whole strings.
const char* const kTitle = "2_SCENE_Title";
const char* const kStageSelection = "3_SCENE_SelectStage";
const char* const kBattle = "5_SCENE_Game";

// Checks both sides: the two entries that must be there and the three that must not. A menu with
// nothing on it therefore fails as well.
bool showsOnlyMenuOfFirstOpening(const Dump& dump) {
    return dump.offers("toStageSelectScreen") && dump.offers("showSettingsMenu") && !dump.offers("toTrainingScreen") &&
           !dump.offers("toSandboxSelectScreen") && !dump.offers("goRateGame");
}

}  // namespace

TEST(E2eFirstLaunch, ThePolicyGateTheStartingCoinsAndTheMenuEntriesHiddenOnlyOnTheFirstOpening) {
    TempDir dir;
    // A single piece prints all three dumps read below: the policy gate, the first menu and the
    // title's second opening. Their order in the piece is what the numbers given to at() rely on.
    const auto run = play(dir, {"first_launch.play"});
    ASSERT_EQ(run.exitCode, 0) << run.describe();

    const Dump gate = run.at("first_launch.play", 1);
    EXPECT_EQ(gate.scene(), kTitle);
    EXPECT_EQ(gate.views(), std::vector<std::string>{"acceptPolicy"});
    EXPECT_EQ(gate.coins(), 50) << "the starting coins come with the first opening, behind the gate";
    EXPECT_EQ(gate.gems(), 0);
    EXPECT_FALSE(gate.offers("toStageSelectScreen")) << "no scene can be entered behind the gate";
    EXPECT_TRUE(gate.offers("goPrivacyPolicy"));
    EXPECT_TRUE(gate.offers("goTermsOfService"));

    const Dump firstMenu = run.at("first_launch.play", 2);
    // Vector equality fixes the order of the views as well as their names, and an extra visible
    // view fails too.
    EXPECT_EQ(firstMenu.views(), (std::vector<std::string>{"title", "bottomElements"}));
    EXPECT_TRUE(showsOnlyMenuOfFirstOpening(firstMenu)) << firstMenu.line();

    const Dump secondMenu = run.at("first_launch.play", 3);
    EXPECT_EQ(secondMenu.scene(), kTitle);
    EXPECT_FALSE(secondMenu.shows("acceptPolicy"));
    for (const char* entry : {"toStageSelectScreen", "toTrainingScreen", "toSandboxSelectScreen", "goRateGame"}) {
        EXPECT_TRUE(secondMenu.offers(entry)) << entry << " on the title's second opening";
    }
    EXPECT_EQ(secondMenu.coins(), 50) << "the starting coins are granted once";

    // Read by separate runs of the program after the play has ended, so these values must have
    // reached the data folder.
    EXPECT_EQ(stored(dir, "ACCEPT_PRIVACY_POLICY"), "YES");
    EXPECT_EQ(stored(dir, "FIRST_GAME_ENTRY"), "1");
    EXPECT_EQ(stored(dir, "NO_PLAYERCOINS"), "50");
}

// The first stage won with two foot soldiers (40 coins, 20 charged and held, 30 coins of a
// first three-star clear) and the fourth lost with one (20 coins, 10 charged and held), each
// offer answered in every way. The choice pieces also close the offer a second time, which must
// not pay again. The gem rows start without a gem: the gem button opens the battle's gem store,
// where a pack of 2 is bought.
TEST(E2eCampaign, EveryAnswerToTheVictoryAndDefeatOffersCreditsTheCoinsOnce) {
    struct Case {
        const char* choice;
        bool victory;
        int coins;  // stored after the battle, from the 50 starting coins
        int gems;
        const char* rewardText;  // txt_GameCoins (victory) or txt_GameCoinsFail (defeat) at the end
        bool videoFailNotice;
    };
    // A victory starts from 50 - 20 = 30 coins; the 20 held come back with the reward, giving 30 +
    // 30 + 20 = 80, or 110 when the reward is doubled. A defeat starts from 50 - 10 = 40; the 10
    // held are lost, or come back for 50 when the offer is taken. The gem rows end with one gem
    // because a pack of 2 is bought and one is spent.
    const std::vector<Case> cases = {
        {"offer_declined.play", true, 30 + 30 + 20, 0, "30", false},
        {"offer_by_video.play", true, 30 + 60 + 20, 0, "60", false},
        {"offer_by_gem.play", true, 30 + 60 + 20, 1, "60", false},
        {"offer_video_closed.play", true, 30 + 30 + 20, 0, "30", true},
        {"offer_declined.play", false, 40, 0, "-10", false},
        {"offer_by_video.play", false, 40 + 10, 0, "0", false},
        {"offer_by_gem.play", false, 40 + 10, 1, "0", false},
        {"offer_video_closed.play", false, 40, 0, "-10", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.victory ? "victory, " : "defeat, ") + c.choice);
        TempDir dir;
        // Must be stored before the play starts, since the defeat piece needs "1_4" open. The
        // victory piece needs nothing, as "1_1" is open from the start.
        if (!c.victory) e2e::setStored(dir, "CLEARED_STAGE_1_3", "1");  // opens "1_4"
        const std::string battle = c.victory ? "victory_1_1.play" : "defeat_1_4.play";
        const std::string offer = c.victory ? "DoubleCoins" : "HalfCoinsLost";
        // The choice pieces serve both offers; this name fills their OFFER placeholder, and the
        // view names and expected texts are switched by the same flag.
        const auto run = play(dir, {"first_launch.play", "open_stage_selection.play", battle,
                                    Piece(c.choice, {{"OFFER", offer}}), "leave_battle_to_stage_selection.play"});
        ASSERT_EQ(run.exitCode, 0) << run.describe();

        // The victory piece dumps the army selection first, so its battle is the second dump; the
        // defeat piece's first dump is already in the battle.
        const Dump fighting = run.at(battle, c.victory ? 2 : 1);
        EXPECT_EQ(fighting.scene(), kBattle);
        EXPECT_EQ(fighting.coins(), c.victory ? 30 : 40) << "half the army's price is charged at departure";
        EXPECT_EQ(fighting.session("onHold_Coins").get<long long>(), c.victory ? 20 : 10);
        EXPECT_EQ(fighting.session("currStage").get<std::string>(), c.victory ? "1_1" : "1_4");

        const Dump offered = run.last(battle);
        const std::string offerView = c.victory ? "viewDoubleCoins" : "viewHalfCoins";
        EXPECT_TRUE(offered.shows(offerView)) << offered.line();
        EXPECT_TRUE(offered.shows(c.victory ? "viewStageCompleteSuccess" : "viewStageCompleteFail"));
        if (c.victory) {
            // label() gives nullopt for a label that isn't visible, so each comparison checks that
            // the text is shown as well as what it says.
            EXPECT_EQ(offered.label("text_DoubleCoins"), "Double 30 Coins for 60 Coins?");
            EXPECT_EQ(offered.label("txt_GameCoins"), "30");
        } else {
            EXPECT_EQ(offered.label("text_HalfCoins"), "Save 50% for 10 Coins?");
            EXPECT_EQ(offered.label("txt_GameCoinsFail"), "-10");
        }
        EXPECT_TRUE(offered.offers(c.victory ? "useVideoToDoubleCoins" : "useVideoToHalfCoinsLost"))
            << "the advert loaded long before the offer opened";
        EXPECT_FALSE(offered.offers("toSelectStageScreen")) << "the exit buttons wait for the offer to close";
        EXPECT_EQ(offered.coins(), fighting.coins()) << "nothing is credited before the offer is answered";

        if (c.videoFailNotice) {
            // The choice piece's first dump is taken while the failure notice is open; the last
            // one, read further down, comes after it.
            const Dump notice = run.at(c.choice, 1);
            EXPECT_TRUE(notice.shows("viewVideoFail")) << notice.line();
            EXPECT_EQ(notice.coins(), c.coins) << "a failed video pays what declining pays";
            EXPECT_TRUE(notice.offers("toSelectStageScreen")) << "the exits are active under the notice";
        }
        // The conversion to std::string is needed to compare the text; two const char pointers
        // would be compared by address. This piece prints more dumps than the others: the store,
        // the thanks, the offer again and the closed offer.
        if (std::string(c.choice) == "offer_by_gem.play") {
            const Dump store = run.at(c.choice, 1);
            EXPECT_TRUE(store.shows("viewShop")) << store.line();
            EXPECT_FALSE(store.shows(offerView));
            EXPECT_TRUE(store.offers("BuyConsumable", "com.farrowtk.gravemarcharena.shop_gems2_1_99"));
            EXPECT_FALSE(store.offers("BuyConsumable", "com.farrowtk.gravemarcharena.shop_coins200_1_99"))
                << "the battle sells gems only";
            const Dump thanks = run.at(c.choice, 2);
            EXPECT_TRUE(thanks.shows("viewSuccess"));
            // The whole pack is there at this point; the one gem expected at the end shows that
            // the offer took the other.
            EXPECT_EQ(thanks.gems(), 2);
            EXPECT_TRUE(run.at(c.choice, 3).shows(offerView)) << "the thank-you panel leads back to the offer";
        }

        // This dump follows the second attempt to close the offer, so the coin check fails if that
        // attempt pays again.
        const Dump closed = run.last(c.choice);
        EXPECT_FALSE(closed.shows(offerView));
        EXPECT_TRUE(closed.offers("toSelectStageScreen"));
        EXPECT_TRUE(closed.offers("toTitleScreen"));
        EXPECT_EQ(closed.coins(), c.coins) << closed.line();
        EXPECT_EQ(closed.gems(), c.gems);
        EXPECT_EQ(closed.label(c.victory ? "txt_GameCoins" : "txt_GameCoinsFail"), c.rewardText);

        const Dump back = run.last("leave_battle_to_stage_selection.play");
        EXPECT_EQ(back.scene(), kStageSelection);
        // The same total is checked in the closing dump, on the stage map and in the store, so a
        // credit made in only one of these places is noticed.
        EXPECT_EQ(back.label("text_PlayerCoinsTemp"), std::to_string(c.coins));
        EXPECT_EQ(stored(dir, "NO_PLAYERCOINS"), std::to_string(c.coins));
        EXPECT_EQ(stored(dir, "NO_PLAYERGEMS"), std::to_string(c.gems));
        // A defeat must leave "0" for its own stage, even though the stage before it was given a
        // star.
        EXPECT_EQ(stored(dir, c.victory ? "CLEARED_STAGE_1_1" : "CLEARED_STAGE_1_4"), c.victory ? "3" : "0");
    }
}

// The advertising manager's reports can come after the offer was answered another way: a gem
// taken in the second between an early close and its failure report, or a decline while the
// video still plays. The offer pays once, by the first answer.
TEST(E2eCampaign, AVideoReportAfterTheOfferWasAnsweredPaysNothingMore) {
    struct Case {
        const char* choice;
        bool victory;
        int coins;
        int gems;
    };
    // The coins follow the first answer. Paying the gem after a closed video doubles the reward,
    // 30 + 60 + 20 = 110, and uses the only gem; declining while the video plays leaves 80 coins
    // and the gem. A defeat gives 50 and 40 in the same way.
    const std::vector<Case> cases = {
        {"offer_gem_after_video_closed.play", true, 30 + 60 + 20, 0},
        {"offer_declined_during_video.play", true, 30 + 30 + 20, 1},
        {"offer_gem_after_video_closed.play", false, 40 + 10, 0},
        {"offer_declined_during_video.play", false, 40, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.victory ? "victory, " : "defeat, ") + c.choice);
        TempDir dir;
        // One gem in hand lets the gem button pay at once, without the visit to the store. Stored
        // gems don't keep the first launch from granting its 50 coins, so the totals above still
        // count from 50.
        e2e::setStored(dir, "NO_PLAYERGEMS", "1");
        if (!c.victory) e2e::setStored(dir, "CLEARED_STAGE_1_3", "1");
        const auto run = play(
            dir, {"first_launch.play", "open_stage_selection.play", c.victory ? "victory_1_1.play" : "defeat_1_4.play",
                  Piece(c.choice, {{"OFFER", c.victory ? "DoubleCoins" : "HalfCoinsLost"}})});
        ASSERT_EQ(run.exitCode, 0) << run.describe();
        // The last dump has to come after the video's late report, as both the coin total and the
        // missing notice are judged from it.
        const Dump closed = run.last(c.choice);
        EXPECT_EQ(closed.coins(), c.coins) << closed.line();
        EXPECT_EQ(closed.gems(), c.gems);
        EXPECT_FALSE(closed.shows("viewVideoFail")) << "no failure notice after the offer was answered";
        EXPECT_TRUE(closed.offers("toSelectStageScreen"));
        EXPECT_EQ(stored(dir, "NO_PLAYERCOINS"), std::to_string(c.coins));
    }
}

TEST(E2eCampaign, TheArmyIsChosenWithTheCoinsAtHandAndPaidOnlyAtDeparture) {
    TempDir dir;
    const auto run = play(dir, {"first_launch.play", "open_stage_selection.play", "victory_1_1.play"});
    ASSERT_EQ(run.exitCode, 0) << run.describe();
    // This dump precedes the departure. Two foot soldiers cost 40, so the coin line shows 50 - 40
    // = 10 while the stored coins stay at 50. The departure then takes just half, which is why the
    // battle's own dump has 30 and not 10.
    const Dump army = run.at("victory_1_1.play", 1);
    EXPECT_TRUE(army.shows("viewSelectChar"));
    EXPECT_EQ(army.label("text_Count_StickFootSoldier"), "2");
    EXPECT_EQ(army.label("text_MaxUnits"), "Max: 2/50");
    EXPECT_EQ(army.label("text_PlayerCoinsTemp"), "10") << "the coin line shows what is left after the army";
    EXPECT_EQ(army.coins(), 50) << "nothing is stored before the departure";
    EXPECT_TRUE(army.offers("toGameScreen"));
}

// The stage map: a stage opens only with a star on the stage before it ("1_1" always).
TEST(E2eCampaign, StagesOpenByTheStarsOfTheStageBefore) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> stars;  // stored before the run
        const char* stage;
        bool opens;
    };
    // The rows separate the stage just before from every other one. Three stars on "1_1" don't
    // reach as far as "1_3", a star on "1_4" itself doesn't open "1_4", and the boss asks for
    // "1_9", not "1_8".
    const std::vector<Case> cases = {
        {{}, "1_1", true},
        {{}, "1_2", false},
        {{}, "1_BOSS", false},
        {{{"CLEARED_STAGE_1_1", "1"}}, "1_2", true},
        {{{"CLEARED_STAGE_1_1", "3"}}, "1_3", false},
        {{{"CLEARED_STAGE_1_4", "2"}}, "1_5", true},
        {{{"CLEARED_STAGE_1_4", "2"}}, "1_4", false},
        {{{"CLEARED_STAGE_1_8", "1"}}, "1_BOSS", false},
        {{{"CLEARED_STAGE_1_9", "1"}}, "1_BOSS", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stage) +
                     (c.stars.empty() ? " without stars" : " after " + std::string(c.stars[0].first)));
        TempDir dir;
        // The common state goes in first and the row's stars after it, so a star in the row wins
        // if both set the same key.
        e2e::prepare(dir, "returning_player.prefs");
        for (const auto& [key, value] : c.stars) e2e::setStored(dir, key, value);
        // Starts with the title piece because the stored player is past the first launch and its
        // policy gate.
        const auto run =
            play(dir, {"title.play", "open_stage_selection.play", Piece("select_stage.play", {{"STAGE", c.stage}})});
        ASSERT_EQ(run.exitCode, 0) << run.describe();
        const Dump after = run.last("select_stage.play");
        EXPECT_EQ(after.shows("viewSelectChar"), c.opens) << after.line();
        EXPECT_EQ(after.shows("viewMain"), !c.opens);
        // A refused stage must leave no trace in the session: the current stage stays empty, not
        // set to the one that was tried.
        EXPECT_EQ(after.session("currStage").get<std::string>(), c.opens ? c.stage : "");
    }
}

TEST(E2eCampaign, WinningTheFirstStageOpensTheSecond) {
    TempDir dir;
    // The same piece is played before and after the win. The first try is refused and leaves the
    // player on the stage map, where the victory piece can carry on.
    const Piece second("select_stage.play", {{"STAGE", "1_2"}});
    const auto run = play(dir, {"first_launch.play", "open_stage_selection.play", second, "victory_1_1.play",
                                Piece("offer_declined.play", {{"OFFER", "DoubleCoins"}}),
                                "leave_battle_to_stage_selection.play", second});
    ASSERT_EQ(run.exitCode, 0) << run.describe();
    const auto tries = run.of("select_stage.play");
    // of() collects the dumps of both uses under the one name, in playing order. The count is
    // asserted first because the lines below index both entries.
    ASSERT_EQ(tries.size(), 2u);
    EXPECT_TRUE(tries[0].shows("viewMain")) << "closed before the first stage has a star";
    EXPECT_TRUE(tries[1].shows("viewSelectChar")) << "open after the win";
    EXPECT_EQ(tries[1].session("currStage").get<std::string>(), "1_2");
}

// The first departure to "1_3" brings the Tonberry: three stars, the world's Tonberry reward of
// 100 coins, the star record left alone; the next departure to "1_3" does not bring it.
TEST(E2eCampaign, TheFreeTonberryComesOnceOnTheFirstDepartureToTheThirdStage) {
    TempDir dir;
    e2e::prepare(dir, "free_tonberry.prefs");
    const auto run = play(dir, {"title.play", "open_stage_selection.play", "free_tonberry_1_3.play"});
    ASSERT_EQ(run.exitCode, 0) << run.describe();

    const Dump tonberryBattle = run.at("free_tonberry_1_3.play", 1);
    EXPECT_EQ(tonberryBattle.scene(), kBattle);
    EXPECT_TRUE(tonberryBattle.session("tonberryStage").get<bool>());
    // The departure charges 95 of the 500 coins and holds another 95, which leaves 405 during the
    // battle.
    EXPECT_EQ(tonberryBattle.coins(), 500 - 95);

    const Dump offer = run.at("free_tonberry_1_3.play", 2);
    EXPECT_TRUE(offer.shows("viewDoubleCoins")) << offer.line();
    EXPECT_EQ(offer.label("txt_GameCoins"), "100");
    EXPECT_EQ(offer.label("text_DoubleCoins"), "Double 100 Coins for 200 Coins?");

    const Dump secondBattle = run.at("free_tonberry_1_3.play", 3);
    EXPECT_EQ(secondBattle.scene(), kBattle);
    EXPECT_FALSE(secondBattle.session("tonberryStage").get<bool>()) << "the free Tonberry is used up";
    // The 405 coins grow by the reward of 100 and the 95 held to 600, and the second departure
    // charges 19, leaving 581. The reward counts once, so the doubling offer was not taken.
    EXPECT_EQ(secondBattle.coins(), 500 - 95 + 100 + 95 - 19) << "the Tonberry's 100 coins and the held 95 came back";

    EXPECT_EQ(stored(dir, "FREE_TONBERRY_APPEAR"), "Tonberry");
    // The Tonberry battle paid a victory's reward on this very stage, so a "0" here shows that the
    // win wasn't recorded as a clear.
    EXPECT_EQ(stored(dir, "CLEARED_STAGE_1_3"), "0") << "a Tonberry battle leaves the star record alone";
}
