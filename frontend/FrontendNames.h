#pragma once
// Scene names the start-up and title screens load or are loaded as.

#include <string_view>

namespace com::FarrowTK::FrontendNames {

inline constexpr std::string_view kBootScene = "1_SCENE_Logo";  // the first scene of the build
inline constexpr std::string_view kLoadingScene = "1_SCENE_Loading";
inline constexpr std::string_view kTitleScene = "2_SCENE_Title";
inline constexpr std::string_view kSelectStageScene = "3_SCENE_SelectStage";
inline constexpr std::string_view kTrainingScene = "4_SCENE_Training";
inline constexpr std::string_view kBattleScene = "5_SCENE_Game";
inline constexpr std::string_view kSandboxScene = "6_SCENE_Sandbox";

// Where the two content bundles lie below the read-only data folder.
inline constexpr std::string_view kCommonBundlePath = "/AssetBundles/Android/common";
inline constexpr std::string_view kStage1EnemiesBundlePath = "/AssetBundles/Android/stage1_enemies";

}  // namespace com::FarrowTK::FrontendNames
