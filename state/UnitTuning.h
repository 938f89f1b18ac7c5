// Table-driven view of the soldier tuning in Constants: per soldier kind and stat, the stat values,
// unit-price surcharges and upgrade prices of every level, so that the battle-stat rule, the unit
// price and the upgrade price are one function each instead of a switch per kind.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "state/Constants.h"

namespace com::FarrowTK {

// The five soldier kinds by their key and constant stem, in the order of the preparation screens.
enum class UnitStem : std::uint8_t { STICKFOOTSOLDIERS, STICKHANDGUN, STICKMACHINEGUN, STICKRAILGUN, STICKBAZOOKA };

// The four upgradeable stats. TECH has no value of its own: it caps the others and adds to the price.
enum class UnitStat : std::uint8_t { HP, ATTACK, AMMO, TECH };

inline constexpr std::array<UnitStem, 5> kUnitStems = {UnitStem::STICKFOOTSOLDIERS, UnitStem::STICKHANDGUN,
                                                       UnitStem::STICKMACHINEGUN, UnitStem::STICKRAILGUN,
                                                       UnitStem::STICKBAZOOKA};
inline constexpr std::array<UnitStat, 4> kUnitStats = {UnitStat::HP, UnitStat::ATTACK, UnitStat::AMMO, UnitStat::TECH};

// Highest level any table goes to; a kind's own maximum is maxTechLevel().
inline constexpr std::int32_t kHighestTableLevel = 5;

// The levels of one soldier kind, indexed by UnitStat; the foot soldier's AMMO entry is ignored.
using StatLevels = std::array<std::int32_t, kUnitStats.size()>;

namespace detail {

// Values of levels 2, 3, 4 and 5, in this order.
using PerLevel = std::array<std::int32_t, 4>;

struct StatTable {
    bool present = false;
    std::string_view levelKey;
    std::int32_t amountBase = 0;  // 0 and no increases for TECH
    PerLevel amountIncrease{};
    PerLevel priceSurcharge{};
    PerLevel upgradePrice{};
};

struct StemTable {
    std::string_view text;
    std::int32_t basePrice = 0;
    std::int32_t maxLevel = 0;
    std::array<StatTable, kUnitStats.size()> stats{};
};

// Every number below is taken from its named constant.
// clang-format off
#define STICK_LEGION_PER_LEVEL(PREFIX) PerLevel{PREFIX##2, PREFIX##3, PREFIX##4, PREFIX##5}
#define STICK_LEGION_COMBAT_STAT(K, S)                                          \
    StatTable{true, Constants::CURRENT_##K##_##S##_LEVEL,                       \
              Constants::AMOUNT_##K##_##S##_BASE_LEVEL,                         \
              STICK_LEGION_PER_LEVEL(Constants::AMOUNT_##K##_##S##_LEVEL_),     \
              STICK_LEGION_PER_LEVEL(Constants::COST_COINS_##K##_##S##_LEVEL_), \
              STICK_LEGION_PER_LEVEL(Constants::COST_UPGRADE_COINS_##K##_##S##_LEVEL_)}
#define STICK_LEGION_TECH_STAT(K)                                          \
    StatTable{true, Constants::CURRENT_##K##_TECH_LEVEL, 0, PerLevel{},    \
              STICK_LEGION_PER_LEVEL(Constants::COST_COINS_##K##_TECH_LEVEL_), \
              STICK_LEGION_PER_LEVEL(Constants::COST_UPGRADE_COINS_##K##_TECH_LEVEL_)}
#define STICK_LEGION_STEM(K, AMMO_STAT)                                                     \
    StemTable{#K, Constants::COST_COINS_##K##_BASE_LEVEL, Constants::MAX_##K##_TECH_LEVEL, \
              {STICK_LEGION_COMBAT_STAT(K, HP), STICK_LEGION_COMBAT_STAT(K, ATTACK), AMMO_STAT, \
               STICK_LEGION_TECH_STAT(K)}}

// clang-format on
inline constexpr std::array<StemTable, kUnitStems.size()> kStemTables = {
    STICK_LEGION_STEM(STICKFOOTSOLDIERS, StatTable{}),  // the foot soldier has no AMMO
    STICK_LEGION_STEM(STICKHANDGUN, STICK_LEGION_COMBAT_STAT(STICKHANDGUN, AMMO)),
    STICK_LEGION_STEM(STICKMACHINEGUN, STICK_LEGION_COMBAT_STAT(STICKMACHINEGUN, AMMO)),
    STICK_LEGION_STEM(STICKRAILGUN, STICK_LEGION_COMBAT_STAT(STICKRAILGUN, AMMO)),
    STICK_LEGION_STEM(STICKBAZOOKA, STICK_LEGION_COMBAT_STAT(STICKBAZOOKA, AMMO)),
};

#undef STICK_LEGION_STEM
#undef STICK_LEGION_TECH_STAT
#undef STICK_LEGION_COMBAT_STAT
#undef STICK_LEGION_PER_LEVEL

// An enum value cast from an out-of-range number finds this empty table instead of reading past
// the end.
inline constexpr StemTable kNoStem{};

constexpr const StemTable& stemTable(UnitStem stem) noexcept {
    const auto index = static_cast<std::size_t>(stem);
    return index < kStemTables.size() ? kStemTables[index] : kNoStem;
}

constexpr const StatTable& statTable(UnitStem stem, UnitStat stat) noexcept {
    const auto index = static_cast<std::size_t>(stat);
    const StemTable& table = stemTable(stem);
    return index < table.stats.size() ? table.stats[index] : kNoStem.stats[0];
}

}  // namespace detail

// "STICKHANDGUN" etc.; empty for an unknown value.
constexpr std::string_view stemText(UnitStem stem) noexcept { return detail::stemTable(stem).text; }

// "HP", "ATTACK", "AMMO", "TECH"; empty for an unknown value.
constexpr std::string_view statText(UnitStat stat) noexcept {
    switch (stat) {
        case UnitStat::HP: return Constants::STAT_HP;
        case UnitStat::ATTACK: return Constants::STAT_ATTACK;
        case UnitStat::AMMO: return Constants::STAT_AMMO;
        case UnitStat::TECH: return "TECH";
    }
    return {};
}

// Exact, case-sensitive matches of stemText / statText.
constexpr std::optional<UnitStem> stemFromText(std::string_view text) noexcept {
    for (const UnitStem stem : kUnitStems) {
        if (stemText(stem) == text) return stem;
    }
    return std::nullopt;
}

constexpr std::optional<UnitStat> statFromText(std::string_view text) noexcept {
    for (const UnitStat stat : kUnitStats) {
        if (statText(stat) == text) return stat;
    }
    return std::nullopt;
}

// Whether the kind has the stat at all (only the foot soldier's AMMO is missing).
constexpr bool hasStat(UnitStem stem, UnitStat stat) noexcept { return detail::statTable(stem, stat).present; }

// Whether the stat has a battle value: HP, ATTACK and AMMO where present, never TECH.
constexpr bool hasAmount(UnitStem stem, UnitStat stat) noexcept {
    return stat != UnitStat::TECH && hasStat(stem, stat);
}

// The store key of the stat's upgrade level, "CURRENT_<stem>_<stat>_LEVEL"; empty when the kind
// has no such stat.
constexpr std::string_view levelKey(UnitStem stem, UnitStat stat) noexcept {
    return detail::statTable(stem, stat).levelKey;
}

// Highest level of every stat of the kind (3 or 5).
constexpr std::int32_t maxTechLevel(UnitStem stem) noexcept { return detail::stemTable(stem).maxLevel; }

// Stat value at a level: the base amount plus the increases of levels 2 … level. A level outside
// 2 … 5 (1, 0, negative, above 5) gives the base amount, as the battle-stat rule requires. A stat
// without a battle value (TECH, the foot soldier's AMMO) gives 0.
constexpr std::int32_t statValueAtLevel(UnitStem stem, UnitStat stat, std::int32_t level) noexcept {
    if (!hasAmount(stem, stat)) return 0;
    const detail::StatTable& table = detail::statTable(stem, stat);
    std::int32_t value = table.amountBase;
    if (level >= 2 && level <= kHighestTableLevel) {
        for (std::int32_t l = 2; l <= level; ++l) value += table.amountIncrease[static_cast<std::size_t>(l - 2)];
    }
    return value;
}

// Price of one unit: the base price plus, for every stat of the kind, the surcharges of levels
// 2 … min(its level, 5). Levels below 2 add nothing.
constexpr std::int32_t unitPrice(UnitStem stem, const StatLevels& levels) noexcept {
    const detail::StemTable& table = detail::stemTable(stem);
    std::int32_t price = table.basePrice;
    for (std::size_t s = 0; s < table.stats.size(); ++s) {
        const detail::StatTable& stat = table.stats[s];
        if (!stat.present) continue;
        const std::int32_t top = levels[s] < kHighestTableLevel ? levels[s] : kHighestTableLevel;
        for (std::int32_t l = 2; l <= top; ++l) price += stat.priceSurcharge[static_cast<std::size_t>(l - 2)];
    }
    return price;
}

// Coins to raise the stat from level toLevel - 1 to toLevel. 0 when toLevel is outside 2 … 5 or the
// kind has no such stat; a price of 0 also marks levels beyond a 3-level kind's maximum, so callers
// check maxTechLevel() before offering an upgrade.
constexpr std::int32_t upgradePrice(UnitStem stem, UnitStat stat, std::int32_t toLevel) noexcept {
    const detail::StatTable& table = detail::statTable(stem, stat);
    if (!table.present || toLevel < 2 || toLevel > kHighestTableLevel) return 0;
    return table.upgradePrice[static_cast<std::size_t>(toLevel - 2)];
}

}  // namespace com::FarrowTK
