// Navigation cost: 102 agents (two formations of 51, as in a battle) crossing the 40 x 24 field
// towards random destinations, each picking a new one on arrival. One iteration is one simulated
// 1/60 s frame of the engine with nothing but the agents in it.
//
// Counters, over 20 s more of the same run (untimed): closest = the smallest distance between two
// agents' shown positions (radius 0.3, so 0.6 means touching); overlaps = pairs closer than 0.5 in
// an average frame; arrivals = destinations reached per second.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"

namespace {

using engine::Engine;
using engine::NavMeshAgent;
using engine::Vec3;

constexpr int kAgents = 102;

struct Crossing {
    // Every `standEvery`-th agent stands where it was placed, with updatePosition off, as units do
    // while they fight; 0: all walk. Walkers then pick destinations between the formations (one
    // on a standing agent could never be reached).
    Crossing(const engine::NavigationSettings& settings, int standEvery)
        : engine(1), destinationX(standEvery > 0 ? 11.0f : 19.0f) {
        engine::Navigation& nav = engine.system<engine::Navigation>();
        nav.setSettings(settings);
        nav.buildNavMesh(engine::NavMeshSource{});
        for (int i = 0; i < kAgents; ++i) {
            const int side = i < kAgents / 2 ? -1 : 1;
            const int slot = i % (kAgents / 2);
            const float x = static_cast<float>(side) * (17.0f - static_cast<float>(slot / 10) * 0.9f);
            const float z = -9.0f + static_cast<float>(slot % 10) * 2.0f;
            engine::GameObject* object = engine.createObject("unit");
            object->transform().setPosition(Vec3(x, 0.0f, z));
            auto* agent = object->addComponent<NavMeshAgent>();
            agent->speed = engine.random().range(1.0f, 5.0f);
            agent->acceleration = 5.0f;
            agent->stoppingDistance = 0.2f;
            if (standEvery > 0 && i % standEvery == 0) {
                agent->updatePosition = false;
            } else {
                agents.push_back(agent);
            }
            all.push_back(agent);
        }
    }

    void frame() {
        for (NavMeshAgent* agent : agents) {
            if (agent->hasPath()) continue;
            ++arrivals;
            agent->setDestination(
                Vec3(engine.random().range(-destinationX, destinationX), 0.0f, engine.random().range(-11.0f, 11.0f)));
        }
        engine.step();
    }

    // The closest two agents' distance; `overlaps` counts pairs closer than 0.5.
    float closestPair(long& overlaps) const {
        float closest = 1e9f;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Vec3 a = all[i]->transform().position();
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                const Vec3 b = all[j]->transform().position();
                const float d = std::hypot(a.x - b.x, a.z - b.z);
                closest = std::min(closest, d);
                overlaps += d < 0.5f ? 1 : 0;
            }
        }
        return closest;
    }

    Engine engine;
    float destinationX;                 // destinations keep clear of the standing agents' formations
    std::vector<NavMeshAgent*> agents;  // the walking ones
    std::vector<NavMeshAgent*> all;
    long arrivals = 0;
};

void crossingField(benchmark::State& state, engine::NavigationSettings settings, int standEvery = 0) {
    Crossing run(settings, standEvery);
    for (int i = 0; i < 60; ++i) run.frame();  // out of the formations
    for (auto _ : state) run.frame();

    // Quality of the same run, untimed.
    float closest = 1e9f;
    long overlaps = 0;
    const long arrivalsBefore = run.arrivals;
    constexpr int kCheckFrames = 20 * 60;
    for (int i = 0; i < kCheckFrames; ++i) {
        run.frame();
        closest = std::min(closest, run.closestPair(overlaps));
    }
    state.counters["closest"] = closest;
    state.counters["overlaps"] = static_cast<double>(overlaps) / kCheckFrames;
    state.counters["arrivals"] = static_cast<double>(run.arrivals - arrivalsBefore) / 20.0;
}

engine::NavigationSettings withStep(int frames, float range = 1.2f, float separation = 1.0f) {
    engine::NavigationSettings s;
    s.crowdStepFrames = frames;
    s.collisionQueryRange = range;
    s.separationWeight = separation;
    return s;
}

}  // namespace

BENCHMARK_CAPTURE(crossingField, chosen, engine::NavigationSettings{})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(crossingField, chosen_half_standing, engine::NavigationSettings{}, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(crossingField, step_every_frame, withStep(1))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(crossingField, step_every_2_frames, withStep(2))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(crossingField, step_every_6_frames, withStep(6))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(crossingField, step_every_frame_range_3_6, withStep(1, 3.6f))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(crossingField, no_separation, withStep(4, 1.2f, 0.0f))->Unit(benchmark::kMicrosecond);
