// Whole headless battles: "1_BOSS" (52 zombies) against a full army of 50 soldiers, from scene
// load to the settled end sequence. Counters: simulated seconds per wall second (the whole run,
// and the battle from the end of the countdown to the outcome alone) and the peak resident
// memory of the process.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdint>

#include "app/BattleCommand.h"
#include "engine/core/Engine.h"
#include "engine/storage/KeyValueStore.h"

namespace {

double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BossBattleFullArmy(benchmark::State& state) {
    const auto setup =
        app::parseBattleSetup({"--stage", "1_BOSS", "--seed", "1", "--army", "foot=20,hand=15,machine=15"});
    double wallSeconds = 0.0;
    double simulatedSeconds = 0.0;
    double battleSeconds = 0.0;
    std::int64_t runs = 0;
    std::uint32_t seed = 1;
    for (auto _ : state) {
        auto varied = setup;
        varied.seed = seed++;
        const auto start = std::chrono::steady_clock::now();
        const app::BattleReport report = app::runBattle(varied, engine::KeyValueStore::openInMemory());
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!report.finished) state.SkipWithError("the battle did not end within its frame budget");
        simulatedSeconds += static_cast<double>(report.frames) * engine::Engine::kFixedFrame;
        battleSeconds += static_cast<double>(report.gameTime);
        ++runs;
        benchmark::DoNotOptimize(report.won);
    }
    state.counters["sim_s_per_wall_s"] = simulatedSeconds / wallSeconds;
    state.counters["battle_s_per_wall_s"] = battleSeconds / wallSeconds;
    state.counters["battle_s"] = battleSeconds / static_cast<double>(runs);
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}

}  // namespace

BENCHMARK(BossBattleFullArmy)->Unit(benchmark::kMillisecond)->Iterations(5);
