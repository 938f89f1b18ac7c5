/*
 * Checks how a layer name picks a goal tag, with an unlisted layer falling back to the player's,
 * and that reversing swaps the two tags but returns other text unchanged.
 */
#include <gtest/gtest.h>

#include "battle/BattleNames.h"

namespace names = com::FarrowTK::BattleNames;

TEST(BattleNames, GoalTagsFollowTheLayerAndSwapBetweenTheEnds) {
    EXPECT_EQ(names::goalTagForLayer("PlayerUnits"), "GoalSphere-Player");
    EXPECT_EQ(names::goalTagForLayer("EnemyUnits"), "GoalSphere-Enemy");
    EXPECT_EQ(names::goalTagForLayer("Default"), "GoalSphere-Player");
    EXPECT_EQ(names::reversedGoalTag("GoalSphere-Player"), "GoalSphere-Enemy");
    EXPECT_EQ(names::reversedGoalTag("GoalSphere-Enemy"), "GoalSphere-Player");
    EXPECT_EQ(names::reversedGoalTag("Elsewhere"), "Elsewhere");
}
