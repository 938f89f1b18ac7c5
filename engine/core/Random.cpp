/*
 * Turns 32-bit generator draws into bounded integers and floats, each draw advancing the one
 * sequence that later results depend on.
 */
#include "engine/core/Random.h"

namespace engine {

int Random::range(int minInclusive, int maxExclusive) {
    // An empty range uses up no draw.
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t draw;
    // For a span of 10, limit is 4294967290, so the top 6 draws are retried.
    do {
        draw = generator_();
    } while (draw >= limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(draw % span));
}

float Random::value() { return static_cast<float>(static_cast<double>(generator_()) / 4294967295.0); }

float Random::range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace engine
