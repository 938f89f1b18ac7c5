#pragma once
// Sizes of the long-running reliability tests. The suite runs them small enough to stay well
// under a minute each; tools/soak.sh sets the environment variables for the long runs.

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>

namespace reliability {

// A whole number from the environment variable, else the fallback.
inline long long knob(const char* name, long long fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    return (end != nullptr && *end == '\0' && value > 0) ? value : fallback;
}

// The seed of a run: STICK_LEGION_SEED when given (tools/soak.sh draws new ones), else the
// test's own fixed seed, so that the suite repeats itself; 0 as the test's seed draws a new one.
inline unsigned runSeed(unsigned suiteSeed) {
    const long long given = knob("STICK_LEGION_SEED", 0);
    if (given > 0) return static_cast<unsigned>(given);
    return suiteSeed != 0 ? suiteSeed : std::random_device{}();
}

inline std::chrono::steady_clock::time_point deadlineAfter(const char* name, long long fallbackSeconds) {
    return std::chrono::steady_clock::now() + std::chrono::seconds(knob(name, fallbackSeconds));
}

}  // namespace reliability
