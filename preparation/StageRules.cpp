/*
 * Answers questions about the first chapter by position: a stage identifier is looked up in one
 * ordered list, and that index gives both the stage before it and its row of enemy pictures. Only
 * isStageOpen reads saved state.
 */
#include "preparation/StageRules.h"

#include <array>

#include "preparation/PreparationNames.h"
#include "state/GameMgr.h"

namespace com::FarrowTK {

namespace {

// This order is the unlock order and also the row order of kPreviews, so a stage inserted or moved
// here needs the same change there.
constexpr std::array<std::string_view, 10> kFirstChapter = {"1_1", "1_2", "1_3", "1_4", "1_5",
                                                            "1_6", "1_7", "1_8", "1_9", "1_BOSS"};

using P = EnemyPicture;
constexpr std::optional<EnemyPicture> kHidden = std::nullopt;

// In the order of kFirstChapter.
const std::array<EnemyPreview, 10> kPreviews = {{
    {P::Foot, kHidden, kHidden},
    {P::Foot, kHidden, kHidden},
    {P::Tank, kHidden, kHidden},
    {P::Tank, P::Tank, kHidden},
    {P::Tank, P::Foot, P::Foot},
    {P::Hoodie, P::Hoodie, kHidden},
    {P::Hoodie, P::Hoodie, P::Hoodie},
    {P::Weapon, P::Weapon, P::Weapon},
    {P::Tank, P::Hoodie, P::Weapon},
    {P::Snapper, kHidden, kHidden},
}};

std::optional<std::size_t> chapterIndex(std::string_view stage) {
    for (std::size_t i = 0; i < kFirstChapter.size(); ++i) {
        if (kFirstChapter[i] == stage) return i;
    }
    return std::nullopt;
}

}  // namespace

std::string stageStarKey(std::string_view stage) {
    return std::string(PreparationNames::kStageStarKeyPrefix) + std::string(stage);
}

std::optional<std::string> stageRequiredBefore(std::string_view stage) {
    const std::optional<std::size_t> index = chapterIndex(stage);
    // The test for index 0 also protects the subtraction below, which is unsigned and would wrap.
    // "1_5" has index 4 and so yields entry 3, "1_4".
    if (!index || *index == 0) return std::nullopt;
    return std::string(kFirstChapter[*index - 1]);
}

bool isStageOpen(GameMgr& manager, std::string_view stage) {
    const std::optional<std::string> before = stageRequiredBefore(stage);
    return !before || manager.getStageStars(stageStarKey(*before)) >= 1;
}

std::optional<EnemyPreview> enemyPreview(std::string_view stage) {
    const std::optional<std::size_t> index = chapterIndex(stage);
    // An unknown stage has to return before the array access, which does no bounds check.
    if (!index) return std::nullopt;
    return kPreviews[*index];
}

}  // namespace com::FarrowTK
