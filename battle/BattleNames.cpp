/*
 * Picks the goal tag for a physics layer and swaps the two tags; every layer other than
 * "EnemyUnits" gets the player's tag.
 */
#include "battle/BattleNames.h"

namespace com::FarrowTK::BattleNames {

std::string_view goalTagForLayer(std::string_view layerName) {
    return layerName == "EnemyUnits" ? kGoalSphereEnemyTag : kGoalSpherePlayerTag;
}

std::string_view reversedGoalTag(std::string_view goalTag) {
    if (goalTag == kGoalSpherePlayerTag) return kGoalSphereEnemyTag;
    if (goalTag == kGoalSphereEnemyTag) return kGoalSpherePlayerTag;
    return goalTag;
}

}  // namespace com::FarrowTK::BattleNames
