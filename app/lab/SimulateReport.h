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
    std::optional<int> sweepValue;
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

PointSummary summarise(const std::string& stage, std::optional<int> sweepValue,
                       const std::vector<BattleReport>& reports);

// The aligned table, one line per point; `sweepName` heads the sweep column (none when empty).
std::string summaryTable(const std::vector<PointSummary>& points, const std::string& sweepName);

// "stage,seed,sweep,won,gameTime,..." — the battle JSON's fields with the sweep value after the seed.
std::string csvHeader();
// The row of one battle: its JSON's values as written there (texts unquoted), the sweep value
// empty without a sweep.
std::string csvRow(const BattleSetup& setup, std::optional<int> sweepValue, const BattleReport& report);

}  // namespace app
