#pragma once
// What `stick-legion simulate` makes of its battles: the statistics of each grid point, the
// summary table, and the CSV rows (one per battle, with every field of the battle's JSON).

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/BattleCommand.h"
#include "app/lab/Statistics.h"

namespace app {

struct PointSummary {
    std::string stage;
    std::vector<int> sweepValues;  // one per sweep
    int battles = 0;
    int wins = 0;
    Interval winInterval;        // 95 % Wilson interval of wins / battles
    std::array<int, 4> stars{};  // battles with 0, 1, 2 and 3 stars
    double meanStars = 0.0;
    Quartiles gameTime;   // seconds, every battle
    Quartiles survivors;  // soldiers left, every battle
    double coinsPerBattle = 0.0;

    double winRate() const { return battles > 0 ? static_cast<double>(wins) / battles : 0.0; }
};

PointSummary summarise(const std::string& stage, const std::vector<int>& sweepValues,
                       const std::vector<BattleReport>& reports);

// The aligned table, one line per point; each sweep's name heads the column of its values.
std::string summaryTable(const std::vector<PointSummary>& points, const std::vector<std::string>& sweepNames);

// "stage,seed,sweep,won,gameTime,..." — the battle JSON's fields with the sweep values after the
// seed: one column "sweep" (empty without a sweep), or "sweep,sweep2" for two sweeps.
std::string csvHeader(std::size_t sweepCount);
// The row of one battle: its JSON's values as written there (texts unquoted) and the sweep values.
std::string csvRow(const BattleSetup& setup, const std::vector<int>& sweepValues, const BattleReport& report);

}  // namespace app
