#pragma once
// `stick-legion simulate`: many battles of one set-up (or a grid of them) on worker processes,
// each fought exactly as `stick-legion battle` fights it with that seed; a summary table, and on
// request a CSV of every battle and an SVG chart.

#include <cstddef>
#include <string>
#include <vector>

#include "app/BattleCommand.h"
#include "app/lab/SimulatePlan.h"

namespace app {

// The exit status after a Ctrl-C: the summary of the finished battles has been printed.
inline constexpr int kExitInterrupted = 130;

// Battle `index` of the plan, fought in this process on a fresh store holding the point's levels.
BattleReport runPlannedBattle(const SimulatePlan& plan, std::size_t index);

int runSimulateCommand(const std::vector<std::string>& args);

}  // namespace app
