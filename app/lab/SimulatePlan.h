#pragma once
// The command line of `stick-legion simulate` as a plan: the grid of battle set-ups (stages ×
// the values of up to two sweeps), the upgrade levels each is fought with, how many seeds each
// gets, and which slice of the battles this run fights (--shard K/N).

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/BattleCommand.h"
#include "state/UnitTuning.h"

namespace app {

// One stat's upgrade level of one soldier kind (kind: index into kSoldierKinds).
struct LevelSetting {
    std::size_t kind = 0;
    com::FarrowTK::UnitStat stat = com::FarrowTK::UnitStat::HP;
    int level = 1;
};

// "foot.ATTACK"
std::string levelName(std::size_t kind, com::FarrowTK::UnitStat stat);
// "foot.ATTACK=2,foot.HP=2", or "none"
std::string describeLevels(const std::vector<LevelSetting>& levels);
// "foot=15,hand=7"
std::string describeCounts(const std::array<int, 5>& counts, const std::array<const char*, 5>& kinds);

// --sweep KIND=A..B (a soldier count) or --sweep KIND.STAT=A..B (an upgrade level).
struct Sweep {
    enum class Axis { None, Count, Level };
    Axis axis = Axis::None;
    std::size_t kind = 0;
    com::FarrowTK::UnitStat stat = com::FarrowTK::UnitStat::HP;
    int from = 0;
    int to = 0;

    bool active() const { return axis != Axis::None; }
    std::string name() const;  // "foot" or "foot.ATTACK"
};

// One point of the grid: a stage with a value of each sweep, ready to be fought with any seed.
struct GridPoint {
    std::size_t stageIndex = 0;
    std::vector<int> sweepValues;  // one per sweep, in the order the sweeps were given
    BattleSetup setup;             // seed left 0
    std::vector<LevelSetting> levels;
    // The store entries of those levels: key and enciphered text, as the game saves them.
    std::vector<std::pair<std::string, std::string>> storedLevels;
};

// Battles first .. first+count-1 of a plan.
struct BattleRange {
    std::size_t first = 0;
    std::size_t count = 0;
};

struct SimulatePlan {
    std::vector<std::string> stages;
    std::array<int, 5> army{};
    std::vector<LevelSetting> levels;
    std::vector<Sweep> sweeps;  // none, one or two
    int runs = 0;
    std::uint32_t firstSeed = 1;
    int jobs = 1;
    std::optional<std::filesystem::path> csv;
    std::optional<std::filesystem::path> chart;
    bool quiet = false;
    bool dryRun = false;  // print the plan and its number of battles, fight none
    // --shard K/N: this run fights the K-th (from 1) of N slices and writes them to `shardFile`.
    int shardIndex = 0;
    int shardCount = 0;
    std::optional<std::filesystem::path> shardFile;
    // The arguments that define the battles (not --jobs, --quiet, --shard, --out): a shard keeps
    // them so that the merge can build this plan again.
    std::vector<std::string> battleArguments;
    // Stage by stage, then the first sweep's values, each with the second sweep's values in order.
    std::vector<GridPoint> points;

    std::size_t battleCount() const { return points.size() * static_cast<std::size_t>(runs); }
    // Battle i of the run: its grid point and its seed (the seeds of a point are consecutive).
    const GridPoint& pointOf(std::size_t battle) const { return points[battle / static_cast<std::size_t>(runs)]; }
    std::uint32_t seedOf(std::size_t battle) const {
        return firstSeed + static_cast<std::uint32_t>(battle % static_cast<std::size_t>(runs));
    }
    // The battles this run fights: all of them, or its shard's slice.
    BattleRange range() const;
    // "1_BOSS seed 7 foot=12 hand.ATTACK=2"
    std::string describeBattle(std::size_t battle) const;
};

// The K-th (from 1) of N slices of `total` battles: consecutive, disjoint, together all of them,
// their sizes differing by one at most.
BattleRange shardRange(std::size_t total, int index, int count);

extern const char* const kSimulateUsage;

// The plan of the arguments after "simulate"; a UsageError for anything `stick-legion battle`
// would refuse at any grid point, bad levels, bad sweeps and bad counts.
SimulatePlan parseSimulatePlan(const std::vector<std::string>& args);

// The default number of worker processes: every core.
int defaultJobs();

}  // namespace app
