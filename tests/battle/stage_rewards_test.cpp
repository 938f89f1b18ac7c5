// Reward rules of a won battle: survival share, stars, coins against the stored record, the
// Tonberry bonus, unit unlocks and the count-up display.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "battle/StageRewards.h"
#include "state/Constants.h"

namespace rewards = com::FarrowTK::StageRewards;
using com::FarrowTK::Constants;

TEST(StageRewards, SurvivalShareTruncatesTowardZero) {
    EXPECT_EQ(rewards::survivalShare(3, 10), 30);
    EXPECT_EQ(rewards::survivalShare(1, 3), 33);
    // Two of three is 66.67 percent; the fraction is cut off, not rounded up to 67.
    EXPECT_EQ(rewards::survivalShare(2, 3), 66);
    EXPECT_EQ(rewards::survivalShare(0, 7), 0);
    EXPECT_EQ(rewards::survivalShare(50, 50), 100);
    EXPECT_EQ(rewards::survivalShare(5, 0), 0) << "no army, no share (and no division by zero)";
}

TEST(StageRewards, StarsBySurvivalAndTime) {
    // star2 and star3 are the stars shown beyond the first, which a won battle always has.
    struct Case {
        const char* stage;
        int alive, init;
        float time;
        bool star2, star3;
    };
    // Survival and time can each earn one star. Either one alone is shown as star 2, and both
    // together add star 3. The survival threshold is 30 percent for 1_5 and 50 percent for 1_1,
    // and the time has to be under 60 seconds.
    const Case cases[] = {
        {"1_5", 3, 10, 70.0f, true, false},   // 30 % reaches the threshold, time missed
        {"1_6", 1, 3, 80.0f, true, false},    // 33 %
        {"1_5", 2, 10, 70.0f, false, false},  // 20 % misses 30
        {"1_5", 2, 10, 59.9f, true, false},   // only the time star: shown as star 2
        {"1_5", 3, 10, 59.9f, true, true},
        {"1_1", 5, 10, 60.0f, true, false},  // exactly 60.0 s earns no time star
        {"1_1", 4, 10, 30.0f, true, false},  // 40 % misses 50, the time star becomes star 2
        {"1_4", 5, 10, 30.0f, true, true},
        {"1_BOSS", 0, 50, 900.0f, true, true},  // the boss stage always shows three
        {"2_3", 10, 10, 1.0f, false, false},    // beyond the first world: one star
        {"SANDBOX", 10, 10, 1.0f, false, false},
    };
    for (const Case& c : cases) {
        const auto award = rewards::campaignStars(c.stage, c.alive, c.init, c.time);
        EXPECT_EQ(award.star2reached, c.star2) << c.stage << " " << c.alive << "/" << c.init << " " << c.time;
        EXPECT_EQ(award.star3reached, c.star3) << c.stage << " " << c.alive << "/" << c.init << " " << c.time;
    }
    // stars() counts the first star plus the two flags, so these three calls give 3, 2 and 1.
    EXPECT_EQ(rewards::campaignStars("1_5", 3, 10, 59.0f).stars(), 3);
    EXPECT_EQ(rewards::campaignStars("1_5", 3, 10, 70.0f).stars(), 2);
    EXPECT_EQ(rewards::campaignStars("2_3", 1, 1, 1.0f).stars(), 1);
}

TEST(StageRewards, RewardTableAgainstTheStoredRecord) {
    // coins for 1, 2, 3 stars and the record saved (0 = none) per prev record
    struct Row {
        // The index into both arrays is the number of stars minus one.
        int prev;
        std::array<int, 3> coins;
        std::array<int, 3> saved;
    };
    // A star already on record pays 5 and a new one 10. With record 1, three stars pay 5 + 10 + 10
    // = 25. A record is saved only when it beats the old one.
    const Row early[] = {
        {0, {10, 20, 30}, {1, 2, 3}},
        {1, {5, 15, 25}, {0, 2, 3}},
        {2, {5, 10, 20}, {0, 0, 3}},
        {3, {5, 10, 15}, {0, 0, 0}},
    };
    // Stars already on record pay 10 each, while a new second or third star pays 20. With record
    // 2, three stars pay 10 + 10 + 20 = 40. The first star is worth 10 either way.
    const Row late[] = {
        {0, {10, 30, 50}, {1, 2, 3}},
        {1, {10, 30, 50}, {0, 2, 3}},
        {2, {10, 20, 40}, {0, 0, 3}},
        {3, {10, 20, 30}, {0, 0, 0}},
    };
    // Taking the table as a reference to an array of four keeps its length, so the range loop
    // works and a table of another size does not compile.
    const auto check = [](const char* stage, const Row(&rows)[4]) {
        for (const Row& row : rows) {
            for (int stars = 1; stars <= 3; ++stars) {
                const auto award = rewards::stageCoins(stage, stars, row.prev);
                const auto i = static_cast<std::size_t>(stars - 1);
                EXPECT_EQ(award.coins, row.coins[i]) << stage << " prev " << row.prev << " stars " << stars;
                // An empty record reads as 0, which is how the tables write "nothing saved".
                EXPECT_EQ(award.recordToSave.value_or(0), row.saved[i])
                    << stage << " prev " << row.prev << " stars " << stars;
            }
        }
    };
    for (const char* stage : {"1_1", "1_2", "1_3", "1_4"}) check(stage, early);
    for (const char* stage : {"1_5", "1_6", "1_7", "1_8", "1_9"}) check(stage, late);
}

TEST(StageRewards, UnreadableRecordsCountAsNeverCleared) {
    // Valid records are 1 to 3. Anything else is treated as 0, so one star pays the first-clear 10
    // instead of the repeat 5 and is saved as record 1.
    for (int stored : {-1, 0, 4, 99}) {
        const auto award = rewards::stageCoins("1_1", 1, stored);
        EXPECT_EQ(award.coins, 10) << stored;
        EXPECT_EQ(award.recordToSave, std::optional<int>(1)) << stored;
    }
    EXPECT_EQ(rewards::validRecord(2), 2);
    EXPECT_EQ(rewards::validRecord(7), 0);
}

TEST(StageRewards, WorkedExamples) {
    // First clear of 1_5, 3 of 10 alive after 70 s: two stars, 30 coins, record 2.
    const auto stars = rewards::campaignStars("1_5", 3, 10, 70.0f).stars();
    EXPECT_EQ(stars, 2);
    const auto first = rewards::stageCoins("1_5", stars, 0);
    EXPECT_EQ(first.coins, 30);
    EXPECT_EQ(first.recordToSave, std::optional<int>(2));
    // Replay of 1_1 with three stars after a three-star record: 15 coins, nothing saved.
    const auto replay = rewards::stageCoins("1_1", 3, 3);
    EXPECT_EQ(replay.coins, 15);
    EXPECT_FALSE(replay.recordToSave);
}

TEST(StageRewards, BossPaysOnceInFullThenTheRepeatAmount) {
    // For the boss only a stored 3 counts as cleared. Records of 1 or 2, and the invalid 5, still
    // pay the full 150 and are replaced by 3.
    for (int stored : {0, 1, 2, 5}) {
        const auto award = rewards::stageCoins("1_BOSS", 3, stored);
        EXPECT_EQ(award.coins, 150) << stored;
        EXPECT_EQ(award.recordToSave, std::optional<int>(3)) << stored;
    }
    const auto again = rewards::stageCoins("1_BOSS", 3, 3);
    // With record 3 in place the payment drops to 50 and there is nothing to save.
    EXPECT_EQ(again.coins, 50);
    EXPECT_FALSE(again.recordToSave);
    EXPECT_EQ(rewards::recordKeyOf("1_BOSS"), Constants::CLEARED_STAGE_1_BOSS);
}

TEST(StageRewards, StagesOutsideTheRulesPayNothing) {
    for (const char* stage : {"2_1", "2_BOSS", "SANDBOX", ""}) {
        const auto award = rewards::stageCoins(stage, 1, 0);
        EXPECT_EQ(award.coins, 0) << stage;
        EXPECT_FALSE(award.recordToSave) << stage;
        // These stages get an empty key, which matches the missing record: there is no entry to
        // store one under.
        EXPECT_TRUE(rewards::recordKeyOf(stage).empty()) << stage;
    }
    EXPECT_EQ(rewards::recordKeyOf("1_7"), Constants::CLEARED_STAGE_1_7);
}

TEST(StageRewards, TonberryBonusByWorld) {
    // The world digit sets the bonus for stages 1 to 9. Boss stages, an unknown world such as 6
    // and stage number 0 all fall back to 100, even when the world itself pays more, as 5_0 shows.
    const std::pair<const char*, int> cases[] = {
        {"1_1", 100}, {"1_9", 100},    {"2_1", 150},    {"2_9", 150}, {"3_4", 200}, {"4_7", 300},
        {"5_9", 500}, {"1_BOSS", 100}, {"2_BOSS", 100}, {"6_1", 100}, {"5_0", 100},
    };
    for (const auto& [stage, coins] : cases) EXPECT_EQ(rewards::tonberryCoins(stage), coins) << stage;
}

TEST(StageRewards, UnitUnlocksByStage) {
    const auto* hand = rewards::unitUnlockFor("1_5");
    // Null means that the stage unlocks nothing, so the result has to be checked before its fields
    // are read.
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->text, "Hand Gun Unit");
    EXPECT_EQ(hand->unlockKey, Constants::UNLOCKED_UNIT_HANDGUN);
    const auto* machine = rewards::unitUnlockFor("1_BOSS");
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->text, "Machine Gun Unit");
    EXPECT_EQ(machine->unlockKey, Constants::UNLOCKED_UNIT_MACHINEGUN);
    ASSERT_NE(rewards::unitUnlockFor("2_5"), nullptr);
    EXPECT_EQ(rewards::unitUnlockFor("2_5")->text, "Rail Gun Unit");
    ASSERT_NE(rewards::unitUnlockFor("2_BOSS"), nullptr);
    EXPECT_EQ(rewards::unitUnlockFor("2_BOSS")->unlockKey, Constants::UNLOCKED_UNIT_BAZOOKA);
    // Neither an ordinary stage such as 1_4 nor the sandbox has an unlock, and both give null.
    EXPECT_EQ(rewards::unitUnlockFor("1_4"), nullptr);
    EXPECT_EQ(rewards::unitUnlockFor("SANDBOX"), nullptr);
}

TEST(StageRewards, CountUpShowsFifthsThenTheAmount) {
    // The fifth is truncated first and then multiplied: 7 / 5 is 1, so the steps are 1 to 5 and
    // the last entry jumps to the exact 7.
    EXPECT_EQ(rewards::countUpValues(7), (std::array<int, 6>{1, 2, 3, 4, 5, 7}));
    // Below five the truncated fifth is 0, so the display stays at 0 until the final amount.
    EXPECT_EQ(rewards::countUpValues(3), (std::array<int, 6>{0, 0, 0, 0, 0, 3}));
    // An amount divisible by five reaches its full value one step early and repeats it.
    EXPECT_EQ(rewards::countUpValues(45), (std::array<int, 6>{9, 18, 27, 36, 45, 45}));
    EXPECT_EQ(rewards::countUpValues(0), (std::array<int, 6>{0, 0, 0, 0, 0, 0}));
}

// The cases sit on both sides of the first comma, 999 and 1,000, and check that a minus sign does
// not count as a digit. The smallest int is written as -2147483647 - 1 because 2147483648 does not
// fit an int. It has no positive counterpart either, so it cannot be formatted by negating it as
// an int.
TEST(StageRewards, AmountsAreGroupedByThousands) {
    // clang-format off
    const std::pair<int, const char*> cases[] = {
        {0, "0"}, {7, "7"}, {999, "999"}, {1000, "1,000"}, {12345, "12,345"},
        {123456, "123,456"}, {1234567, "1,234,567"}, {-45, "-45"}, {-1234, "-1,234"},
        {2147483647, "2,147,483,647"}, {-2147483647 - 1, "-2,147,483,648"},
    };
    // clang-format on
    for (const auto& [value, text] : cases) EXPECT_EQ(rewards::formatN0(value), text) << value;
}
