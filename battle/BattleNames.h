#pragma once
// Tags and messages the battle's objects use to find and reach each other.

#include <string_view>

namespace com::FarrowTK::BattleNames {

inline constexpr std::string_view kGameControllerTag = "GameController";
inline constexpr std::string_view kUnitTag = "AI";
inline constexpr std::string_view kGoalSpherePlayerTag = "GoalSphere-Player";
inline constexpr std::string_view kGoalSphereEnemyTag = "GoalSphere-Enemy";
inline constexpr std::string_view kPreStartEndMessage = "TKPreStartEndEvent";
inline constexpr std::string_view kVictoryDanceMessage = "VictoryDance";
inline constexpr std::string_view kSandboxStage = "SANDBOX";
inline constexpr std::string_view kHealthbarResource = "Healthbar Prefab";
// The sandbox result's line naming the side that won.
inline constexpr std::string_view kSandboxSoldiersWon = "Your Soldiers Win!";
inline constexpr std::string_view kSandboxZombiesWon = "The Zombies Win!";

// The goal tag a unit on the named physics layer walks to.
std::string_view goalTagForLayer(std::string_view layerName);
// The other end's tag; any other text stays as it is.
std::string_view reversedGoalTag(std::string_view goalTag);

}  // namespace com::FarrowTK::BattleNames
