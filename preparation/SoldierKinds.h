#pragma once
// The five soldier kinds as the preparation screens name them, in screen order: their names in
// operation and field names, key stems, unlock flags, army-view rows and game manager counts.

#include <array>
#include <string_view>

#include "state/UnitTuning.h"

namespace com::FarrowTK {

class GameMgr;

struct SoldierKind {
    std::string_view name;       // "StickSoldierHandGun"
    UnitStem stem;               // STICKHANDGUN
    std::string_view unlockKey;  // "UNLOCKED_UNIT_HANDGUN"; empty: always available
    std::string_view rowObject;  // "PlayerChar_2_StickSoldierHandGun"; empty: no row of its own
    int GameMgr::*count;         // noStickHandGun
};

extern const std::array<SoldierKind, 5> kSoldierKinds;

// The kind's stored upgrade levels (1 where nothing is stored), by UnitStat.
StatLevels storedLevels(GameMgr& manager, UnitStem stem);
// Price of one unit at the stored levels: the base price plus the surcharges of every level.
int storedUnitPrice(GameMgr& manager, UnitStem stem);
// Whether the kind may be bought: always without an unlock flag, else the stored flag.
bool isSoldierUnlocked(GameMgr& manager, const SoldierKind& kind);

}  // namespace com::FarrowTK
