#pragma once
// The names every screen shares: the scenes they load and the advertising manager's object, kept
// alive from the boot scene on, that they find by name.

#include <string_view>

namespace com::FarrowTK::SharedNames {

inline constexpr std::string_view kBootScene = "1_SCENE_Logo";  // the first scene of the build
inline constexpr std::string_view kLoadingScene = "1_SCENE_Loading";
inline constexpr std::string_view kTitleScene = "2_SCENE_Title";
inline constexpr std::string_view kSelectStageScene = "3_SCENE_SelectStage";
inline constexpr std::string_view kTrainingScene = "4_SCENE_Training";
inline constexpr std::string_view kBattleScene = "5_SCENE_Game";
inline constexpr std::string_view kSandboxScene = "6_SCENE_Sandbox";

inline constexpr std::string_view kAdManagerObject = "AdmobAdMgr";

}  // namespace com::FarrowTK::SharedNames
