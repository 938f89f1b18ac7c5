// The window's frame time: the "1_BOSS" battle (52 zombies) against 50 soldiers at 1280 x 720
// (RENDER_BENCH_WINDOW=WIDTHxHEIGHT for another size), sun shadows, sky, ground and dressing on,
// every frame stepped (1/60 s), drawn (scene, bars, effects, views) and shown. Counters: median
// and 95th-percentile frame time over ten seconds of fighting after the countdown, the draw
// calls and capsules of a frame, and the GL renderer. RENDER_BENCH_PICTURE=FILE.png saves the
// frame after the measured ones, for a look at what was measured. Needs a display: run it through
// bench/render_bench.sh, which uses Xvfb and Mesa's software renderer.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/window/WindowMode.h"
#include "content/ContentCatalog.h"
#include "engine/core/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "state/GameMgr.h"
#include "state/SharedNames.h"

namespace {

constexpr int kSettleFrames = 6 * 60;  // the countdown, and the armies under way
constexpr int kMeasuredFrames = 10 * 60;

void startBossBattle(engine::Engine& engine) {
    engine.setPrefs(engine::KeyValueStore::openInMemory());
    content::registerGameContent(engine);
    auto& manager = com::FarrowTK::GameMgr::Instance();
    engine.dontDestroyOnLoad(&manager.gameObject());
    manager.startGameMgr();
    manager.currStage = "1_BOSS";
    manager.noPlayerUnits = 50;
    manager.noStickFootSoldier = 20;
    manager.noStickHandGun = 15;
    manager.noStickMachineGun = 15;
    engine.loadSceneNow(std::string(com::FarrowTK::SharedNames::kBattleScene));
}

double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

void BossBattleFrame(benchmark::State& state) {
    engine::Engine engine(1);
    app::WindowSettings settings;
    settings.interactive = false;
    settings.audio = false;
    settings.finishEachPass = std::getenv("RENDER_BENCH_FINISH_EACH_PASS") != nullptr;
    if (const char* size = std::getenv("RENDER_BENCH_WINDOW")) {
        if (std::sscanf(size, "%dx%d", &settings.width, &settings.height) != 2) {
            state.SkipWithError("RENDER_BENCH_WINDOW takes WIDTHxHEIGHT");
            return;
        }
    }
    std::unique_ptr<engine::GameWindow> window;
    try {
        window = app::openGameWindow(engine, settings);
    } catch (const std::runtime_error& error) {
        state.SkipWithError(error.what());
        return;
    }
    startBossBattle(engine);
    for (int i = 0; i < kSettleFrames; ++i) {
        window->pollEvents(engine);
        window->step(engine, engine::Engine::kFixedFrame);
        window->present(engine);
    }
    std::vector<double> frames;
    frames.reserve(kMeasuredFrames);
    engine::FrameTimes parts;
    for (auto _ : state) {
        for (int i = 0; i < kMeasuredFrames; ++i) {
            const auto start = std::chrono::steady_clock::now();
            window->pollEvents(engine);
            window->step(engine, engine::Engine::kFixedFrame);
            window->present(engine);
            frames.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            const engine::FrameTimes& t = window->lastFrameTimes();
            parts.step += t.step;
            parts.collect += t.collect;
            parts.scene += t.scene;
            parts.views += t.views;
            parts.show += t.show;
        }
    }
    if (const char* file = std::getenv("RENDER_BENCH_PICTURE")) {
        std::string problem;
        if (!window->screenshot(engine, file, problem)) state.SkipWithError(problem.c_str());
    }
    state.counters["median_ms"] = percentile(frames, 0.5);
    state.counters["p95_ms"] = percentile(frames, 0.95);
    state.counters["max_ms"] = percentile(frames, 1.0);
    const double n = static_cast<double>(frames.size());
    state.counters["step_ms"] = parts.step / n;
    state.counters["collect_ms"] = parts.collect / n;
    state.counters["scene_ms"] = parts.scene / n;
    state.counters["views_ms"] = parts.views / n;
    state.counters["show_ms"] = parts.show / n;
    state.counters["draw_calls"] = window->lastDrawCalls();
    state.counters["figures"] = window->lastDrawList().figures;
    state.counters["capsules"] =
        static_cast<double>(window->lastDrawList().capsules.size() +
                            (window->lastDrawList().batches.empty() ? 0 : window->lastDrawList().batches[0].size()));
    state.SetLabel(window->rendererName() + " via " + window->videoDriver());
    engine.quit();
}

}  // namespace

BENCHMARK(BossBattleFrame)->Unit(benchmark::kMillisecond)->Iterations(1);
