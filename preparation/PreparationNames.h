#pragma once
// Tags, object names and fixed texts the preparation screens use.

#include <string>
#include <string_view>

namespace com::FarrowTK::PreparationNames {

// The store managers find their screen by these tags.
inline constexpr std::string_view kSelectStageControllerTag = "SelectStageController";
inline constexpr std::string_view kTrainingControllerTag = "TrainingController";
inline constexpr std::string_view kSandboxSelectStageControllerTag = "SandboxSelectStageController";

inline constexpr std::string_view kStageStarKeyPrefix = "CLEARED_STAGE_";
inline constexpr std::string_view kFreeTonberryStage = "1_3";
inline constexpr std::string_view kFreeTonberryUsedValue = "Tonberry";

// Names of a stage button's children.
inline constexpr std::string_view kStageStarChild = "star";
inline constexpr std::string_view kStageNumberChild = "txt_count (2)";

// "Max: 7/50".
std::string maxUnitsText(int units);
// An amount formatted "{0:n0}": grouped thousands with commas ("1,234", "-45").
std::string groupedAmount(int amount);
// A level over the maximum, "{0:n0} / {1:n0}" ("2 / 3").
std::string levelOverMaximum(int level, int maximum);

}  // namespace com::FarrowTK::PreparationNames
