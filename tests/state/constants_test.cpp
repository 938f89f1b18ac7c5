/*
 * Checks the unit tuning functions, the fixed constants and the UTF-8 summary against numbers and
 * names written out by hand. A UnitStem and a UnitStat select a kind and one of its stats, and a
 * level turns that pair into a battle value, a share of the unit price or an upgrade cost. Tables
 * of expected rows drive the larger tests, with a trace or message naming the row that failed. The
 * tests share only constant data, so they can run in any order. The last group joins the cipher
 * key pieces, measures them with utf8::summarize, and then tests that function on well-formed and
 * broken bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "state/Constants.h"
#include "state/UnitTuning.h"
#include "state/Utf8.h"

namespace com::FarrowTK {
namespace {

using S = UnitStem;
using T = UnitStat;

// Labels a table row in the failure output. The rows of a loop share the same assertions, so
// without this label a failure would not tell which kind and stat it belongs to.
std::string describe(UnitStem stem, UnitStat stat) {
    return std::string(stemText(stem)) + " " + std::string(statText(stat));
}

// ----- Stat values --------------------------------------------------------------------------------

TEST(UnitTuningTest, HandGunHpAtLevelThreeIsBasePlusTwoIncreases) {
    // The base of 30 grows by 30 at level 2 and by 40 at level 3, giving 100.
    EXPECT_EQ(statValueAtLevel(S::STICKHANDGUN, T::HP, 3), 100);
}

// Holds totals, not increases: the hand gun's AMMO row reads 2, 3, 4, 5, 999, which is the value
// in force at each level. A kind that stops growing at level 3 repeats its level 3 total in the
// last two columns.
struct StatRow {
    UnitStem stem;
    UnitStat stat;
    std::int32_t atBase;  // level 1 and every level outside 2..5
    std::int32_t level2, level3, level4, level5;
};

// The battle values of the three kinds that have battle stats.
const std::vector<StatRow> kBattleStatRows = {
    {S::STICKFOOTSOLDIERS, T::HP, 50, 100, 180, 180, 180},
    {S::STICKFOOTSOLDIERS, T::ATTACK, 5, 10, 18, 18, 18},
    {S::STICKHANDGUN, T::HP, 30, 60, 100, 100, 100},
    {S::STICKHANDGUN, T::ATTACK, 10, 15, 25, 25, 25},
    {S::STICKHANDGUN, T::AMMO, 2, 3, 4, 5, 999},
    {S::STICKMACHINEGUN, T::HP, 50, 80, 115, 115, 115},
    {S::STICKMACHINEGUN, T::ATTACK, 9, 12, 21, 21, 21},
    {S::STICKMACHINEGUN, T::AMMO, 3, 4, 5, 5, 5},
    // Shown on the training screen for the five-level kinds.
    {S::STICKRAILGUN, T::HP, 50, 70, 100, 140, 190},
    {S::STICKBAZOOKA, T::HP, 50, 70, 100, 140, 190},
};

// A level outside 2 to 5 gives the base value instead of being clamped, so level 6 of the rail
// gun's HP is 50 and not 190. unitPrice follows another rule and counts higher levels as 5.
TEST(UnitTuningTest, StatValueAtEveryLevel) {
    for (const StatRow& row : kBattleStatRows) {
        SCOPED_TRACE(describe(row.stem, row.stat));
        EXPECT_EQ(statValueAtLevel(row.stem, row.stat, 2), row.level2);
        EXPECT_EQ(statValueAtLevel(row.stem, row.stat, 3), row.level3);
        EXPECT_EQ(statValueAtLevel(row.stem, row.stat, 4), row.level4);
        EXPECT_EQ(statValueAtLevel(row.stem, row.stat, 5), row.level5);
        // The two extreme integers catch a level used in arithmetic or as an index before its
        // range has been checked.
        for (const std::int32_t outside : {1, 0, -1, 6, 7, INT32_MIN, INT32_MAX}) {
            EXPECT_EQ(statValueAtLevel(row.stem, row.stat, outside), row.atBase) << "level " << outside;
        }
    }
}

// A value of 0 has two causes. The foot soldiers have no AMMO stat at all, while TECH exists for
// each kind, with a level and a price, but has no battle amount. Code that must tell them apart
// has to ask hasStat, because hasAmount is false for both.
TEST(UnitTuningTest, StatsWithoutBattleValue) {
    EXPECT_FALSE(hasStat(S::STICKFOOTSOLDIERS, T::AMMO));
    EXPECT_FALSE(hasAmount(S::STICKFOOTSOLDIERS, T::AMMO));
    EXPECT_EQ(statValueAtLevel(S::STICKFOOTSOLDIERS, T::AMMO, 3), 0);
    for (const UnitStem stem : kUnitStems) {
        EXPECT_TRUE(hasStat(stem, T::TECH));
        EXPECT_FALSE(hasAmount(stem, T::TECH));
        EXPECT_EQ(statValueAtLevel(stem, T::TECH, 3), 0);
    }
}

// ----- Unit price ---------------------------------------------------------------------------------

struct PriceRow {
    UnitStem stem;
    StatLevels levels;  // HP, ATTACK, AMMO, TECH
    std::int32_t price;
};

// The price starts at 20 and keeps the surcharge of each level passed, not just the last one. For
// foot soldiers, {3, 2, 1, 1} adds 9 for HP 2, HP 3 and ATTACK 2, giving 29. With {3, 3, 5, 3} the
// surcharge is 18: the same 9, 1 for TECH 2, and 8 for ATTACK 3 and TECH 3 together.
TEST(UnitTuningTest, UnitPriceAddsTheSurchargesOfEveryLevelReached) {
    const std::vector<PriceRow> rows = {
        {S::STICKFOOTSOLDIERS, {1, 1, 1, 1}, 20},
        {S::STICKFOOTSOLDIERS, {1, 1, 1, 2}, 21},
        {S::STICKFOOTSOLDIERS, {3, 2, 1, 1}, 29},
        {S::STICKFOOTSOLDIERS, {3, 3, 5, 3}, 38},  // the AMMO level is ignored: no such stat
        {S::STICKHANDGUN, {3, 3, 3, 3}, 55},
        {S::STICKMACHINEGUN, {3, 3, 3, 3}, 75},
        {S::STICKRAILGUN, {5, 5, 5, 5}, 168},
        {S::STICKBAZOOKA, {5, 5, 5, 5}, 168},
        {S::STICKRAILGUN, {9, 9, 9, 9}, 168},  // levels above 5 count as 5
        {S::STICKBAZOOKA, {0, -3, 1, 1}, 20},  // levels below 2 add nothing
    };
    for (const PriceRow& row : rows) {
        SCOPED_TRACE(std::string(stemText(row.stem)));
        EXPECT_EQ(unitPrice(row.stem, row.levels), row.price);
    }
}

// ----- Upgrade prices and maximum levels ----------------------------------------------------------

TEST(UnitTuningTest, RaisingEveryStatToTheMaximumCostsTheTrainingTotals) {
    // Each total is the cost of taking all stats of a kind from level 1 to its maximum. The
    // five-level kinds cost over three times as much as the dearest three-level kind.
    const std::vector<std::pair<UnitStem, std::int32_t>> totals = {{S::STICKFOOTSOLDIERS, 700},
                                                                   {S::STICKHANDGUN, 1490},
                                                                   {S::STICKMACHINEGUN, 1590},
                                                                   {S::STICKRAILGUN, 4950},
                                                                   {S::STICKBAZOOKA, 4950}};
    for (const auto& [stem, total] : totals) {
        std::int32_t sum = 0;
        for (const UnitStat stat : kUnitStats) {
            // Starts at 2 because units begin at level 1 and upgradePrice takes the level being
            // reached. There is no hasStat check here, so the price returned for the foot
            // soldiers' missing AMMO also counts towards their 700.
            for (std::int32_t level = 2; level <= maxTechLevel(stem); ++level) sum += upgradePrice(stem, stat, level);
        }
        EXPECT_EQ(sum, total) << stemText(stem);
    }
    // These single prices complement the sums, which would stay the same if cost moved from one
    // level to another. Foot soldier HP takes 50 + 150 = 200 of the 700.
    EXPECT_EQ(upgradePrice(S::STICKFOOTSOLDIERS, T::HP, 2), 50);
    EXPECT_EQ(upgradePrice(S::STICKFOOTSOLDIERS, T::HP, 3), 150);
    EXPECT_EQ(upgradePrice(S::STICKRAILGUN, T::TECH, 5), 750);
    // Level 1 is where a unit starts and 6 is past the last level, so neither can be bought and
    // both cost 0.
    EXPECT_EQ(upgradePrice(S::STICKHANDGUN, T::AMMO, 1), 0);
    EXPECT_EQ(upgradePrice(S::STICKHANDGUN, T::AMMO, 6), 0);
}

// Levels 4 and 5 are accepted for these kinds but must change nothing: no upgrade price, no
// surcharge and, with one exception, no growth in battle value.
TEST(UnitTuningTest, ThreeLevelKindsHaveNothingAtLevelsFourAndFive) {
    for (const UnitStem stem : {S::STICKFOOTSOLDIERS, S::STICKHANDGUN, S::STICKMACHINEGUN}) {
        EXPECT_EQ(maxTechLevel(stem), 3) << stemText(stem);
        for (const UnitStat stat : kUnitStats) {
            if (!hasStat(stem, stat)) continue;
            SCOPED_TRACE(describe(stem, stat));
            EXPECT_EQ(upgradePrice(stem, stat, 4), 0);
            EXPECT_EQ(upgradePrice(stem, stat, 5), 0);
            // The other stats stay at level 1, so a difference between the two prices can only
            // come from the stat being tested.
            StatLevels atThree{1, 1, 1, 1};
            StatLevels atFive{1, 1, 1, 1};
            // The numeric value of the stat is its index in StatLevels, so the enumerators must
            // keep the order HP, ATTACK, AMMO, TECH.
            atThree[static_cast<std::size_t>(stat)] = 3;
            atFive[static_cast<std::size_t>(stat)] = 5;
            EXPECT_EQ(unitPrice(stem, atFive), unitPrice(stem, atThree));
            // TECH is left out because it has no battle amount, and the hand gun's AMMO because it
            // does grow past level 3.
            if (hasAmount(stem, stat) && !(stem == S::STICKHANDGUN && stat == T::AMMO)) {
                EXPECT_EQ(statValueAtLevel(stem, stat, 4), statValueAtLevel(stem, stat, 3));
                EXPECT_EQ(statValueAtLevel(stem, stat, 5), statValueAtLevel(stem, stat, 3));
            }
        }
    }
    // The hand gun's AMMO is the one three-level stat that still grows at levels 4 and 5.
    EXPECT_EQ(Constants::AMOUNT_STICKHANDGUN_AMMO_LEVEL_4, 1);
    // These increases lead to the last columns of the hand gun's AMMO row: 4 + 1 = 5 at level 4,
    // and 5 + 994 = 999 at level 5.
    EXPECT_EQ(Constants::AMOUNT_STICKHANDGUN_AMMO_LEVEL_5, 994);
    EXPECT_EQ(maxTechLevel(S::STICKRAILGUN), 5);
    EXPECT_EQ(maxTechLevel(S::STICKBAZOOKA), 5);
}

// ----- Names and keys -----------------------------------------------------------------------------

TEST(UnitTuningTest, LevelKeysFollowTheStemAndStat) {
    int keys = 0;
    for (const UnitStem stem : kUnitStems) {
        EXPECT_EQ(stemFromText(stemText(stem)), stem);
        for (const UnitStat stat : kUnitStats) {
            if (!hasStat(stem, stat)) {
                // A pair without a stat yields an empty key, so callers must check for that before
                // using it with the store.
                EXPECT_TRUE(levelKey(stem, stat).empty());
                continue;
            }
            ++keys;
            EXPECT_EQ(levelKey(stem, stat),
                      "CURRENT_" + std::string(stemText(stem)) + "_" + std::string(statText(stat)) + "_LEVEL");
        }
    }
    // Five kinds times four stats, less the foot soldiers' AMMO, makes 19. The count also fails if
    // hasStat starts refusing a stat, which the loop alone would skip silently.
    EXPECT_EQ(keys, 19);
    // Written out in full, because the loop builds its expectation from stemText and statText and
    // would follow a mistake in either.
    EXPECT_EQ(levelKey(S::STICKHANDGUN, T::AMMO), "CURRENT_STICKHANDGUN_AMMO_LEVEL");
    EXPECT_EQ(statFromText("AMMO"), T::AMMO);
    // Lookups are case-sensitive and need the whole name: a stem that lacks only its final S is
    // not found.
    EXPECT_EQ(statFromText("ammo"), std::nullopt);
    EXPECT_EQ(stemFromText("STICKFOOTSOLDIER"), std::nullopt);
}

TEST(ConstantsTest, StoreKeysAreTheirOwnNames) {
// The # operator turns the identifier into a string, so each constant must hold exactly its own
// name. Renaming a constant without changing its text, or the reverse, fails here.
#define EXPECT_OWN_NAME(NAME) EXPECT_EQ(Constants::NAME, #NAME)
    EXPECT_OWN_NAME(FIRST_GAME_ENTRY);
    EXPECT_OWN_NAME(ACCEPT_PRIVACY_POLICY);
    EXPECT_OWN_NAME(SANDBOX_MODE_UNLOCKED);
    EXPECT_OWN_NAME(NO_PLAYERCOINS);
    EXPECT_OWN_NAME(NO_PLAYERGEMS);
    EXPECT_OWN_NAME(FREE_TONBERRY_APPEAR);
    EXPECT_OWN_NAME(CLEARED_STAGE_1_1);
    EXPECT_OWN_NAME(CLEARED_STAGE_1_2);
    EXPECT_OWN_NAME(CLEARED_STAGE_1_3);
    EXPECT_OWN_NAME(CLEARED_STAGE_1_4);
    EXPECT_OWN_NAME(CLEARED_STAGE_1_5);
    EXPECT_OWN_NAME(CLEARED_STAGE_1_6);
    EXPECT_OWN_NAME(CLEARED_STAGE_1_7);
    EXPECT_OWN_NAME(CLEARED_STAGE_1_8);
    EXPECT_OWN_NAME(CLEARED_STAGE_1_9);
    EXPECT_OWN_NAME(CLEARED_STAGE_1_BOSS);
    EXPECT_OWN_NAME(UNLOCKED_UNIT_HANDGUN);
    EXPECT_OWN_NAME(UNLOCKED_UNIT_MACHINEGUN);
    EXPECT_OWN_NAME(UNLOCKED_UNIT_RAILGUN);
    EXPECT_OWN_NAME(UNLOCKED_UNIT_BAZOOKA);
#undef EXPECT_OWN_NAME
}

// ----- Stages and sandbox -------------------------------------------------------------------------

template <typename C>
concept HasBossStarLimits = requires {
    C::STAGE_1_BOSS_STAR2_MAX_PCT_UNITS_LOST;
    C::STAGE_1_BOSS_STAR3_MAX_TIME_TAKEN;
};
// The class is a template parameter of the concept, so a missing member makes the concept false
// instead of stopping compilation. The check itself costs nothing at run time.
static_assert(!HasBossStarLimits<Constants>, "the boss stage has no second- or third-star limits");

// The first-time amounts add up to 150 coins for three stars and the repeat amounts to 50. The
// repeat rewards are uneven, with the first star worth half of each other one.
TEST(ConstantsTest, BossStage) {
    EXPECT_EQ(Constants::ENEMY_UNITS_STAGE_1_BOSS, 52);
    EXPECT_EQ(Constants::STAGE_1_BOSS_STAR1_COINS_FIRST_TIME, 50);
    EXPECT_EQ(Constants::STAGE_1_BOSS_STAR2_COINS_FIRST_TIME, 50);
    EXPECT_EQ(Constants::STAGE_1_BOSS_STAR3_COINS_FIRST_TIME, 50);
    EXPECT_EQ(Constants::STAGE_1_BOSS_STAR1_COINS_NEXT_TIME, 10);
    EXPECT_EQ(Constants::STAGE_1_BOSS_STAR2_COINS_NEXT_TIME, 20);
    EXPECT_EQ(Constants::STAGE_1_BOSS_STAR3_COINS_NEXT_TIME, 20);
}

TEST(ConstantsTest, SandboxPricesAreOneCoinAndTenForBosses) {
    for (const std::int32_t price :
         {Constants::COST_COINS_STICKFOOTSOLDIER_SANDBOX, Constants::COST_COINS_STICKHANDGUN_SANDBOX,
          Constants::COST_COINS_STICKMACHINEGUN_SANDBOX, Constants::COST_COINS_STICKRAILGUN_SANDBOX,
          Constants::COST_COINS_STICKBAZOOKA_SANDBOX, Constants::COST_COINS_ZOMBIEFOOTSOLDIER_SANDBOX,
          Constants::COST_COINS_ZOMBIETANKSOLDIER_SANDBOX, Constants::COST_COINS_ZOMBIEHOODIESOLDIER_SANDBOX,
          Constants::COST_COINS_ZOMBIEFOOTSOLDIERWEAPON_SANDBOX, Constants::COST_COINS_ZOMBIEDOG_SANDBOX,
          Constants::COST_COINS_ZOMBIEDOGGOLD_SANDBOX, Constants::COST_COINS_ZOMBIEHOUND_SANDBOX,
          Constants::COST_COINS_ZOMBIEHOUNDBLACK_SANDBOX}) {
        EXPECT_EQ(price, 1);
    }
    for (const std::int32_t price :
         {Constants::COST_COINS_ZOMBIEBOSS_SNAPPER_SANDBOX, Constants::COST_COINS_ZOMBIEBOSS_WOLF_SANDBOX,
          Constants::COST_COINS_ZOMBIEBOSS_COMMONER_SANDBOX}) {
        EXPECT_EQ(price, 10);
    }
}

// ----- Cipher key pieces and the UTF-8 check behind them ------------------------------------------

TEST(ConstantsTest, CipherKeyIsFiftyNineCharactersWithOneOutsideAscii) {
    // The order of the pieces matters, since another order gives another key of the same length.
    // The summary counts characters, not bytes: 59 code points with one outside ASCII take 60 to
    // 62 bytes in UTF-8.
    const std::string key =
        std::string(Constants::DLLM) + std::string(Constants::HKONG) + std::string(Constants::TIME_HACKER);
    const utf8::Summary summary = utf8::summarize(key);
    EXPECT_TRUE(summary.wellFormed);
    EXPECT_EQ(summary.codePoints, 59u);
    EXPECT_EQ(summary.outsideAscii, 1u);
}

TEST(ConstantsTest, Utf8SummaryCountsCodePointsAndRejectsMalformedBytes) {
    // For malformed text the two counts are placeholders and are not compared. The printable flag
    // is compared for each row and must be false when the bytes are malformed.
    struct Row {
        std::string_view text;
        bool wellFormed;
        std::size_t codePoints;
        std::size_t outsideAscii;
        bool printable;
    };
    // The first non-ASCII word is split into two literals because a \x escape takes in all hex
    // digits that follow, so the c of "che" would otherwise join \xBC. Its six bytes make five
    // code points, one of them outside ASCII. The C1 control shows that a character can be well
    // formed, outside ASCII and still not printable.
    const std::vector<Row> rows = {
        {"", true, 0, 0, true},
        {"abc", true, 3, 0, true},
        {"K\xC3\xBC"
         "che",
         true, 5, 1, true},                        // two-byte ü
        {"\xE2\x82\xAC", true, 1, 1, true},        // three-byte euro sign
        {"\xF0\x9F\x98\x80", true, 1, 1, true},    // four-byte emoji
        {"a\tb", true, 3, 0, false},               // control character
        {"\x7F", true, 1, 0, false},               // DEL
        {"\xC2\x85", true, 1, 1, false},           // C1 control
        {"\xC3", false, 0, 0, false},              // truncated
        {"\x80", false, 0, 0, false},              // stray continuation byte
        {"\xC0\xAF", false, 0, 0, false},          // overlong
        {"\xED\xA0\x80", false, 0, 0, false},      // surrogate
        {"\xF4\x90\x80\x80", false, 0, 0, false},  // above U+10FFFF
    };
    for (const Row& row : rows) {
        const utf8::Summary summary = utf8::summarize(row.text);
        // PrintToString escapes control and broken bytes, so the trace stays readable for rows
        // that are not valid text.
        SCOPED_TRACE(testing::PrintToString(std::string(row.text)));
        EXPECT_EQ(summary.wellFormed, row.wellFormed);
        EXPECT_EQ(summary.allPrintable, row.printable);
        if (row.wellFormed) {
            EXPECT_EQ(summary.codePoints, row.codePoints);
            EXPECT_EQ(summary.outsideAscii, row.outsideAscii);
        }
    }
}

}  // namespace
}  // namespace com::FarrowTK
