// The enemy forces: every campaign stage's composition and count, and the sandbox fill order.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "battle/EnemyForces.h"

using namespace com::FarrowTK::EnemyForces;

namespace {

// A kind that does not occur gets no entry, so comparing whole maps also catches a kind that
// should not be there.
std::map<EnemyKind, int> countByKind(std::span<const EnemyPlacement> force) {
    std::map<EnemyKind, int> counts;
    for (const auto& place : force) ++counts[place.kind];
    return counts;
}

}  // namespace

TEST(EnemyForces, EveryStagePlacesItsCountOfEnemies) {
    struct Case {
        const char* stage;
        int count;
        std::map<EnemyKind, int> kinds;
        // The final placement is compared too, since totals by kind would not notice a changed
        // position or order at the end.
        EnemyPlacement last;
    };
    using K = EnemyKind;
    const Case cases[] = {
        {"1_1", 1, {{K::Foot, 1}}, {K::Foot, 1, 5}},
        {"1_2", 3, {{K::Foot, 3}}, {K::Foot, 1, 6}},
        {"1_3", 3, {{K::Tank, 3}}, {K::Tank, 1, 6}},
        {"1_4", 5, {{K::Tank, 5}}, {K::Tank, 1, 8}},
        {"1_5", 10, {{K::Tank, 5}, {K::Foot, 5}}, {K::Foot, 2, 9}},
        {"1_6", 8, {{K::Hoodie, 8}}, {K::Hoodie, 2, 8}},
        {"1_7", 15, {{K::Hoodie, 15}}, {K::Hoodie, 4, 8}},
        {"1_8", 10, {{K::Weapon, 10}}, {K::Weapon, 4, 8}},
        {"1_9", 15, {{K::Tank, 5}, {K::Hoodie, 5}, {K::Weapon, 5}}, {K::Weapon, 4, 8}},
        {"1_BOSS",
         52,
         {{K::Foot, 18}, {K::Tank, 8}, {K::Hoodie, 10}, {K::Weapon, 14}, {K::Snapper, 2}},
         {K::Snapper, 5, 6}},
    };
    for (const Case& c : cases) {
        const auto force = campaignForce(c.stage);
        EXPECT_EQ(campaignEnemyCount(c.stage), c.count) << c.stage;
        // This has to stop the test on a mismatch, because back() on an empty span below is
        // undefined.
        ASSERT_EQ(static_cast<int>(force.size()), c.count) << c.stage;
        EXPECT_EQ(countByKind(force), c.kinds) << c.stage;
        EXPECT_EQ(force.back(), c.last) << c.stage;
        // Rows count from 1 to 5 and slots from 0 to 9, which makes a grid of 50 places.
        for (const auto& place : force) {
            EXPECT_GE(place.row, 1) << c.stage;
            EXPECT_LE(place.row, 5) << c.stage;
            EXPECT_GE(place.slot, 0) << c.stage;
            EXPECT_LE(place.slot, 9) << c.stage;
        }
    }
}

TEST(EnemyForces, PlacingOrderOfMixedStages) {
    using K = EnemyKind;
    const auto stage1_5 = campaignForce("1_5");
    EXPECT_EQ(stage1_5[0], (EnemyPlacement{K::Tank, 1, 2}));
    EXPECT_EQ(stage1_5[5], (EnemyPlacement{K::Foot, 2, 1}));
    // With five of each kind, indices 5 and 10 are where the second and third kinds begin.
    const auto stage1_9 = campaignForce("1_9");
    EXPECT_EQ(stage1_9[5], (EnemyPlacement{K::Hoodie, 1, 1}));
    EXPECT_EQ(stage1_9[10], (EnemyPlacement{K::Weapon, 2, 0}));
    const auto stage1_7 = campaignForce("1_7");
    EXPECT_EQ(stage1_7[9], (EnemyPlacement{K::Hoodie, 3, 3}));
}

TEST(EnemyForces, BossStageFillsTheGridRowByRowThenTheSnappers) {
    using K = EnemyKind;
    const auto force = campaignForce("1_BOSS");
    ASSERT_EQ(force.size(), 52u);
    std::set<std::pair<int, int>> places;
    // The first 50 entries follow from their index: entry 23 is row 23 / 10 + 1 = 3, slot 23 % 10
    // = 3. Reordering them would break the kinds checked by index below.
    for (std::size_t i = 0; i < 50; ++i) {
        EXPECT_EQ(force[i].row, static_cast<int>(i / 10) + 1);
        EXPECT_EQ(force[i].slot, static_cast<int>(i % 10));
        places.insert({force[i].row, force[i].slot});
    }
    EXPECT_EQ(places.size(), 50u);
    EXPECT_EQ(force[0].kind, K::Hoodie);
    EXPECT_EQ(force[13].kind, K::Tank);    // row 2 slot 3
    EXPECT_EQ(force[23].kind, K::Weapon);  // row 3 slot 3
    EXPECT_EQ(force[46].kind, K::Weapon);  // row 5 slot 6
    // The two snappers share cells with units already placed: row 2 slot 3 is also the tank at
    // index 13, and row 5 slot 6 the weapon zombie at index 46. That is why the uniqueness check
    // stops at 50.
    EXPECT_EQ(force[50], (EnemyPlacement{K::Snapper, 2, 3}));
    EXPECT_EQ(force[51], (EnemyPlacement{K::Snapper, 5, 6}));
}

TEST(EnemyForces, StagesWithoutACompositionPlaceNothing) {
    // "1_10" begins like "1_1", so it also shows that the stage name is matched whole and not by
    // its start. The empty name gives an empty force as well.
    for (const char* stage : {"SANDBOX", "2_1", "2_BOSS", "5_9", "", "1_10"}) {
        EXPECT_TRUE(campaignForce(stage).empty()) << stage;
        EXPECT_EQ(campaignEnemyCount(stage), 0) << stage;
    }
}

// This is the same cell that the single enemy of stage 1_1 takes, but it is held as a constant
// apart from the stage compositions.
TEST(EnemyForces, TonberryStandsAtRowOneSlotFive) {
    EXPECT_EQ(kTonberryPlacement, (EnemyPlacement{EnemyKind::Tonberry, 1, 5}));
}

TEST(EnemyForces, SandboxOrderPutsSnappersLastFromTheBackRow) {
    // The counts 2, 1, 1, 1 and 2 expand to seven entries, one per unit and grouped by kind. The
    // flag is true only for the snappers, which come last.
    const auto order = sandboxPlacingOrder({2, 1, 1, 1, 2});
    using K = EnemyKind;
    const std::vector<SandboxUnit> expected = {
        {K::Foot, false},   {K::Foot, false},   {K::Tank, false},   {K::Hoodie, false},
        {K::Weapon, false}, {K::Snapper, true}, {K::Snapper, true},
    };
    EXPECT_EQ(order, expected);
    // Negative counts add nothing, just like zero, so the order comes back empty.
    EXPECT_TRUE(sandboxPlacingOrder({-3, 0, 0, 0, -1}).empty());
}
