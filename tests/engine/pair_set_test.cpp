// The physics system's record of trigger pairs, step by step, against two std::sets.

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "engine/physics/PairSet.h"

namespace {

TEST(PairSet, AgreesWithTheSetsOfThisStepAndTheOneBefore) {
    std::mt19937_64 random(7);
    engine::PairSet pairs;
    std::set<std::uint64_t> before;
    std::set<std::uint64_t> now;
    // Few ids, so keys repeat and probe runs grow long and wrap around the table's end.
    const auto key = [&] {
        const std::uint64_t a = 1 + random() % 40;
        const std::uint64_t b = 1 + random() % 40;
        return a < b ? (a << 32) | b : (b << 32) | a;
    };
    const auto odd = [](std::uint64_t k) { return (k & 1) != 0; };
    for (int op = 0; op < 40000; ++op) {
        // Steps of every length, empty ones too (keys then go stale and are dropped).
        if (random() % 30 == 0) {
            pairs.beginStep();
            before.swap(now);
            now.clear();
        } else {
            const std::uint64_t k = key();
            ASSERT_EQ(pairs.see(k), before.count(k) == 1) << "op " << op;
            now.insert(k);
        }
        const std::uint64_t probe = key();
        ASSERT_EQ(pairs.sawBefore(probe), before.count(probe) == 1) << "op " << op;
        ASSERT_EQ(pairs.countSeen(odd), static_cast<std::size_t>(std::count_if(now.begin(), now.end(), odd)));
    }
}

}  // namespace
