#pragma once
// Many battles on several cores. Every battle runs in a worker process forked for it alone, so it
// starts from the same untouched process state as `stick-legion battle` (the engine's current
// pointer, the game manager and the UI element list are process-wide) and one battle can never
// change another. The parent only forks, collects and counts; it must not have started an engine
// or any thread of its own.

#include <csignal>
#include <cstddef>
#include <functional>
#include <string>

#include "app/BattleCommand.h"

namespace app {

struct FarmOutcome {
    bool ok = false;
    BattleReport report;  // when ok
    std::string problem;  // when not: what went wrong in the worker
};

struct FarmCallbacks {
    // Runs in the worker process: fights battle `index`. An exception becomes the problem of a
    // failed outcome.
    std::function<BattleReport(std::size_t index)> battle;
    // Runs in the parent as each battle ends, in the order they end.
    std::function<void(std::size_t index, const FarmOutcome&)> done;
    // Runs in the parent at least every 100 ms while battles run.
    std::function<void()> tick;
};

// Fights battles 0 .. count-1, started in index order, at most `jobs` at a time. Returns false
// when `stop` was raised (by a signal handler): the running workers are then killed and their
// battles dropped, and no more are started.
bool runBattleFarm(std::size_t count, int jobs, const FarmCallbacks& callbacks, const volatile std::sig_atomic_t& stop);

}  // namespace app
