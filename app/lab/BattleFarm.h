#pragma once
// Many battles on several cores, each job one worker process that stays: forked once, it fights
// battle after battle as the parent hands them out, each on a fresh engine with a fresh store of
// its own, so every battle starts from the same state as `stick-legion battle` (the engine's
// current pointer, the game manager and the UI element list are process-wide and are back to
// empty once a battle's engine is gone). A worker whose battle fails ends, and a new one takes
// its place. The parent only forks, hands out, collects and counts; it must not have started an
// engine or any thread of its own.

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
    // Runs in a worker process: fights battle `index`. An exception becomes the problem of a
    // failed outcome (and ends that worker).
    std::function<BattleReport(std::size_t index)> battle;
    // Runs in the parent as each battle ends, in the order they end.
    std::function<void(std::size_t index, const FarmOutcome&)> done;
    // Runs in the parent at least every 100 ms while battles run.
    std::function<void()> tick;
};

// Fights battles 0 .. count-1, handed out in index order, on at most `jobs` workers. Returns
// false when `stop` was raised (by a signal handler): the workers are then killed and their
// battles dropped, and no more are handed out.
bool runBattleFarm(std::size_t count, int jobs, const FarmCallbacks& callbacks, const volatile std::sig_atomic_t& stop);

}  // namespace app
