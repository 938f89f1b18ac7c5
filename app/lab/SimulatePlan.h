#pragma once
// The command line of `stick-legion simulate` as a plan: the grid of battle set-ups (stages ×
// sweep values), the upgrade levels each is fought with, and how many seeds each gets.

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

// One point of the grid: a stage with one sweep value, ready to be fought with any seed.
struct GridPoint {
    std::size_t stageIndex = 0;
    std::optional<int> sweepValue;
    BattleSetup setup;  // seed left 0
    std::vector<LevelSetting> levels;
    // The store entries of those levels: key and enciphered text, as the game saves them.
    std::vector<std::pair<std::string, std::string>> storedLevels;
};

struct SimulatePlan {
    std::vector<std::string> stages;
    std::array<int, 5> army{};
    std::vector<LevelSetting> levels;
    Sweep sweep;
    int runs = 0;
    std::uint32_t firstSeed = 1;
    int jobs = 1;
    std::optional<std::filesystem::path> csv;
    std::optional<std::filesystem::path> chart;
    bool quiet = false;
    std::vector<GridPoint> points;  // stage by stage, each with the sweep values in order

    std::size_t battleCount() const { return points.size() * static_cast<std::size_t>(runs); }
    // Battle i of the run: its grid point and its seed (the seeds of a point are consecutive).
    const GridPoint& pointOf(std::size_t battle) const { return points[battle / static_cast<std::size_t>(runs)]; }
    std::uint32_t seedOf(std::size_t battle) const {
        return firstSeed + static_cast<std::uint32_t>(battle % static_cast<std::size_t>(runs));
    }
};

extern const char* const kSimulateUsage;

// The plan of the arguments after "simulate"; a UsageError for anything `stick-legion battle`
// would refuse at any grid point, bad levels, bad sweeps and bad counts.
SimulatePlan parseSimulatePlan(const std::vector<std::string>& args);

// The default number of worker processes: every core.
int defaultJobs();

}  // namespace app
