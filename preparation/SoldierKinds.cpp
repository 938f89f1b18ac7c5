/*
 * Joins each soldier kind to the state stored for it. Levels are read stat by stat under keys made
 * from the kind's stem, and the unit price is worked out from them on each call, so a saved
 * upgrade shows in the next price with nothing cached. Row order matters, because
 * TrainingController addresses kinds by their position in the table.
 */
#include "preparation/SoldierKinds.h"

#include <string>

#include "state/Constants.h"
#include "state/GameMgr.h"

namespace com::FarrowTK {

const std::array<SoldierKind, 5> kSoldierKinds = {{
    {"StickFootSoldier", UnitStem::STICKFOOTSOLDIERS, "", "", &GameMgr::noStickFootSoldier},
    {"StickSoldierHandGun", UnitStem::STICKHANDGUN, Constants::UNLOCKED_UNIT_HANDGUN,
     "PlayerChar_2_StickSoldierHandGun", &GameMgr::noStickHandGun},
    {"StickSoldierMachineGun", UnitStem::STICKMACHINEGUN, Constants::UNLOCKED_UNIT_MACHINEGUN,
     "PlayerChar_3_StickSoldierMachineGun", &GameMgr::noStickMachineGun},
    {"StickSoldierRailGun", UnitStem::STICKRAILGUN, Constants::UNLOCKED_UNIT_RAILGUN,
     "PlayerChar_4_StickSoldierRailGun", &GameMgr::noStickRailGun},
    {"StickSoldierBazooka", UnitStem::STICKBAZOOKA, Constants::UNLOCKED_UNIT_BAZOOKA,
     "PlayerChar_5_StickSoldierBazooka", &GameMgr::noStickBazooka},
}};

StatLevels storedLevels(GameMgr& manager, UnitStem stem) {
    // A stat the kind lacks is skipped below and keeps level 1, so callers can index the result by
    // any UnitStat.
    StatLevels levels{1, 1, 1, 1};
    for (const UnitStat stat : kUnitStats) {
        if (!hasStat(stem, stat)) continue;
        levels[static_cast<std::size_t>(stat)] = manager.getUnitCurrentLevel(std::string(levelKey(stem, stat)));
    }
    return levels;
}

int storedUnitPrice(GameMgr& manager, UnitStem stem) { return unitPrice(stem, storedLevels(manager, stem)); }

bool isSoldierUnlocked(GameMgr& manager, const SoldierKind& kind) {
    return kind.unlockKey.empty() || manager.getUnitUnlockStatus(std::string(kind.unlockKey));
}

}  // namespace com::FarrowTK
