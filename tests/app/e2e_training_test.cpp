// End-to-end: the training screen played through `stick-legion play --headless`: upgrades bought
// level by level change the offered buttons, the stat values and the unit price there and on the
// stage map, and make the soldiers win a battle that untrained soldiers lose; an upgrade the
// coins do not cover opens the shop instead.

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

// Filled by position in the calls below, so the order of the fields is part of the contract: two
// swapped strings or flags would still compile and check the wrong label or button. Levels are
// written as the screen shows them, such as "2 / 3".
struct FootSoldierPanel {
    const char* hpValue;
    const char* attackValue;
    const char* unitPrice;
    const char* hpLevel;
    const char* attackLevel;
    const char* techLevel;
    bool hpOffered, attackOffered, techOffered;
    int coins;
};

// Compares one dump with the whole panel. Every check is an EXPECT, so a single run reports each
// field that is off. The coin label must equal the stored balance because no army is being chosen
// on this screen, unlike on the stage map, where the label already has the army's price taken off.
void expectPanel(const Dump& dump, const FootSoldierPanel& want) {
    EXPECT_EQ(dump.label("text_StickFootSoldier_1_HP_value"), want.hpValue);
    EXPECT_EQ(dump.label("text_StickFootSoldier_2_Attack_value"), want.attackValue);
    EXPECT_EQ(dump.label("text_UnitPrice_StickFootSoldier"), want.unitPrice);
    EXPECT_EQ(dump.label("text_StickFootSoldier_1_HP_currLevel"), want.hpLevel);
    EXPECT_EQ(dump.label("text_StickFootSoldier_2_Attack_currLevel"), want.attackLevel);
    EXPECT_EQ(dump.label("text_StickFootSoldier_4_Tech_currLevel"), want.techLevel);
    EXPECT_EQ(dump.offers("pressUpgradeHPButton"), want.hpOffered);
    EXPECT_EQ(dump.offers("pressUpgradeAttackButton"), want.attackOffered);
    EXPECT_EQ(dump.offers("pressUpgradeTechButton"), want.techOffered);
    EXPECT_EQ(dump.coins(), want.coins) << "every level is paid and stored at once";
    EXPECT_EQ(dump.label("text_PlayerCoinsTemp"), std::to_string(want.coins));
}

}  // namespace

// Three foot soldiers on "1_5": untrained (20 coins a unit) they lose; trained to level 3 in every
// stat (700 coins; 38 a unit) they win the stage and with it the hand gunner.
TEST(E2eTraining, UpgradesRaiseTheUnitPriceAndWinABattleThatUntrainedSoldiersLose) {
    // Both runs start from the same prepared data and fight the same battle piece with three
    // soldiers. Training is the only difference between them, so the opposite outcomes can be put
    // down to the upgrades.
    for (const bool trained : {true, false}) {
        SCOPED_TRACE(trained ? "trained" : "untrained");
        TempDir dir;
        e2e::prepare(dir, "training.prefs");
        std::vector<Piece> pieces = {"title.play"};
        // The training pieces go between the title and the stage map, so the upgrades are bought
        // before the army is priced and sent out.
        if (trained) pieces.insert(pieces.end(), {"open_training.play", "train_foot_soldier.play"});
        pieces.insert(pieces.end(), {"open_stage_selection.play", "battle_1_5.play"});
        const auto run = play(dir, pieces);
        ASSERT_EQ(run.exitCode, 0) << run.describe();

        if (trained) {
            const Dump opened = run.last("open_training.play");
            EXPECT_EQ(opened.scene(), "4_SCENE_Training");
            EXPECT_EQ(opened.label("text_StickFootSoldier_4_Tech_amtToUpgrade"), "100");
            EXPECT_FALSE(opened.offers("pressUpgradeAmmoButton")) << "the foot soldier has no ammunition";
            EXPECT_FALSE(opened.offers("pressNextUnitButton")) << "no other kind is unlocked";
            // Tech gates the other stats: HP and attack are offered only while their level is
            // below the tech level. At 1, 1 and 1 only tech can be bought; tech 2 opens both; HP 2
            // closes HP again while attack at 1 stays open; at level 3 throughout nothing is left
            // to offer.
            expectPanel(opened, {"50", "5", "20", "1 / 3", "1 / 3", "1 / 3", false, false, true, 1000});
            // The balance traces the prices: 1000 to 900 for the first tech level, 850 after the
            // first HP level, and 300 once the remaining levels have cost 550, which makes 700 in
            // all.
            expectPanel(run.at("train_foot_soldier.play", 1),
                        {"50", "5", "21", "1 / 3", "1 / 3", "2 / 3", true, true, true, 900});
            expectPanel(run.at("train_foot_soldier.play", 2),
                        {"100", "5", "23", "2 / 3", "1 / 3", "2 / 3", false, true, true, 850});
            expectPanel(run.at("train_foot_soldier.play", 3),
                        {"180", "18", "38", "3 / 3", "3 / 3", "3 / 3", false, false, false, 300});
            EXPECT_FALSE(run.last("open_stage_selection.play").session("gameTrainingModeSelectStage").get<bool>())
                << "the title, on the way back from training, clears the training route";
            for (const char* stat : {"TECH", "HP", "ATTACK"}) {
                EXPECT_EQ(stored(dir, std::string("CURRENT_STICKFOOTSOLDIERS_") + stat + "_LEVEL"), "3") << stat;
            }
        }

        // The two starting points differ by the 700 coins spent on training. The trained army
        // costs 114 and leaves 186 on the label; the untrained one costs 60 and leaves 940.
        const int coinsBefore = trained ? 300 : 1000;
        const int price = trained ? 38 : 20;
        const Dump army = run.at("battle_1_5.play", 1);
        EXPECT_EQ(army.label("text_UnitPrice_StickFootSoldier"), std::to_string(price))
            << "the stage map prices a unit by its training";
        EXPECT_EQ(army.label("text_PlayerCoinsTemp"), std::to_string(coinsBefore - 3 * price));

        const Dump after = run.at("battle_1_5.play", 2);
        // Adding one before the integer division rounds half the price up. Trained, 114 gives 57
        // and a balance of 243; untrained, 60 gives 30 and a balance of 970. The hold is still in
        // place in this dump for a win as well as a loss, so no reward or refund is in the balance
        // yet.
        const int held = (3 * price + 1) / 2;
        EXPECT_EQ(after.coins(), coinsBefore - held);
        EXPECT_EQ(after.session("onHold_Coins").get<long long>(), held);
        if (trained) {
            EXPECT_TRUE(after.shows("viewUnlockedNewUnit")) << after.line();
            EXPECT_EQ(after.label("text_NewUnit"), "Hand Gun Unit");
            EXPECT_EQ(stored(dir, "UNLOCKED_UNIT_HANDGUN"), "Yea");
            // The number of stars is left open, since a win with any of them has to count; only
            // the stored "0" of an unbeaten stage is ruled out.
            EXPECT_NE(stored(dir, "CLEARED_STAGE_1_5"), "0");
        } else {
            EXPECT_TRUE(after.shows("viewHalfCoins")) << after.line();
            // The loss is shown as a negative amount, "-30" for the untrained army, and matches
            // the coins held.
            EXPECT_EQ(after.label("txt_GameCoinsFail"), std::to_string(-held));
            EXPECT_EQ(stored(dir, "UNLOCKED_UNIT_HANDGUN"), "");
            EXPECT_EQ(stored(dir, "CLEARED_STAGE_1_5"), "0");
        }
    }
}

// Follows one upgrade through refusal, purchase of a pack and a second press. The balance goes
// from 50 to 250 with the 200 coin pack and to 150 once the tech level costing 100 is paid.
TEST(E2eTraining, AnUpgradeTheCoinsDoNotCoverOpensTheShopWhereAPackPaysForIt) {
    TempDir dir;
    e2e::prepare(dir, "returning_player.prefs");
    // Replaces the prepared balance, so it has to come after prepare. 50 is below the 100 the
    // first tech level costs, which is what makes the first press fail.
    e2e::setStored(dir, "NO_PLAYERCOINS", "50");
    const auto run = play(dir, {"title.play", "open_training.play", "refused_upgrade.play"});
    ASSERT_EQ(run.exitCode, 0) << run.describe();

    const Dump refused = run.at("refused_upgrade.play", 1);
    EXPECT_TRUE(refused.shows("viewShop")) << refused.line();
    EXPECT_FALSE(refused.shows("viewSelectChar")) << "the shop covers the training view";
    EXPECT_TRUE(refused.offers("BuyConsumable", "com.farrowtk.gravemarcharena.shop_coins200_1_99"))
        << "the shop opens on its coin tab";
    EXPECT_EQ(refused.coins(), 50);

    const Dump richer = run.at("refused_upgrade.play", 2);
    EXPECT_TRUE(richer.shows("viewSelectChar"));
    EXPECT_EQ(richer.label("text_PlayerCoinsTemp"), "250");
    EXPECT_EQ(richer.label("text_StickFootSoldier_4_Tech_currLevel"), "1 / 3") << "the refused press bought nothing";

    // The level and the balance are read from the dump and then from the stored data, so an
    // upgrade that changed only the screen would not pass.
    const Dump bought = run.at("refused_upgrade.play", 3);
    EXPECT_EQ(bought.coins(), 150);
    EXPECT_EQ(bought.label("text_StickFootSoldier_4_Tech_currLevel"), "2 / 3");
    EXPECT_EQ(stored(dir, "CURRENT_STICKFOOTSOLDIERS_TECH_LEVEL"), "2");
    EXPECT_EQ(stored(dir, "NO_PLAYERCOINS"), "150");
}
