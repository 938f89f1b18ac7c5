#pragma once
// The first chapter's stage map: which stage must be won before a stage opens, and which
// enemies the army view previews for each stage.

#include <optional>
#include <string>
#include <string_view>

namespace com::FarrowTK {

class GameMgr;

// "CLEARED_STAGE_" followed by the stage identifier.
std::string stageStarKey(std::string_view stage);

// The stage whose stars open this one ("1_1" for "1_2", "1_9" for "1_BOSS"); none for "1_1" and
// for every identifier outside the first chapter, which always open.
std::optional<std::string> stageRequiredBefore(std::string_view stage);

// Open when it needs no earlier stage or the earlier stage has at least one star.
bool isStageOpen(GameMgr& manager, std::string_view stage);

// The enemy pictures of the army view's preview slots.
enum class EnemyPicture { Foot, Tank, Hoodie, Weapon, Snapper };

struct EnemyPreview {
    EnemyPicture centre = EnemyPicture::Foot;
    std::optional<EnemyPicture> left;   // imgEnemyL1; hidden when none
    std::optional<EnemyPicture> right;  // imgEnemyR1; hidden when none
};

// The preview of a first-chapter stage; none for any other identifier.
std::optional<EnemyPreview> enemyPreview(std::string_view stage);

}  // namespace com::FarrowTK
