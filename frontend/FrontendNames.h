#pragma once
// Where the start-up screens find the content bundles.

#include <string_view>

namespace com::FarrowTK::FrontendNames {

// Where the two content bundles lie below the read-only data folder.
inline constexpr std::string_view kCommonBundlePath = "/AssetBundles/Android/common";
inline constexpr std::string_view kStage1EnemiesBundlePath = "/AssetBundles/Android/stage1_enemies";

}  // namespace com::FarrowTK::FrontendNames
