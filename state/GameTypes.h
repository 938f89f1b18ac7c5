#pragma once
// The shared enumerations of the game; GameMgr re-exports them as GameMgr::UnitList and so on.

#include <cstdint>

namespace com::FarrowTK {

// Every kind of unit on the battlefield.
enum class UnitList : std::int32_t {
    StickFootSoldier = 0,
    StickHandGun = 1,
    StickMachineGun = 2,
    StickGatlingGun = 3,  // the rail-gun soldier
    StickBazooka = 4,
    ZombieFootSoldier = 5,
    ZombieFootSoldierWeapon = 6,
    ZombieJumperSoldier = 7,
    ZombieTankSoldier = 8,
    ZombieBossSnapper = 9,
    ZombieDog = 10,
    ZombieDogGold = 11,
    ZombieHound = 12,
    ZombieHoundBlack = 13,
    ZombieBossWolf = 14,
    ZombieBossCommoner = 15,
    ZombieTonberry = 16,
};

// The side a unit fights on.
enum class UnitType : std::int32_t { Player = 0, Enemy = 1, Boss = 2 };

// Fighting styles.
enum class EnemyType : std::int32_t { Melee = 0, Range = 1, Jumper = 2, Weapon = 3, Tank = 4, OneShotKill = 5 };

// The kind of screen now open.
enum class GameType : std::int32_t { Game = 0, PreGame = 1, Training = 2, Sandbox = 3 };

}  // namespace com::FarrowTK
