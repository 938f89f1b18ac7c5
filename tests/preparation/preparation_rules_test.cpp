// The money, chance and map rules of the preparation screens, and the unit price from stored
// levels.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "preparation/PreparationNames.h"
#include "preparation/PreparationRules.h"
#include "preparation/SoldierKinds.h"
#include "preparation/StageRules.h"
#include "state/GameMgr.h"

using namespace com::FarrowTK;

// The two parts add up to what was spent, and an odd coin goes to the charged part: 75 splits into
// 38 and 37, and a single coin is charged whole with nothing kept.
TEST(ArmyPayment, ChargesHalfThePriceRoundedUpAndKeepsTheRest) {
    const struct {
        int spent, charged, kept;
    } cases[] = {{75, 38, 37}, {74, 37, 37}, {1, 1, 0}, {0, 0, 0}, {63, 32, 31}, {2500, 1250, 1250}};
    for (const auto& c : cases) {
        const ArmyPayment payment = armyPayment(c.spent);
        EXPECT_EQ(payment.charged, c.charged) << c.spent;
        EXPECT_EQ(payment.kept, c.kept) << c.spent;
    }
}

// The rows sit on both sides of each threshold. Over draws 0 to 99 that makes one draw worth 200
// coins, nine worth 100, twenty worth 80 and the remaining seventy worth 50.
TEST(VideoReward, DrawThresholdsAreCumulative) {
    const struct { int draw, coins; } cases[] = {{0, 200}, {1, 100}, {9, 100}, {10, 80}, {29, 80}, {30, 50}, {99, 50}};
    for (const auto& c : cases) EXPECT_EQ(freeCoinsForDraw(c.draw), c.coins) << c.draw;
}

TEST(GemExchange, ThreeOffersWithTheirQuestions) {
    const struct {
        const char* amount;
        int gems, coins;
        const char* question;
    } cases[] = {
        {"1", 1, 90, "Do you want to change\n1 Gem for 90 Coins?"},
        {"10", 10, 1000, "Do you want to change\n10 Gems for 1000 Coins?"},
        {"100", 100, 12000, "Do you want to change\n100 Gems for 12000 Coins?"},
    };
    for (const auto& c : cases) {
        const ExchangeOffer* offer = exchangeOffer(c.amount);
        // The test stops here on a null offer, because the checks below read through the pointer.
        ASSERT_NE(offer, nullptr) << c.amount;
        EXPECT_EQ(offer->gems, c.gems);
        EXPECT_EQ(offer->coins, c.coins);
        EXPECT_EQ(offer->question, c.question);
    }
    // The amount has to match an offer exactly: a leading zero or a trailing space gives null,
    // just as an unknown amount does.
    for (const char* other : {"", "5", "01", "10 ", "Gems"}) EXPECT_EQ(exchangeOffer(other), nullptr) << other;
}

TEST(TonberryRules, NeedsFourFinishedBattlesAndADrawBelowFive) {
    EXPECT_FALSE(tonberryDrawAllowed(0));
    EXPECT_FALSE(tonberryDrawAllowed(3));
    EXPECT_TRUE(tonberryDrawAllowed(4));
    EXPECT_TRUE(tonberryDrawAllowed(40));
    // Draws 0 to 4 bring it, which is five of the hundred possible values; 5 is the first that
    // does not.
    for (int draw = 0; draw < 100; ++draw) EXPECT_EQ(tonberryFromDraw(draw), draw <= 4) << draw;
}

// An empty result means that no earlier stage is needed. It is given for 1_1 and also for names
// outside the first chapter's list, among them 1_10, which looks like the successor of 1_9 but is
// not treated as one. The boss stage takes that place.
TEST(StageMap, EachFirstChapterStageNeedsTheOneBefore) {
    EXPECT_EQ(stageRequiredBefore("1_1"), std::nullopt);
    EXPECT_EQ(stageRequiredBefore("1_2"), "1_1");
    EXPECT_EQ(stageRequiredBefore("1_9"), "1_8");
    EXPECT_EQ(stageRequiredBefore("1_BOSS"), "1_9");
    for (const char* other : {"2_1", "2_BOSS", "SANDBOX", "", "1_10"}) {
        EXPECT_EQ(stageRequiredBefore(other), std::nullopt) << other;
    }
    EXPECT_EQ(stageStarKey("1_4"), "CLEARED_STAGE_1_4");
}

TEST(StageMap, EnemyPreviewsOfTheFirstChapter) {
    using P = EnemyPicture;
    // value() throws when a stage has no preview, so a missing one fails the test instead of
    // reading an empty optional.
    const auto preview = [](const char* stage) { return enemyPreview(stage).value(); };
    EXPECT_EQ(preview("1_1").centre, P::Foot);
    EXPECT_FALSE(preview("1_1").left.has_value());
    EXPECT_EQ(preview("1_5").left, P::Foot);
    EXPECT_EQ(preview("1_5").right, P::Foot);
    EXPECT_EQ(preview("1_9").centre, P::Tank);
    EXPECT_EQ(preview("1_9").left, P::Hoodie);
    EXPECT_EQ(preview("1_9").right, P::Weapon);
    EXPECT_EQ(preview("1_BOSS").centre, P::Snapper);
    EXPECT_FALSE(enemyPreview("2_3").has_value());
}

TEST(Texts, ArmySizeAndGroupedAmounts) {
    EXPECT_EQ(PreparationNames::maxUnitsText(7), "Max: 7/50");
    EXPECT_EQ(PreparationNames::groupedAmount(0), "0");
    EXPECT_EQ(PreparationNames::groupedAmount(999), "999");
    EXPECT_EQ(PreparationNames::groupedAmount(1000), "1,000");
    EXPECT_EQ(PreparationNames::groupedAmount(123456), "123,456");
    // The minus sign must not count as a digit when the groups of three are formed.
    EXPECT_EQ(PreparationNames::groupedAmount(-1234567), "-1,234,567");
    // Written as a subtraction because 2147483648 does not fit an int. For the same reason the
    // formatter cannot simply negate this value as an int.
    EXPECT_EQ(PreparationNames::groupedAmount(-2147483647 - 1), "-2,147,483,648");
    EXPECT_EQ(PreparationNames::levelOverMaximum(2, 3), "2 / 3");
}

// Stored levels against the unit price the screens show.
class StoredPriceTest : public testing::Test {
protected:
    // The engine member is built before this body runs, so the manager starts with an engine
    // already in place.
    StoredPriceTest() { GameMgr::Instance().startGameMgr(); }
    ~StoredPriceTest() override { engine.quit(); }

    void store(const char* key, int level) { GameMgr::Instance().saveUnitCurrentLevel(key, level); }
    int price(UnitStem stem) { return storedUnitPrice(GameMgr::Instance(), stem); }

    engine::Engine engine{1};
};

TEST_F(StoredPriceTest, NothingStoredGivesTheBasePrices) {
    EXPECT_EQ(price(UnitStem::STICKFOOTSOLDIERS), 20);
    EXPECT_EQ(price(UnitStem::STICKHANDGUN), 30);
    EXPECT_EQ(price(UnitStem::STICKMACHINEGUN), 42);
    EXPECT_EQ(price(UnitStem::STICKRAILGUN), 20);
    EXPECT_EQ(price(UnitStem::STICKBAZOOKA), 20);
}

TEST_F(StoredPriceTest, EveryLevelAddsItsSurcharges) {
    store("CURRENT_STICKFOOTSOLDIERS_HP_LEVEL", 3);
    store("CURRENT_STICKFOOTSOLDIERS_ATTACK_LEVEL", 2);
    // The two levels together add 9 to the base price of 20. Raising ATTACK to 3 and TECH to 3
    // below adds another 9, giving 38.
    EXPECT_EQ(price(UnitStem::STICKFOOTSOLDIERS), 29);
    store("CURRENT_STICKFOOTSOLDIERS_ATTACK_LEVEL", 3);
    store("CURRENT_STICKFOOTSOLDIERS_TECH_LEVEL", 3);
    EXPECT_EQ(price(UnitStem::STICKFOOTSOLDIERS), 38);

    for (const char* stat : {"HP", "ATTACK", "AMMO", "TECH"}) {
        // The temporary string lives until the end of the full statement, so the pointer from
        // c_str() stays valid while store() runs.
        store((std::string("CURRENT_STICKHANDGUN_") + stat + "_LEVEL").c_str(), 3);
        store((std::string("CURRENT_STICKMACHINEGUN_") + stat + "_LEVEL").c_str(), 3);
        store((std::string("CURRENT_STICKRAILGUN_") + stat + "_LEVEL").c_str(), 5);
    }
    // Four stats at level 3 add 25 to the base price of 30. The same levels add 33 to the machine
    // gun's 42, so surcharges differ by kind.
    EXPECT_EQ(price(UnitStem::STICKHANDGUN), 55);
    EXPECT_EQ(price(UnitStem::STICKMACHINEGUN), 75);
    EXPECT_EQ(price(UnitStem::STICKRAILGUN), 168);
    EXPECT_EQ(price(UnitStem::STICKBAZOOKA), 20) << "levels are per kind";
}

TEST_F(StoredPriceTest, AnUnreadableLevelCountsAsLevelOne) {
    // Writes the text straight into the store instead of through saveUnitCurrentLevel, so the
    // manager finds a level it cannot read. The price stays at the base of 30.
    engine.prefs().setString("CURRENT_STICKHANDGUN_HP_LEVEL", "not enciphered");
    EXPECT_EQ(price(UnitStem::STICKHANDGUN), 30);
}
