// The physics system's set of trigger pairs against std::set.

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "engine/physics/PairSet.h"

namespace {

TEST(PairSet, AgreesWithAnOrderedSetThroughInsertsErasesAndClears) {
    std::mt19937_64 random(7);
    engine::PairSet pairs;
    std::set<std::uint64_t> expected;
    // Few ids, so keys repeat and probe runs grow long and wrap around the table's end.
    const auto key = [&] {
        const std::uint64_t a = 1 + random() % 40;
        const std::uint64_t b = 1 + random() % 40;
        return a < b ? (a << 32) | b : (b << 32) | a;
    };
    for (int step = 0; step < 20000; ++step) {
        const std::uint64_t k = key();
        switch (random() % 10) {
            case 0:
            case 1:
                pairs.erase(k);
                expected.erase(k);
                break;
            case 2: {
                // Every pair of one collider, as when its volume goes.
                const std::uint32_t id = static_cast<std::uint32_t>(k);
                const auto ofId = [id](std::uint64_t pair) {
                    return static_cast<std::uint32_t>(pair >> 32) == id || static_cast<std::uint32_t>(pair) == id;
                };
                pairs.eraseIf(ofId);
                std::erase_if(expected, ofId);
                break;
            }
            case 3:
                if (random() % 50 == 0) {
                    pairs.clear();
                    expected.clear();
                }
                break;
            default: pairs.insert(k); expected.insert(k);
        }
        ASSERT_EQ(pairs.size(), expected.size()) << "step " << step;
        const std::uint64_t probe = key();
        ASSERT_EQ(pairs.contains(probe), expected.count(probe) == 1) << "step " << step;
    }
    for (const std::uint64_t k : expected) EXPECT_TRUE(pairs.contains(k));
}

}  // namespace
