#pragma once
// The one seeded random source of a run. Draws are defined here bit for bit (not through the
// standard library's distributions), so a seed gives the same game on every build.

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint32_t seed = 5489u) : generator_(seed) {}
    void seed(std::uint32_t seed) { generator_.seed(seed); }

    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1].
    float value();

private:
    std::mt19937 generator_;
};

}  // namespace engine
