// Every tuning value of the game, the key-value store's key names, the object-pool and stat names,
// and the pieces of the stored-value cipher key. All fixed when the game is built; refer to them by
// name. The soldier tables are also available as a table-driven view in state/UnitTuning.h.
#pragma once

#include <cstdint>
#include <string_view>

#include "build_settings.h"
#include "state/Utf8.h"

namespace com::FarrowTK {

// A named scope for compile-time values: the members are static constexpr, and the deleted
// constructor keeps anyone from creating an object of it. Because the values are constants,
// kStorePacks and the assertions below can use them during compilation; after a change, everything
// that includes this header has to be rebuilt.
struct Constants {
    Constants() = delete;

    // ---------------------------------------------------------------------------------------------
    // Soldier economy and growth. For stem K and stat S:
    //   COST_COINS_<K>_BASE_LEVEL          price of one unit with every stat at level 1
    //   COST_COINS_<K>_<S>_LEVEL_<n>       surcharge once stat S has reached level n (they add up)
    //   AMOUNT_<K>_<S>_BASE_LEVEL          stat value at level 1 (TECH has no amount)
    //   AMOUNT_<K>_<S>_LEVEL_<n>           increase of the stat at level n (they add up)
    //   COST_UPGRADE_COINS_<K>_<S>_LEVEL_<n>  coins to raise stat S from level n - 1 to n
    //   MAX_<K>_TECH_LEVEL                 highest level of every stat of the kind
    // The foot soldier has no AMMO. Foot, hand-gun and machine-gun soldiers end at level 3, so
    // their level-4 and level-5 values are all 0.
    // ---------------------------------------------------------------------------------------------

    // == Foot soldier (STICKFOOTSOLDIERS) ==
    // unit price: base and surcharges of levels 2..5
    static constexpr std::int32_t COST_COINS_STICKFOOTSOLDIERS_BASE_LEVEL = 20;
    // Surcharges are added to the base price and to each other: with HP at level 3 and the other
    // stats at level 1, one unit costs 20 + 2 + 5 = 27.
    static constexpr std::int32_t COST_COINS_STICKFOOTSOLDIERS_HP_LEVEL_2 = 2;
    static constexpr std::int32_t COST_COINS_STICKFOOTSOLDIERS_HP_LEVEL_3 = 5;
    // A 0 above the kind's highest level lets a sum that runs through level 5 work for every kind,
    // since the extra steps add nothing.
    static constexpr std::int32_t COST_COINS_STICKFOOTSOLDIERS_HP_LEVEL_4 = 0;
    static constexpr std::int32_t COST_COINS_STICKFOOTSOLDIERS_HP_LEVEL_5 = 0;
    // The same steps as for HP, so HP and ATTACK both at level 3 bring the price to 20 + 7 + 7 =
    // 34.
    static constexpr std::int32_t COST_COINS_STICKFOOTSOLDIERS_ATTACK_LEVEL_2 = 2;
    static constexpr std::int32_t COST_COINS_STICKFOOTSOLDIERS_ATTACK_LEVEL_3 = 5;
    static constexpr std::int32_t COST_COINS_STICKFOOTSOLDIERS_ATTACK_LEVEL_4 = 0;
    static constexpr std::int32_t COST_COINS_STICKFOOTSOLDIERS_ATTACK_LEVEL_5 = 0;
    // TECH adds 1 and then 3. With all three stats at level 3 the price is 20 + 7 + 7 + 4 = 38,
    // the dearest foot soldier within the level cap.
    static constexpr std::int32_t COST_COINS_STICKFOOTSOLDIERS_TECH_LEVEL_2 = 1;
    static constexpr std::int32_t COST_COINS_STICKFOOTSOLDIERS_TECH_LEVEL_3 = 3;
    static constexpr std::int32_t COST_COINS_STICKFOOTSOLDIERS_TECH_LEVEL_4 = 0;
    static constexpr std::int32_t COST_COINS_STICKFOOTSOLDIERS_TECH_LEVEL_5 = 0;
    // stat values: base and increases of levels 2..5
    static constexpr std::int32_t AMOUNT_STICKFOOTSOLDIERS_HP_BASE_LEVEL = 50;
    // These are increases, not totals: hit points go 50, 100, 180 over levels 1 to 3. Writing a
    // total here would count the lower levels twice.
    static constexpr std::int32_t AMOUNT_STICKFOOTSOLDIERS_HP_LEVEL_2 = 50;
    static constexpr std::int32_t AMOUNT_STICKFOOTSOLDIERS_HP_LEVEL_3 = 80;
    static constexpr std::int32_t AMOUNT_STICKFOOTSOLDIERS_HP_LEVEL_4 = 0;
    static constexpr std::int32_t AMOUNT_STICKFOOTSOLDIERS_HP_LEVEL_5 = 0;
    static constexpr std::int32_t AMOUNT_STICKFOOTSOLDIERS_ATTACK_BASE_LEVEL = 5;
    // Attack goes 5, 10, 18 over levels 1 to 3.
    static constexpr std::int32_t AMOUNT_STICKFOOTSOLDIERS_ATTACK_LEVEL_2 = 5;
    static constexpr std::int32_t AMOUNT_STICKFOOTSOLDIERS_ATTACK_LEVEL_3 = 8;
    static constexpr std::int32_t AMOUNT_STICKFOOTSOLDIERS_ATTACK_LEVEL_4 = 0;
    static constexpr std::int32_t AMOUNT_STICKFOOTSOLDIERS_ATTACK_LEVEL_5 = 0;
    // upgrade prices to levels 2..5
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKFOOTSOLDIERS_HP_LEVEL_2 = 50;
    // Each price buys a single level, so taking HP from level 1 to level 3 costs 50 + 150 = 200
    // coins.
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKFOOTSOLDIERS_HP_LEVEL_3 = 150;
    // A 0 here marks a level that does not exist, not a free upgrade. The price alone cannot tell
    // the two apart, so the level has to be compared with the highest level first.
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKFOOTSOLDIERS_HP_LEVEL_4 = 0;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKFOOTSOLDIERS_HP_LEVEL_5 = 0;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKFOOTSOLDIERS_ATTACK_LEVEL_2 = 50;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKFOOTSOLDIERS_ATTACK_LEVEL_3 = 150;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKFOOTSOLDIERS_ATTACK_LEVEL_4 = 0;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKFOOTSOLDIERS_ATTACK_LEVEL_5 = 0;
    // TECH costs 100 + 200 = 300 to bring to level 3. With 200 each for HP and ATTACK, the whole
    // kind takes 700 coins to upgrade fully.
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKFOOTSOLDIERS_TECH_LEVEL_2 = 100;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKFOOTSOLDIERS_TECH_LEVEL_3 = 200;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKFOOTSOLDIERS_TECH_LEVEL_4 = 0;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKFOOTSOLDIERS_TECH_LEVEL_5 = 0;
    // Raising this cap by itself would open levels that cost nothing and add nothing, so the
    // level-4 and level-5 surcharges, increases and upgrade prices above have to be filled in with
    // it.
    static constexpr std::int32_t MAX_STICKFOOTSOLDIERS_TECH_LEVEL = 3;

    // == Hand-gun soldier (STICKHANDGUN) ==
    // unit price: base and surcharges of levels 2..5
    static constexpr std::int32_t COST_COINS_STICKHANDGUN_BASE_LEVEL = 30;
    // HP at level 3 takes the unit price from 30 to 30 + 3 + 5 = 38.
    static constexpr std::int32_t COST_COINS_STICKHANDGUN_HP_LEVEL_2 = 3;
    static constexpr std::int32_t COST_COINS_STICKHANDGUN_HP_LEVEL_3 = 5;
    static constexpr std::int32_t COST_COINS_STICKHANDGUN_HP_LEVEL_4 = 0;
    static constexpr std::int32_t COST_COINS_STICKHANDGUN_HP_LEVEL_5 = 0;
    // Equal to the HP surcharges; with both stats at level 3 the price is 30 + 8 + 8 = 46.
    static constexpr std::int32_t COST_COINS_STICKHANDGUN_ATTACK_LEVEL_2 = 3;
    static constexpr std::int32_t COST_COINS_STICKHANDGUN_ATTACK_LEVEL_3 = 5;
    static constexpr std::int32_t COST_COINS_STICKHANDGUN_ATTACK_LEVEL_4 = 0;
    static constexpr std::int32_t COST_COINS_STICKHANDGUN_ATTACK_LEVEL_5 = 0;
    // Ammunition is the cheapest stat in the unit price, adding only 1 + 1 = 2 by level 3.
    static constexpr std::int32_t COST_COINS_STICKHANDGUN_AMMO_LEVEL_2 = 1;
    static constexpr std::int32_t COST_COINS_STICKHANDGUN_AMMO_LEVEL_3 = 1;
    static constexpr std::int32_t COST_COINS_STICKHANDGUN_AMMO_LEVEL_4 = 0;
    static constexpr std::int32_t COST_COINS_STICKHANDGUN_AMMO_LEVEL_5 = 0;
    // TECH adds 2 + 5 = 7, so a hand-gun soldier with every stat at level 3 costs 30 + 8 + 8 + 2 +
    // 7 = 55.
    static constexpr std::int32_t COST_COINS_STICKHANDGUN_TECH_LEVEL_2 = 2;
    static constexpr std::int32_t COST_COINS_STICKHANDGUN_TECH_LEVEL_3 = 5;
    static constexpr std::int32_t COST_COINS_STICKHANDGUN_TECH_LEVEL_4 = 0;
    static constexpr std::int32_t COST_COINS_STICKHANDGUN_TECH_LEVEL_5 = 0;
    // stat values: base and increases of levels 2..5
    static constexpr std::int32_t AMOUNT_STICKHANDGUN_HP_BASE_LEVEL = 30;
    // Hit points go 30, 60, 100 over levels 1 to 3, fewer than the foot soldier's 50, 100, 180 at
    // each level.
    static constexpr std::int32_t AMOUNT_STICKHANDGUN_HP_LEVEL_2 = 30;
    static constexpr std::int32_t AMOUNT_STICKHANDGUN_HP_LEVEL_3 = 40;
    static constexpr std::int32_t AMOUNT_STICKHANDGUN_HP_LEVEL_4 = 0;
    static constexpr std::int32_t AMOUNT_STICKHANDGUN_HP_LEVEL_5 = 0;
    static constexpr std::int32_t AMOUNT_STICKHANDGUN_ATTACK_BASE_LEVEL = 10;
    // Attack goes 10, 15, 25 over levels 1 to 3; the last step is twice the first.
    static constexpr std::int32_t AMOUNT_STICKHANDGUN_ATTACK_LEVEL_2 = 5;
    static constexpr std::int32_t AMOUNT_STICKHANDGUN_ATTACK_LEVEL_3 = 10;
    static constexpr std::int32_t AMOUNT_STICKHANDGUN_ATTACK_LEVEL_4 = 0;
    static constexpr std::int32_t AMOUNT_STICKHANDGUN_ATTACK_LEVEL_5 = 0;
    static constexpr std::int32_t AMOUNT_STICKHANDGUN_AMMO_BASE_LEVEL = 2;
    // Ammunition goes 2, 3, 4 over levels 1 to 3.
    static constexpr std::int32_t AMOUNT_STICKHANDGUN_AMMO_LEVEL_2 = 1;
    static constexpr std::int32_t AMOUNT_STICKHANDGUN_AMMO_LEVEL_3 = 1;
    // These two steps are not 0, unlike the kind's other level-4 and level-5 values. A sum cut off
    // at the highest level, 3, gives 2 + 1 + 1 = 4, while one that runs on through level 5 gives 2
    // + 1 + 1 + 1 + 994 = 999. Sums over this stat therefore depend on stopping at the cap.
    static constexpr std::int32_t AMOUNT_STICKHANDGUN_AMMO_LEVEL_4 = 1;
    static constexpr std::int32_t AMOUNT_STICKHANDGUN_AMMO_LEVEL_5 = 994;
    // upgrade prices to levels 2..5
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKHANDGUN_HP_LEVEL_2 = 120;
    // From level 1 to level 3, HP costs 120 + 250 = 370 coins, and ATTACK below costs the same.
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKHANDGUN_HP_LEVEL_3 = 250;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKHANDGUN_HP_LEVEL_4 = 0;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKHANDGUN_HP_LEVEL_5 = 0;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKHANDGUN_ATTACK_LEVEL_2 = 120;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKHANDGUN_ATTACK_LEVEL_3 = 250;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKHANDGUN_ATTACK_LEVEL_4 = 0;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKHANDGUN_ATTACK_LEVEL_5 = 0;
    // AMMO costs 100 + 150 = 250 coins to bring to level 3, the lowest total of this kind's four
    // stats.
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKHANDGUN_AMMO_LEVEL_2 = 100;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKHANDGUN_AMMO_LEVEL_3 = 150;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKHANDGUN_AMMO_LEVEL_4 = 0;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKHANDGUN_AMMO_LEVEL_5 = 0;
    // TECH costs 180 + 320 = 500. Upgrading the whole kind takes 370 + 370 + 250 + 500 = 1490
    // coins.
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKHANDGUN_TECH_LEVEL_2 = 180;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKHANDGUN_TECH_LEVEL_3 = 320;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKHANDGUN_TECH_LEVEL_4 = 0;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKHANDGUN_TECH_LEVEL_5 = 0;
    // The cap matters for AMMO in particular, because that stat has non-zero increases above level
    // 3.
    static constexpr std::int32_t MAX_STICKHANDGUN_TECH_LEVEL = 3;

    // == Machine-gun soldier (STICKMACHINEGUN) ==
    // unit price: base and surcharges of levels 2..5
    static constexpr std::int32_t COST_COINS_STICKMACHINEGUN_BASE_LEVEL = 42;
    // HP at level 3 takes the unit price from 42 to 42 + 4 + 7 = 53; ATTACK adds the same 11.
    static constexpr std::int32_t COST_COINS_STICKMACHINEGUN_HP_LEVEL_2 = 4;
    static constexpr std::int32_t COST_COINS_STICKMACHINEGUN_HP_LEVEL_3 = 7;
    static constexpr std::int32_t COST_COINS_STICKMACHINEGUN_HP_LEVEL_4 = 0;
    static constexpr std::int32_t COST_COINS_STICKMACHINEGUN_HP_LEVEL_5 = 0;
    static constexpr std::int32_t COST_COINS_STICKMACHINEGUN_ATTACK_LEVEL_2 = 4;
    static constexpr std::int32_t COST_COINS_STICKMACHINEGUN_ATTACK_LEVEL_3 = 7;
    static constexpr std::int32_t COST_COINS_STICKMACHINEGUN_ATTACK_LEVEL_4 = 0;
    static constexpr std::int32_t COST_COINS_STICKMACHINEGUN_ATTACK_LEVEL_5 = 0;
    // The same AMMO surcharges as the hand-gun soldier's: 2 in all by level 3.
    static constexpr std::int32_t COST_COINS_STICKMACHINEGUN_AMMO_LEVEL_2 = 1;
    static constexpr std::int32_t COST_COINS_STICKMACHINEGUN_AMMO_LEVEL_3 = 1;
    static constexpr std::int32_t COST_COINS_STICKMACHINEGUN_AMMO_LEVEL_4 = 0;
    static constexpr std::int32_t COST_COINS_STICKMACHINEGUN_AMMO_LEVEL_5 = 0;
    // TECH adds 3 + 6 = 9, so a machine-gun soldier with every stat at level 3 costs 42 + 11 + 11
    // + 2 + 9 = 75, the highest full price among the three kinds that end at level 3.
    static constexpr std::int32_t COST_COINS_STICKMACHINEGUN_TECH_LEVEL_2 = 3;
    static constexpr std::int32_t COST_COINS_STICKMACHINEGUN_TECH_LEVEL_3 = 6;
    static constexpr std::int32_t COST_COINS_STICKMACHINEGUN_TECH_LEVEL_4 = 0;
    static constexpr std::int32_t COST_COINS_STICKMACHINEGUN_TECH_LEVEL_5 = 0;
    // stat values: base and increases of levels 2..5
    static constexpr std::int32_t AMOUNT_STICKMACHINEGUN_HP_BASE_LEVEL = 50;
    // Hit points go 50, 80, 115 over levels 1 to 3.
    static constexpr std::int32_t AMOUNT_STICKMACHINEGUN_HP_LEVEL_2 = 30;
    static constexpr std::int32_t AMOUNT_STICKMACHINEGUN_HP_LEVEL_3 = 35;
    static constexpr std::int32_t AMOUNT_STICKMACHINEGUN_HP_LEVEL_4 = 0;
    static constexpr std::int32_t AMOUNT_STICKMACHINEGUN_HP_LEVEL_5 = 0;
    static constexpr std::int32_t AMOUNT_STICKMACHINEGUN_ATTACK_BASE_LEVEL = 9;
    // Attack goes 9, 12, 21 over levels 1 to 3, which stays below the hand-gun soldier's 10, 15,
    // 25 at each level.
    static constexpr std::int32_t AMOUNT_STICKMACHINEGUN_ATTACK_LEVEL_2 = 3;
    static constexpr std::int32_t AMOUNT_STICKMACHINEGUN_ATTACK_LEVEL_3 = 9;
    static constexpr std::int32_t AMOUNT_STICKMACHINEGUN_ATTACK_LEVEL_4 = 0;
    static constexpr std::int32_t AMOUNT_STICKMACHINEGUN_ATTACK_LEVEL_5 = 0;
    static constexpr std::int32_t AMOUNT_STICKMACHINEGUN_AMMO_BASE_LEVEL = 3;
    // Ammunition goes 3, 4, 5 over levels 1 to 3, one more than the hand-gun soldier has at the
    // same level.
    static constexpr std::int32_t AMOUNT_STICKMACHINEGUN_AMMO_LEVEL_2 = 1;
    static constexpr std::int32_t AMOUNT_STICKMACHINEGUN_AMMO_LEVEL_3 = 1;
    static constexpr std::int32_t AMOUNT_STICKMACHINEGUN_AMMO_LEVEL_4 = 0;
    static constexpr std::int32_t AMOUNT_STICKMACHINEGUN_AMMO_LEVEL_5 = 0;
    // upgrade prices to levels 2..5
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKMACHINEGUN_HP_LEVEL_2 = 135;
    // From level 1 to level 3, HP costs 135 + 260 = 395 coins, and ATTACK below costs the same.
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKMACHINEGUN_HP_LEVEL_3 = 260;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKMACHINEGUN_HP_LEVEL_4 = 0;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKMACHINEGUN_HP_LEVEL_5 = 0;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKMACHINEGUN_ATTACK_LEVEL_2 = 135;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKMACHINEGUN_ATTACK_LEVEL_3 = 260;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKMACHINEGUN_ATTACK_LEVEL_4 = 0;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKMACHINEGUN_ATTACK_LEVEL_5 = 0;
    // AMMO has the hand-gun soldier's prices, 250 coins in all.
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKMACHINEGUN_AMMO_LEVEL_2 = 100;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKMACHINEGUN_AMMO_LEVEL_3 = 150;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKMACHINEGUN_AMMO_LEVEL_4 = 0;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKMACHINEGUN_AMMO_LEVEL_5 = 0;
    // TECH costs 200 + 350 = 550. Upgrading the whole kind takes 395 + 395 + 250 + 550 = 1590
    // coins.
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKMACHINEGUN_TECH_LEVEL_2 = 200;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKMACHINEGUN_TECH_LEVEL_3 = 350;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKMACHINEGUN_TECH_LEVEL_4 = 0;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKMACHINEGUN_TECH_LEVEL_5 = 0;
    // As with the foot soldier, the values above this level are all 0 and have to be filled in
    // before the cap is raised.
    static constexpr std::int32_t MAX_STICKMACHINEGUN_TECH_LEVEL = 3;

    // == Rail-gun soldier (STICKRAILGUN) ==
    // unit price: base and surcharges of levels 2..5
    static constexpr std::int32_t COST_COINS_STICKRAILGUN_BASE_LEVEL = 20;
    // This kind uses all five levels, so the level-4 and level-5 surcharges count as well: HP at
    // level 5 brings the price to 20 + 2 + 5 + 10 + 15 = 52.
    static constexpr std::int32_t COST_COINS_STICKRAILGUN_HP_LEVEL_2 = 2;
    static constexpr std::int32_t COST_COINS_STICKRAILGUN_HP_LEVEL_3 = 5;
    static constexpr std::int32_t COST_COINS_STICKRAILGUN_HP_LEVEL_4 = 10;
    static constexpr std::int32_t COST_COINS_STICKRAILGUN_HP_LEVEL_5 = 15;
    // One coin more than HP at level 2 and equal after that, so ATTACK adds 3 + 5 + 10 + 15 = 33
    // by level 5.
    static constexpr std::int32_t COST_COINS_STICKRAILGUN_ATTACK_LEVEL_2 = 3;
    static constexpr std::int32_t COST_COINS_STICKRAILGUN_ATTACK_LEVEL_3 = 5;
    static constexpr std::int32_t COST_COINS_STICKRAILGUN_ATTACK_LEVEL_4 = 10;
    static constexpr std::int32_t COST_COINS_STICKRAILGUN_ATTACK_LEVEL_5 = 15;
    // The same steps as ATTACK, another 33 by level 5.
    static constexpr std::int32_t COST_COINS_STICKRAILGUN_AMMO_LEVEL_2 = 3;
    static constexpr std::int32_t COST_COINS_STICKRAILGUN_AMMO_LEVEL_3 = 5;
    static constexpr std::int32_t COST_COINS_STICKRAILGUN_AMMO_LEVEL_4 = 10;
    static constexpr std::int32_t COST_COINS_STICKRAILGUN_AMMO_LEVEL_5 = 15;
    // TECH adds 5 + 10 + 15 + 20 = 50, more than any other stat. With every stat at level 5 the
    // unit costs 20 + 32 + 33 + 33 + 50 = 168, so the low base price of 20 says little about a
    // fully upgraded one.
    static constexpr std::int32_t COST_COINS_STICKRAILGUN_TECH_LEVEL_2 = 5;
    static constexpr std::int32_t COST_COINS_STICKRAILGUN_TECH_LEVEL_3 = 10;
    static constexpr std::int32_t COST_COINS_STICKRAILGUN_TECH_LEVEL_4 = 15;
    static constexpr std::int32_t COST_COINS_STICKRAILGUN_TECH_LEVEL_5 = 20;
    // stat values: base and increases of levels 2..5
    static constexpr std::int32_t AMOUNT_STICKRAILGUN_HP_BASE_LEVEL = 50;
    // Hit points go 50, 70, 100, 140, 190 over levels 1 to 5, each step being 10 larger than the
    // one before.
    static constexpr std::int32_t AMOUNT_STICKRAILGUN_HP_LEVEL_2 = 20;
    static constexpr std::int32_t AMOUNT_STICKRAILGUN_HP_LEVEL_3 = 30;
    static constexpr std::int32_t AMOUNT_STICKRAILGUN_HP_LEVEL_4 = 40;
    static constexpr std::int32_t AMOUNT_STICKRAILGUN_HP_LEVEL_5 = 50;
    static constexpr std::int32_t AMOUNT_STICKRAILGUN_ATTACK_BASE_LEVEL = 5;
    // Attack goes 5, 10, 15, 25, 35 over levels 1 to 5; the step doubles from level 4 on.
    static constexpr std::int32_t AMOUNT_STICKRAILGUN_ATTACK_LEVEL_2 = 5;
    static constexpr std::int32_t AMOUNT_STICKRAILGUN_ATTACK_LEVEL_3 = 5;
    static constexpr std::int32_t AMOUNT_STICKRAILGUN_ATTACK_LEVEL_4 = 10;
    static constexpr std::int32_t AMOUNT_STICKRAILGUN_ATTACK_LEVEL_5 = 10;
    static constexpr std::int32_t AMOUNT_STICKRAILGUN_AMMO_BASE_LEVEL = 5;
    // Ammunition follows the same course as attack: 5, 10, 15, 25, 35.
    static constexpr std::int32_t AMOUNT_STICKRAILGUN_AMMO_LEVEL_2 = 5;
    static constexpr std::int32_t AMOUNT_STICKRAILGUN_AMMO_LEVEL_3 = 5;
    static constexpr std::int32_t AMOUNT_STICKRAILGUN_AMMO_LEVEL_4 = 10;
    static constexpr std::int32_t AMOUNT_STICKRAILGUN_AMMO_LEVEL_5 = 10;
    // upgrade prices to levels 2..5
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKRAILGUN_HP_LEVEL_2 = 100;
    // From level 1 to level 5, HP costs 100 + 200 + 300 + 500 = 1100 coins; ATTACK and AMMO below
    // have the same prices.
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKRAILGUN_HP_LEVEL_3 = 200;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKRAILGUN_HP_LEVEL_4 = 300;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKRAILGUN_HP_LEVEL_5 = 500;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKRAILGUN_ATTACK_LEVEL_2 = 100;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKRAILGUN_ATTACK_LEVEL_3 = 200;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKRAILGUN_ATTACK_LEVEL_4 = 300;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKRAILGUN_ATTACK_LEVEL_5 = 500;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKRAILGUN_AMMO_LEVEL_2 = 100;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKRAILGUN_AMMO_LEVEL_3 = 200;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKRAILGUN_AMMO_LEVEL_4 = 300;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKRAILGUN_AMMO_LEVEL_5 = 500;
    // TECH starts at the same 100 but rises faster, to 100 + 300 + 500 + 750 = 1650. Upgrading the
    // whole kind takes 3 x 1100 + 1650 = 4950 coins.
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKRAILGUN_TECH_LEVEL_2 = 100;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKRAILGUN_TECH_LEVEL_3 = 300;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKRAILGUN_TECH_LEVEL_4 = 500;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKRAILGUN_TECH_LEVEL_5 = 750;
    // Levels 2 to 5 all have non-zero values for this kind. Going above 5 would need new
    // constants, because none are declared past level 5.
    static constexpr std::int32_t MAX_STICKRAILGUN_TECH_LEVEL = 5;

    // == Bazooka soldier (STICKBAZOOKA) ==
    // unit price: base and surcharges of levels 2..5
    static constexpr std::int32_t COST_COINS_STICKBAZOOKA_BASE_LEVEL = 20;
    // The bazooka soldier's numbers match the rail-gun soldier's throughout, but they are separate
    // constants: tuning one kind leaves the other as it was, and a change meant for both has to be
    // made twice.
    static constexpr std::int32_t COST_COINS_STICKBAZOOKA_HP_LEVEL_2 = 2;
    static constexpr std::int32_t COST_COINS_STICKBAZOOKA_HP_LEVEL_3 = 5;
    static constexpr std::int32_t COST_COINS_STICKBAZOOKA_HP_LEVEL_4 = 10;
    static constexpr std::int32_t COST_COINS_STICKBAZOOKA_HP_LEVEL_5 = 15;
    static constexpr std::int32_t COST_COINS_STICKBAZOOKA_ATTACK_LEVEL_2 = 3;
    static constexpr std::int32_t COST_COINS_STICKBAZOOKA_ATTACK_LEVEL_3 = 5;
    static constexpr std::int32_t COST_COINS_STICKBAZOOKA_ATTACK_LEVEL_4 = 10;
    static constexpr std::int32_t COST_COINS_STICKBAZOOKA_ATTACK_LEVEL_5 = 15;
    static constexpr std::int32_t COST_COINS_STICKBAZOOKA_AMMO_LEVEL_2 = 3;
    static constexpr std::int32_t COST_COINS_STICKBAZOOKA_AMMO_LEVEL_3 = 5;
    static constexpr std::int32_t COST_COINS_STICKBAZOOKA_AMMO_LEVEL_4 = 10;
    static constexpr std::int32_t COST_COINS_STICKBAZOOKA_AMMO_LEVEL_5 = 15;
    // With every stat at level 5 the unit costs 20 + 32 + 33 + 33 + 50 = 168.
    static constexpr std::int32_t COST_COINS_STICKBAZOOKA_TECH_LEVEL_2 = 5;
    static constexpr std::int32_t COST_COINS_STICKBAZOOKA_TECH_LEVEL_3 = 10;
    static constexpr std::int32_t COST_COINS_STICKBAZOOKA_TECH_LEVEL_4 = 15;
    static constexpr std::int32_t COST_COINS_STICKBAZOOKA_TECH_LEVEL_5 = 20;
    // stat values: base and increases of levels 2..5
    static constexpr std::int32_t AMOUNT_STICKBAZOOKA_HP_BASE_LEVEL = 50;
    // Summed from the base of 50, hit points reach 70, 100, 140 and 190 at levels 2 to 5.
    static constexpr std::int32_t AMOUNT_STICKBAZOOKA_HP_LEVEL_2 = 20;
    static constexpr std::int32_t AMOUNT_STICKBAZOOKA_HP_LEVEL_3 = 30;
    static constexpr std::int32_t AMOUNT_STICKBAZOOKA_HP_LEVEL_4 = 40;
    static constexpr std::int32_t AMOUNT_STICKBAZOOKA_HP_LEVEL_5 = 50;
    static constexpr std::int32_t AMOUNT_STICKBAZOOKA_ATTACK_BASE_LEVEL = 5;
    // Summed from the base of 5, attack reaches 10, 15, 25 and 35 at levels 2 to 5, and ammunition
    // below does the same.
    static constexpr std::int32_t AMOUNT_STICKBAZOOKA_ATTACK_LEVEL_2 = 5;
    static constexpr std::int32_t AMOUNT_STICKBAZOOKA_ATTACK_LEVEL_3 = 5;
    static constexpr std::int32_t AMOUNT_STICKBAZOOKA_ATTACK_LEVEL_4 = 10;
    static constexpr std::int32_t AMOUNT_STICKBAZOOKA_ATTACK_LEVEL_5 = 10;
    static constexpr std::int32_t AMOUNT_STICKBAZOOKA_AMMO_BASE_LEVEL = 5;
    static constexpr std::int32_t AMOUNT_STICKBAZOOKA_AMMO_LEVEL_2 = 5;
    static constexpr std::int32_t AMOUNT_STICKBAZOOKA_AMMO_LEVEL_3 = 5;
    static constexpr std::int32_t AMOUNT_STICKBAZOOKA_AMMO_LEVEL_4 = 10;
    static constexpr std::int32_t AMOUNT_STICKBAZOOKA_AMMO_LEVEL_5 = 10;
    // upgrade prices to levels 2..5
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKBAZOOKA_HP_LEVEL_2 = 100;
    // One step costs only its own price: going from level 3 to level 4 takes 300 coins, whatever
    // was paid for the levels below.
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKBAZOOKA_HP_LEVEL_3 = 200;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKBAZOOKA_HP_LEVEL_4 = 300;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKBAZOOKA_HP_LEVEL_5 = 500;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKBAZOOKA_ATTACK_LEVEL_2 = 100;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKBAZOOKA_ATTACK_LEVEL_3 = 200;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKBAZOOKA_ATTACK_LEVEL_4 = 300;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKBAZOOKA_ATTACK_LEVEL_5 = 500;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKBAZOOKA_AMMO_LEVEL_2 = 100;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKBAZOOKA_AMMO_LEVEL_3 = 200;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKBAZOOKA_AMMO_LEVEL_4 = 300;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKBAZOOKA_AMMO_LEVEL_5 = 500;
    // Full TECH costs 1650 coins, half as much again as the 1100 for each of the other three
    // stats; the whole kind takes 4950.
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKBAZOOKA_TECH_LEVEL_2 = 100;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKBAZOOKA_TECH_LEVEL_3 = 300;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKBAZOOKA_TECH_LEVEL_4 = 500;
    static constexpr std::int32_t COST_UPGRADE_COINS_STICKBAZOOKA_TECH_LEVEL_5 = 750;
    // The same highest level as the rail-gun soldier's, so one loop over levels 2 to 5 covers both
    // kinds.
    static constexpr std::int32_t MAX_STICKBAZOOKA_TECH_LEVEL = 5;

    // ---------------------------------------------------------------------------------------------
    // Stages of the first world: zombies fielded, the second star's threshold (percentage of the
    // army lost), the third star's battle-time limit in seconds, and the coins of each star when it
    // is earned for the first time and when it had been earned before. The boss stage has no
    // second- or third-star limits.
    // ---------------------------------------------------------------------------------------------

    // Stage "1_1"
    static constexpr std::int32_t ENEMY_UNITS_STAGE_1_1 = 1;
    // A percentage, so the number of soldiers it stands for depends on the army: 50 percent of 10
    // soldiers is 5, and of 4 soldiers is 2.
    static constexpr std::int32_t STAGE_1_1_STAR2_MAX_PCT_UNITS_LOST = 50;
    static constexpr std::int32_t STAGE_1_1_STAR3_MAX_TIME_TAKEN = 60;
    // Each star is paid by its own history. Earning all three for the first time gives 10 + 10 +
    // 10 = 30 coins and earning them all again gives 5 + 5 + 5 = 15; a battle that repeats stars 1
    // and 2 and adds star 3 for the first time gives 5 + 5 + 10 = 20.
    static constexpr std::int32_t STAGE_1_1_STAR1_COINS_FIRST_TIME = 10;
    static constexpr std::int32_t STAGE_1_1_STAR1_COINS_NEXT_TIME = 5;
    static constexpr std::int32_t STAGE_1_1_STAR2_COINS_FIRST_TIME = 10;
    static constexpr std::int32_t STAGE_1_1_STAR2_COINS_NEXT_TIME = 5;
    static constexpr std::int32_t STAGE_1_1_STAR3_COINS_FIRST_TIME = 10;
    static constexpr std::int32_t STAGE_1_1_STAR3_COINS_NEXT_TIME = 5;
    // Stage "1_2"
    static constexpr std::int32_t ENEMY_UNITS_STAGE_1_2 = 3;
    // The limits and coins are those of stage "1_1"; only the number of zombies differs, 3 instead
    // of 1.
    static constexpr std::int32_t STAGE_1_2_STAR2_MAX_PCT_UNITS_LOST = 50;
    static constexpr std::int32_t STAGE_1_2_STAR3_MAX_TIME_TAKEN = 60;
    static constexpr std::int32_t STAGE_1_2_STAR1_COINS_FIRST_TIME = 10;
    static constexpr std::int32_t STAGE_1_2_STAR1_COINS_NEXT_TIME = 5;
    static constexpr std::int32_t STAGE_1_2_STAR2_COINS_FIRST_TIME = 10;
    static constexpr std::int32_t STAGE_1_2_STAR2_COINS_NEXT_TIME = 5;
    static constexpr std::int32_t STAGE_1_2_STAR3_COINS_FIRST_TIME = 10;
    static constexpr std::int32_t STAGE_1_2_STAR3_COINS_NEXT_TIME = 5;
    // Stage "1_3"
    static constexpr std::int32_t ENEMY_UNITS_STAGE_1_3 = 3;
    static constexpr std::int32_t STAGE_1_3_STAR2_MAX_PCT_UNITS_LOST = 50;
    static constexpr std::int32_t STAGE_1_3_STAR3_MAX_TIME_TAKEN = 60;
    // Again 30 coins for three new stars and 15 for three repeated ones.
    static constexpr std::int32_t STAGE_1_3_STAR1_COINS_FIRST_TIME = 10;
    static constexpr std::int32_t STAGE_1_3_STAR1_COINS_NEXT_TIME = 5;
    static constexpr std::int32_t STAGE_1_3_STAR2_COINS_FIRST_TIME = 10;
    static constexpr std::int32_t STAGE_1_3_STAR2_COINS_NEXT_TIME = 5;
    static constexpr std::int32_t STAGE_1_3_STAR3_COINS_FIRST_TIME = 10;
    static constexpr std::int32_t STAGE_1_3_STAR3_COINS_NEXT_TIME = 5;
    // Stage "1_4"
    static constexpr std::int32_t ENEMY_UNITS_STAGE_1_4 = 5;
    // The last stage with the 50 percent limit; the next five allow 30.
    static constexpr std::int32_t STAGE_1_4_STAR2_MAX_PCT_UNITS_LOST = 50;
    static constexpr std::int32_t STAGE_1_4_STAR3_MAX_TIME_TAKEN = 60;
    static constexpr std::int32_t STAGE_1_4_STAR1_COINS_FIRST_TIME = 10;
    static constexpr std::int32_t STAGE_1_4_STAR1_COINS_NEXT_TIME = 5;
    static constexpr std::int32_t STAGE_1_4_STAR2_COINS_FIRST_TIME = 10;
    static constexpr std::int32_t STAGE_1_4_STAR2_COINS_NEXT_TIME = 5;
    static constexpr std::int32_t STAGE_1_4_STAR3_COINS_FIRST_TIME = 10;
    static constexpr std::int32_t STAGE_1_4_STAR3_COINS_NEXT_TIME = 5;
    // Stage "1_5"
    static constexpr std::int32_t ENEMY_UNITS_STAGE_1_5 = 10;
    // Stricter from here through stage "1_9": in an army of 10, 30 percent is 3 soldiers instead
    // of 5.
    static constexpr std::int32_t STAGE_1_5_STAR2_MAX_PCT_UNITS_LOST = 30;
    static constexpr std::int32_t STAGE_1_5_STAR3_MAX_TIME_TAKEN = 60;
    static constexpr std::int32_t STAGE_1_5_STAR1_COINS_FIRST_TIME = 10;
    // Equal to the first-time amount, so star 1 pays 10 coins in every win of this stage, while
    // stars 2 and 3 drop from 20 to 10.
    static constexpr std::int32_t STAGE_1_5_STAR1_COINS_NEXT_TIME = 10;
    // Three new stars give 10 + 20 + 20 = 50 coins and three repeated ones 10 + 10 + 10 = 30.
    // Stages "1_6" to "1_9" pay the same.
    static constexpr std::int32_t STAGE_1_5_STAR2_COINS_FIRST_TIME = 20;
    static constexpr std::int32_t STAGE_1_5_STAR2_COINS_NEXT_TIME = 10;
    static constexpr std::int32_t STAGE_1_5_STAR3_COINS_FIRST_TIME = 20;
    static constexpr std::int32_t STAGE_1_5_STAR3_COINS_NEXT_TIME = 10;
    // Stage "1_6"
    static constexpr std::int32_t ENEMY_UNITS_STAGE_1_6 = 8;
    // The limits stay those of stage "1_5" although fewer zombies are fielded, 8 instead of 10:
    // the count does not rise with every stage.
    static constexpr std::int32_t STAGE_1_6_STAR2_MAX_PCT_UNITS_LOST = 30;
    static constexpr std::int32_t STAGE_1_6_STAR3_MAX_TIME_TAKEN = 60;
    static constexpr std::int32_t STAGE_1_6_STAR1_COINS_FIRST_TIME = 10;
    static constexpr std::int32_t STAGE_1_6_STAR1_COINS_NEXT_TIME = 10;
    static constexpr std::int32_t STAGE_1_6_STAR2_COINS_FIRST_TIME = 20;
    static constexpr std::int32_t STAGE_1_6_STAR2_COINS_NEXT_TIME = 10;
    static constexpr std::int32_t STAGE_1_6_STAR3_COINS_FIRST_TIME = 20;
    static constexpr std::int32_t STAGE_1_6_STAR3_COINS_NEXT_TIME = 10;
    // Stage "1_7"
    static constexpr std::int32_t ENEMY_UNITS_STAGE_1_7 = 15;
    static constexpr std::int32_t STAGE_1_7_STAR2_MAX_PCT_UNITS_LOST = 30;
    static constexpr std::int32_t STAGE_1_7_STAR3_MAX_TIME_TAKEN = 60;
    // Coins do not follow the number of zombies: 15 here and 8 in stage "1_6" pay the same.
    static constexpr std::int32_t STAGE_1_7_STAR1_COINS_FIRST_TIME = 10;
    static constexpr std::int32_t STAGE_1_7_STAR1_COINS_NEXT_TIME = 10;
    static constexpr std::int32_t STAGE_1_7_STAR2_COINS_FIRST_TIME = 20;
    static constexpr std::int32_t STAGE_1_7_STAR2_COINS_NEXT_TIME = 10;
    static constexpr std::int32_t STAGE_1_7_STAR3_COINS_FIRST_TIME = 20;
    static constexpr std::int32_t STAGE_1_7_STAR3_COINS_NEXT_TIME = 10;
    // Stage "1_8"
    static constexpr std::int32_t ENEMY_UNITS_STAGE_1_8 = 10;
    static constexpr std::int32_t STAGE_1_8_STAR2_MAX_PCT_UNITS_LOST = 30;
    static constexpr std::int32_t STAGE_1_8_STAR3_MAX_TIME_TAKEN = 60;
    static constexpr std::int32_t STAGE_1_8_STAR1_COINS_FIRST_TIME = 10;
    static constexpr std::int32_t STAGE_1_8_STAR1_COINS_NEXT_TIME = 10;
    static constexpr std::int32_t STAGE_1_8_STAR2_COINS_FIRST_TIME = 20;
    static constexpr std::int32_t STAGE_1_8_STAR2_COINS_NEXT_TIME = 10;
    static constexpr std::int32_t STAGE_1_8_STAR3_COINS_FIRST_TIME = 20;
    static constexpr std::int32_t STAGE_1_8_STAR3_COINS_NEXT_TIME = 10;
    // Stage "1_9"
    static constexpr std::int32_t ENEMY_UNITS_STAGE_1_9 = 15;
    // With 15 zombies and the same limits and coins, this stage's numbers equal those of stage
    // "1_7".
    static constexpr std::int32_t STAGE_1_9_STAR2_MAX_PCT_UNITS_LOST = 30;
    static constexpr std::int32_t STAGE_1_9_STAR3_MAX_TIME_TAKEN = 60;
    static constexpr std::int32_t STAGE_1_9_STAR1_COINS_FIRST_TIME = 10;
    static constexpr std::int32_t STAGE_1_9_STAR1_COINS_NEXT_TIME = 10;
    static constexpr std::int32_t STAGE_1_9_STAR2_COINS_FIRST_TIME = 20;
    static constexpr std::int32_t STAGE_1_9_STAR2_COINS_NEXT_TIME = 10;
    static constexpr std::int32_t STAGE_1_9_STAR3_COINS_FIRST_TIME = 20;
    static constexpr std::int32_t STAGE_1_9_STAR3_COINS_NEXT_TIME = 10;
    // Stage "1_BOSS"
    static constexpr std::int32_t ENEMY_UNITS_STAGE_1_BOSS = 52;
    // Coins exist for all three stars although stars 2 and 3 have no limits here, so code that
    // handles stages alike must not expect the two limit constants for this one. Three new stars
    // give 3 x 50 = 150 coins.
    static constexpr std::int32_t STAGE_1_BOSS_STAR1_COINS_FIRST_TIME = 50;
    // Star 1 repeats for 10 and the other two for 20 each, 50 coins in all. Over the ten stages,
    // every star earned once gives 4 x 30 + 5 x 50 + 150 = 520 coins, and earning them all again
    // gives 4 x 15 + 5 x 30 + 50 = 260.
    static constexpr std::int32_t STAGE_1_BOSS_STAR1_COINS_NEXT_TIME = 10;
    static constexpr std::int32_t STAGE_1_BOSS_STAR2_COINS_FIRST_TIME = 50;
    static constexpr std::int32_t STAGE_1_BOSS_STAR2_COINS_NEXT_TIME = 20;
    static constexpr std::int32_t STAGE_1_BOSS_STAR3_COINS_FIRST_TIME = 50;
    static constexpr std::int32_t STAGE_1_BOSS_STAR3_COINS_NEXT_TIME = 20;

    // ---------------------------------------------------------------------------------------------
    // Tonberry: the draw's prerequisites and chance, and hit points and reward by world number.
    // ---------------------------------------------------------------------------------------------

    static constexpr std::int32_t MIN_TONBERRY_PREREQUISITE_STAGES = 3;
    // A percent chance: 5 in 100, or one draw in 20 on average. It counts only once the
    // prerequisites are met.
    static constexpr std::int32_t PERCENTAGE_TONBERRY_APPEAR = 5;

    // The number at the end is a world, not a stage within one. Values are laid down for five
    // worlds, although stage constants exist here only for the first.
    static constexpr std::int32_t HP_TONBERRY_STAGE_1 = 999;
    static constexpr std::int32_t HP_TONBERRY_STAGE_2 = 3999;
    static constexpr std::int32_t HP_TONBERRY_STAGE_3 = 9999;
    static constexpr std::int32_t HP_TONBERRY_STAGE_4 = 49999;
    static constexpr std::int32_t HP_TONBERRY_STAGE_5 = 99999;

    // Listed by the same world numbers as the hit points, so the two groups must be changed
    // together. From world 1 to world 5 the hit points grow about a hundredfold, from 999 to
    // 99999, while the reward grows only fivefold, from 100 to 500.
    static constexpr std::int32_t COINS_TONBERRY_STAGE_1 = 100;
    static constexpr std::int32_t COINS_TONBERRY_STAGE_2 = 150;
    static constexpr std::int32_t COINS_TONBERRY_STAGE_3 = 200;
    static constexpr std::int32_t COINS_TONBERRY_STAGE_4 = 300;
    static constexpr std::int32_t COINS_TONBERRY_STAGE_5 = 500;

    // ---------------------------------------------------------------------------------------------
    // Battle. Times in seconds.
    // ---------------------------------------------------------------------------------------------

    // Army cap on every preparation screen and number of formation slots.
    static constexpr std::int32_t MAX_UNITS = 50;
    static constexpr float TIME_GAME_TO_START = 3.0f;

    // Physics layers of zombies, soldiers and the soldiers' bullets.
    static constexpr std::int32_t LAYER_ENEMYUNITS = 11;
    // Three different numbers, so a test on the layer can tell a soldier (12) from a soldier's
    // bullet (17) and both from a zombie (11).
    static constexpr std::int32_t LAYER_PLAYERUNITS = 12;
    static constexpr std::int32_t LAYER_BULLETPLAYERUNITS = 17;

    // Enemy spawning delay bounds; kept for completeness, the game does not use them.
    static constexpr float TIME_SPAWN_ENEMY_RANGE_DELAY_MIN = 0.3f;
    static constexpr float TIME_SPAWN_ENEMY_RANGE_DELAY_MAX = 2.0f;

    // Random offset of a placed enemy from its formation slot.
    static constexpr float DIFF_SPAWN_ENEMY_POS_X_MIN = -0.5f;
    // The bounds are symmetric on both axes, so positions fall in a square of side 1 centred on
    // the slot. At a corner the enemy stands about 0.71 from the slot, since the square root of
    // 0.5 x 0.5 + 0.5 x 0.5 is roughly 0.71.
    static constexpr float DIFF_SPAWN_ENEMY_POS_X_MAX = 0.5f;
    static constexpr float DIFF_SPAWN_ENEMY_POS_Z_MIN = -0.5f;
    static constexpr float DIFF_SPAWN_ENEMY_POS_Z_MAX = 0.5f;

    // Delay before a melee or ranged attack starts.
    static constexpr float TIME_PREFIGHT_MELEE_DELAY_MIN = 0.1f;
    // The melee delay spans 0.1 to 0.4 seconds, with its middle at 0.25. The minimum must stay at
    // or below the maximum for the pair to form a range.
    static constexpr float TIME_PREFIGHT_MELEE_DELAY_MAX = 0.4f;
    // The ranged delay spans 0.3 to 0.8 seconds, with its middle at 0.55. It overlaps the melee
    // range between 0.3 and 0.4, so a ranged attack usually starts later than a melee one but not
    // in every case.
    static constexpr float TIME_PREFIGHT_RANGE_DELAY_MIN = 0.3f;
    static constexpr float TIME_PREFIGHT_RANGE_DELAY_MAX = 0.8f;

    static constexpr float TIME_DEATH_DECOMPOSE_DELAY = 3.0f;
    // At or under this distance a re-targeting check starts a melee attack.
    static constexpr float DISTANCE_BETWEEN_UNITS_BEFORE_FIGHT = 0.7f;
    // Navigation-agent acceleration restored after a leap.
    static constexpr float AGENT_ORIGINAL_ACCELERATION = 5.0f;

    // Number of melee and growl sound variants drawn from.
    static constexpr std::int32_t MAX_NO_SOUND_EFFECT_MELEE = 3;
    // A count of variants, not the index of the last one. Raising it without adding a sound lets
    // the draw land on a variant that does not exist.
    static constexpr std::int32_t MAX_NO_SOUND_EFFECT_ZOMBIE_GROWL_NORMAL = 3;

    // Percent chance that a zombie plays its get-hit clip when a bullet strikes it.
    static constexpr std::int32_t PROBABILITY_GET_HIT_ZOMBIE_FOOTSOLDIER = 50;
    // A chance of 10 means one bullet in ten on average, against one in two for the 50 of the kind
    // above.
    static constexpr std::int32_t PROBABILITY_GET_HIT_ZOMBIE_TANKSOLDIER = 10;
    static constexpr std::int32_t PROBABILITY_GET_HIT_ZOMBIE_FOOTSOLDIERWEAPON = 50;
    static constexpr std::int32_t PROBABILITY_GET_HIT_ZOMBIE_JUMPERSOLDIER = 50;
    static constexpr std::int32_t PROBABILITY_GET_HIT_ZOMBIE_DOG = 50;
    // Slightly lower than the plain dog's 50; the hounds below go down further, to 20 and 10.
    static constexpr std::int32_t PROBABILITY_GET_HIT_ZOMBIE_DOG_GOLD = 40;
    static constexpr std::int32_t PROBABILITY_GET_HIT_ZOMBIE_HOUND = 20;
    static constexpr std::int32_t PROBABILITY_GET_HIT_ZOMBIE_HOUND_BLACK = 10;
    // The bosses have their own values, 30, 30 and 50. As these are percentages, 0 would mean no
    // bullet brings on the clip and 100 that every one does.
    static constexpr std::int32_t PROBABILITY_GET_HIT_BOSS_ZOMBIE_SNAPPER = 30;
    static constexpr std::int32_t PROBABILITY_GET_HIT_BOSS_ZOMBIE_WOLF = 30;
    static constexpr std::int32_t PROBABILITY_GET_HIT_BOSS_ZOMBIE_COMMONER = 50;

    // ---------------------------------------------------------------------------------------------
    // Currency.
    // ---------------------------------------------------------------------------------------------

    // Coins and gems credited by each pack of the in-app store.
    static constexpr std::int32_t IAP_Shop_Coins200_1_99 = 200;
    // The amounts reach the player through kStorePacks: ProcessPurchase finds the pack by its
    // product identifier and adds the amount to the stored balance. The digits in the constant's
    // name and in the identifier are never read as numbers, so changing a value here changes what
    // is credited without changing either text.
    static constexpr std::int32_t IAP_Shop_Coins440_3_99 = 440;
    static constexpr std::int32_t IAP_Shop_Coins1200_9_99 = 1200;
    static constexpr std::int32_t IAP_Shop_Coins2600_19_99 = 2600;
    static constexpr std::int32_t IAP_Shop_Coins7500_49_99 = 7500;
    static constexpr std::int32_t IAP_Shop_Gems2_1_99 = 2;
    // Gem amounts go to the gem balance because their packs are marked StoreCurrency::Gems in
    // kStorePacks, not because of the names here. A player with 5 gems who buys this pack ends
    // with 11.
    static constexpr std::int32_t IAP_Shop_Gems6_4_99 = 6;
    static constexpr std::int32_t IAP_Shop_Gems18_12_99 = 18;
    static constexpr std::int32_t IAP_Shop_Gems33_22_99 = 33;
    static constexpr std::int32_t IAP_Shop_Gems150_99_99 = 150;

    // Video-reward draw: cumulative thresholds of a draw from 0 to 99, and the coins of each outcome.
    static constexpr std::int32_t PROBABILITY_FREE_COINS_LEGEND = 1;
    // Each threshold includes the ones below it, so they must stay in rising order and be tested
    // from the lowest up. With a less-than test, 0 is the first outcome (1 percent), 1 to 9 the
    // second (9 percent), 10 to 29 the third (20 percent) and 30 to 99 the common one (70
    // percent).
    static constexpr std::int32_t PROBABILITY_FREE_COINS_VERY_RARE = 10;
    static constexpr std::int32_t PROBABILITY_FREE_COINS_RARE = 30;
    // With those shares an average video is worth 0.01 x 200 + 0.09 x 100 + 0.2 x 80 + 0.7 x 50 =
    // 62 coins. The common outcome needs no threshold, as it takes whatever the other three leave.
    static constexpr std::int32_t AMOUNT_FREE_COINS_LEGEND = 200;
    static constexpr std::int32_t AMOUNT_FREE_COINS_VERY_RARE = 100;
    static constexpr std::int32_t AMOUNT_FREE_COINS_RARE = 80;
    static constexpr std::int32_t AMOUNT_FREE_COINS_COMMON = 50;

    // Sandbox price of one unit (the foot soldier's stem is singular here).
    static constexpr std::int32_t COST_COINS_STICKFOOTSOLDIER_SANDBOX = 1;
    // Flat prices without upgrade surcharges: an army of 50 such units costs 50 coins, whichever
    // of the 1-coin kinds it mixes.
    static constexpr std::int32_t COST_COINS_STICKHANDGUN_SANDBOX = 1;
    static constexpr std::int32_t COST_COINS_STICKMACHINEGUN_SANDBOX = 1;
    static constexpr std::int32_t COST_COINS_STICKRAILGUN_SANDBOX = 1;
    static constexpr std::int32_t COST_COINS_STICKBAZOOKA_SANDBOX = 1;
    static constexpr std::int32_t COST_COINS_ZOMBIEFOOTSOLDIER_SANDBOX = 1;
    static constexpr std::int32_t COST_COINS_ZOMBIETANKSOLDIER_SANDBOX = 1;
    static constexpr std::int32_t COST_COINS_ZOMBIEHOODIESOLDIER_SANDBOX = 1;
    static constexpr std::int32_t COST_COINS_ZOMBIEFOOTSOLDIERWEAPON_SANDBOX = 1;
    static constexpr std::int32_t COST_COINS_ZOMBIEDOG_SANDBOX = 1;
    static constexpr std::int32_t COST_COINS_ZOMBIEDOGGOLD_SANDBOX = 1;
    static constexpr std::int32_t COST_COINS_ZOMBIEHOUND_SANDBOX = 1;
    static constexpr std::int32_t COST_COINS_ZOMBIEHOUNDBLACK_SANDBOX = 1;
    // One boss costs as much as ten ordinary units, so two bosses and 30 ordinary units come to 50
    // coins.
    static constexpr std::int32_t COST_COINS_ZOMBIEBOSS_SNAPPER_SANDBOX = 10;
    static constexpr std::int32_t COST_COINS_ZOMBIEBOSS_WOLF_SANDBOX = 10;
    static constexpr std::int32_t COST_COINS_ZOMBIEBOSS_COMMONER_SANDBOX = 10;

    // Initial values of the game manager's two video counters.
    static constexpr std::int32_t GAME_FIRST_SPAM_VIDEO = 2;
    static constexpr std::int32_t GAME_NEXT_SPAM_VIDEO = 3;

    // ---------------------------------------------------------------------------------------------
    // Names.
    // ---------------------------------------------------------------------------------------------

    // Stat names of the battle-stat query.
    static constexpr std::string_view STAT_HP = "HP";
    // Only the stats that have AMOUNT values are named here; TECH has none and so has no name to
    // query.
    static constexpr std::string_view STAT_ATTACK = "ATTACK";
    static constexpr std::string_view STAT_AMMO = "AMMO";

    // Object pools of the battle scene.
    static constexpr std::string_view POOL_BULLETS_HANDGUN = "BulletsHandGun";
    // Unlike the store keys further down, the text differs from the constant's name. Renaming the
    // constant is harmless, while changing the text changes the name under which the pool is
    // looked up.
    static constexpr std::string_view POOL_MUZZLEFLARES_HANDGUN = "MuzzleFlaresHandGun";
    static constexpr std::string_view POOL_BULLETIMPACTS_HANDGUN = "BulletImpactsHandGun";
    static constexpr std::string_view POOL_BULLETSHELLS_HANDGUN = "BulletShellsHandGun";
    static constexpr std::string_view POOL_MELEE_HIT_FX = "MeleeHitFX";
    static constexpr std::string_view POOL_SOUND_EFFECTS = "SoundEffects";

    // Key-value store keys; each key's text is its constant's name.
    static constexpr std::string_view FIRST_GAME_ENTRY = "FIRST_GAME_ENTRY";
    // The text identifies data that is already saved. A value written under the old text is not
    // found under a new one, so an edited key makes existing progress look as if it had never been
    // stored.
    static constexpr std::string_view ACCEPT_PRIVACY_POLICY = "ACCEPT_PRIVACY_POLICY";
    static constexpr std::string_view SANDBOX_MODE_UNLOCKED = "SANDBOX_MODE_UNLOCKED";
    static constexpr std::string_view NO_PLAYERCOINS = "NO_PLAYERCOINS";
    // Coins and gems are kept under separate keys, which matches the two separate save calls in
    // ProcessPurchase.
    static constexpr std::string_view NO_PLAYERGEMS = "NO_PLAYERGEMS";
    static constexpr std::string_view FREE_TONBERRY_APPEAR = "FREE_TONBERRY_APPEAR";

    // Stars of each stage.
    static constexpr std::string_view CLEARED_STAGE_1_1 = "CLEARED_STAGE_1_1";
    // Each text is "CLEARED_STAGE_" followed by the stage's name, for example "1_2" or, for the
    // last one, "1_BOSS". A new stage needs its own key in addition to its limits and coins.
    static constexpr std::string_view CLEARED_STAGE_1_2 = "CLEARED_STAGE_1_2";
    static constexpr std::string_view CLEARED_STAGE_1_3 = "CLEARED_STAGE_1_3";
    static constexpr std::string_view CLEARED_STAGE_1_4 = "CLEARED_STAGE_1_4";
    static constexpr std::string_view CLEARED_STAGE_1_5 = "CLEARED_STAGE_1_5";
    static constexpr std::string_view CLEARED_STAGE_1_6 = "CLEARED_STAGE_1_6";
    static constexpr std::string_view CLEARED_STAGE_1_7 = "CLEARED_STAGE_1_7";
    static constexpr std::string_view CLEARED_STAGE_1_8 = "CLEARED_STAGE_1_8";
    static constexpr std::string_view CLEARED_STAGE_1_9 = "CLEARED_STAGE_1_9";
    static constexpr std::string_view CLEARED_STAGE_1_BOSS = "CLEARED_STAGE_1_BOSS";

    // Unlocked soldier kinds (the foot soldier is always unlocked).
    static constexpr std::string_view UNLOCKED_UNIT_HANDGUN = "UNLOCKED_UNIT_HANDGUN";
    // Four keys serve five soldier kinds. A loop over all the kinds has to treat the foot soldier
    // separately, as there is no key to read for it.
    static constexpr std::string_view UNLOCKED_UNIT_MACHINEGUN = "UNLOCKED_UNIT_MACHINEGUN";
    static constexpr std::string_view UNLOCKED_UNIT_RAILGUN = "UNLOCKED_UNIT_RAILGUN";
    static constexpr std::string_view UNLOCKED_UNIT_BAZOOKA = "UNLOCKED_UNIT_BAZOOKA";

    // Upgrade level of each stat of each soldier kind (no AMMO for the foot soldier).
    static constexpr std::string_view CURRENT_STICKFOOTSOLDIERS_HP_LEVEL = "CURRENT_STICKFOOTSOLDIERS_HP_LEVEL";
    // Three keys for the foot soldier and four for each of the other four kinds make 3 + 4 x 4 =
    // 19. What is stored is a level, not an amount or a price; those follow from the level through
    // the tables at the top, so retuning the tables also changes units already upgraded.
    static constexpr std::string_view CURRENT_STICKFOOTSOLDIERS_ATTACK_LEVEL = "CURRENT_STICKFOOTSOLDIERS_ATTACK_LEVEL";
    static constexpr std::string_view CURRENT_STICKFOOTSOLDIERS_TECH_LEVEL = "CURRENT_STICKFOOTSOLDIERS_TECH_LEVEL";
    // A hand-gun level runs from 1 to 3, the kind's highest level; level 2 in HP stands for 30 +
    // 30 = 60 hit points.
    static constexpr std::string_view CURRENT_STICKHANDGUN_HP_LEVEL = "CURRENT_STICKHANDGUN_HP_LEVEL";
    static constexpr std::string_view CURRENT_STICKHANDGUN_ATTACK_LEVEL = "CURRENT_STICKHANDGUN_ATTACK_LEVEL";
    static constexpr std::string_view CURRENT_STICKHANDGUN_AMMO_LEVEL = "CURRENT_STICKHANDGUN_AMMO_LEVEL";
    static constexpr std::string_view CURRENT_STICKHANDGUN_TECH_LEVEL = "CURRENT_STICKHANDGUN_TECH_LEVEL";
    static constexpr std::string_view CURRENT_STICKMACHINEGUN_HP_LEVEL = "CURRENT_STICKMACHINEGUN_HP_LEVEL";
    static constexpr std::string_view CURRENT_STICKMACHINEGUN_ATTACK_LEVEL = "CURRENT_STICKMACHINEGUN_ATTACK_LEVEL";
    static constexpr std::string_view CURRENT_STICKMACHINEGUN_AMMO_LEVEL = "CURRENT_STICKMACHINEGUN_AMMO_LEVEL";
    static constexpr std::string_view CURRENT_STICKMACHINEGUN_TECH_LEVEL = "CURRENT_STICKMACHINEGUN_TECH_LEVEL";
    // Rail-gun and bazooka levels run up to 5, so a check fixed at 3 would be wrong for these two
    // kinds.
    static constexpr std::string_view CURRENT_STICKRAILGUN_HP_LEVEL = "CURRENT_STICKRAILGUN_HP_LEVEL";
    static constexpr std::string_view CURRENT_STICKRAILGUN_ATTACK_LEVEL = "CURRENT_STICKRAILGUN_ATTACK_LEVEL";
    static constexpr std::string_view CURRENT_STICKRAILGUN_AMMO_LEVEL = "CURRENT_STICKRAILGUN_AMMO_LEVEL";
    static constexpr std::string_view CURRENT_STICKRAILGUN_TECH_LEVEL = "CURRENT_STICKRAILGUN_TECH_LEVEL";
    static constexpr std::string_view CURRENT_STICKBAZOOKA_HP_LEVEL = "CURRENT_STICKBAZOOKA_HP_LEVEL";
    static constexpr std::string_view CURRENT_STICKBAZOOKA_ATTACK_LEVEL = "CURRENT_STICKBAZOOKA_ATTACK_LEVEL";
    static constexpr std::string_view CURRENT_STICKBAZOOKA_AMMO_LEVEL = "CURRENT_STICKBAZOOKA_AMMO_LEVEL";
    static constexpr std::string_view CURRENT_STICKBAZOOKA_TECH_LEVEL = "CURRENT_STICKBAZOOKA_TECH_LEVEL";

    // ---------------------------------------------------------------------------------------------
    // Cipher key pieces, joined in this order into the key of the stored-value cipher. They are
    // build settings (CMake cache variables CIPHER_DLLM, CIPHER_HKONG, CIPHER_TIME_HACKER); data
    // stored by one build can only be read by a build with the same three values.
    // ---------------------------------------------------------------------------------------------

    static constexpr std::string_view DLLM = build_settings::kCipherDllm;
    // The views refer to the text in the build settings. The order DLLM, HKONG, TIME_HACKER is
    // part of the key: the same three texts joined in another order give a different key.
    static constexpr std::string_view HKONG = build_settings::kCipherHkong;
    // The checks below fix the lengths at 18, 21 and 20 characters, so the joined key has 59. One
    // character of this last piece lies outside ASCII and takes 2 to 4 bytes in UTF-8, which makes
    // the key 60 to 62 bytes long; code that needs its size must not mix up the two counts.
    static constexpr std::string_view TIME_HACKER = build_settings::kCipherTimeHacker;
};

// The key pieces come from the build, so a wrong cache value must stop the build here rather than
// produce a cipher that cannot read stored progress.
namespace detail {
// Being constexpr, the summaries are worked out during compilation, as static_assert requires, and
// each text is examined once for all of its checks. Being inline, they remain single objects
// however many source files include this header.
inline constexpr utf8::Summary kDllmSummary = utf8::summarize(Constants::DLLM);
inline constexpr utf8::Summary kHkongSummary = utf8::summarize(Constants::HKONG);
inline constexpr utf8::Summary kTimeHackerSummary = utf8::summarize(Constants::TIME_HACKER);
}  // namespace detail

// Code points can be counted reliably only in well-formed text, so both conditions stand together;
// a malformed value is reported with the length message too.
static_assert(detail::kDllmSummary.wellFormed && detail::kDllmSummary.codePoints == 18,
              "CMake cache variable CIPHER_DLLM must be exactly 18 characters");
// A separate assertion for each rule lets the build error name the one that was broken. This one
// catches, for example, a tab or line break that slipped into the cache value without changing the
// expected length.
static_assert(detail::kDllmSummary.allPrintable,
              "CMake cache variable CIPHER_DLLM must contain printable characters only");
// With no character outside ASCII, the 18 characters are also exactly 18 bytes.
static_assert(detail::kDllmSummary.outsideAscii == 0, "CMake cache variable CIPHER_DLLM must be pure 7-bit ASCII");

// The same three checks as for the first piece, with a length of 21; a value of 20 or 22
// characters stops the build.
static_assert(detail::kHkongSummary.wellFormed && detail::kHkongSummary.codePoints == 21,
              "CMake cache variable CIPHER_HKONG must be exactly 21 characters");
static_assert(detail::kHkongSummary.allPrintable,
              "CMake cache variable CIPHER_HKONG must contain printable characters only");
// Pure ASCII again, so this piece takes 21 bytes.
static_assert(detail::kHkongSummary.outsideAscii == 0, "CMake cache variable CIPHER_HKONG must be pure 7-bit ASCII");

// Checked on its own here, because this piece must contain a multi-byte character and wrongly
// encoded text is a likelier mistake than a wrong length. The counts below mean something only
// once this holds.
static_assert(detail::kTimeHackerSummary.wellFormed,
              "CMake cache variable CIPHER_TIME_HACKER must be well-formed UTF-8");
// Counts code points, not bytes: the 19 ASCII characters and the one other character make 20,
// while the text is 21 to 23 bytes long.
static_assert(detail::kTimeHackerSummary.codePoints == 20,
              "CMake cache variable CIPHER_TIME_HACKER must be exactly 20 characters (code points)");
// Applies to the character outside ASCII as well as to the other 19.
static_assert(detail::kTimeHackerSummary.allPrintable,
              "CMake cache variable CIPHER_TIME_HACKER must contain printable characters only");
// Exactly one, so both a value with that character replaced by a plain ASCII one (count 0) and a
// value with a second such character (count 2) stop the build, even when the length is still 20.
static_assert(detail::kTimeHackerSummary.outsideAscii == 1,
              "CMake cache variable CIPHER_TIME_HACKER must contain exactly one character outside "
              "7-bit ASCII");

}  // namespace com::FarrowTK
