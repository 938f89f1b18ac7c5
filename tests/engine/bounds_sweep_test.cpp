// The broad phase of trigger overlaps against a test of every pair.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "engine/physics/BoundsSweep.h"

namespace {

using engine::BoundsSweep;

struct Box {
    float lowX, lowZ, highX, highZ;
    bool trigger;
};

std::vector<BoundsSweep::IndexPair> everyPair(const std::vector<Box>& boxes) {
    std::vector<BoundsSweep::IndexPair> pairs;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& a = boxes[i];
            const Box& b = boxes[j];
            if (a.lowX <= b.highX && b.lowX <= a.highX && a.lowZ <= b.highZ && b.lowZ <= a.highZ &&
                (a.trigger || b.trigger)) {
                pairs.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)});
            }
        }
    }
    return pairs;
}

BoundsSweep broadPhaseOf(const std::vector<Box>& boxes) {
    BoundsSweep broadPhase;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        broadPhase.push(b.trigger);
        broadPhase.set(i, b.lowX, b.lowZ, b.highX, b.highZ);
    }
    return broadPhase;
}

std::vector<BoundsSweep::IndexPair> sweep(const std::vector<Box>& boxes) {
    BoundsSweep broadPhase = broadPhaseOf(boxes);
    broadPhase.findPairs();  // a second search replaces the first one's pairs
    const auto pairs = broadPhase.findPairs();
    return {pairs.begin(), pairs.end()};
}

std::vector<std::uint32_t> reached(const std::vector<Box>& boxes, const Box& query, std::size_t from) {
    std::vector<std::uint32_t> found{7};
    broadPhaseOf(boxes).findOverlapping(query.lowX, query.lowZ, query.highX, query.highZ, query.trigger, from, found);
    return found;
}

std::vector<std::uint32_t> everyReached(const std::vector<Box>& boxes, const Box& q, std::size_t from) {
    std::vector<std::uint32_t> found;
    for (std::size_t i = from; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        if (q.lowX <= b.highX && b.lowX <= q.highX && q.lowZ <= b.highZ && b.lowZ <= q.highZ &&
            (q.trigger || b.trigger)) {
            found.push_back(static_cast<std::uint32_t>(i));
        }
    }
    return found;
}

TEST(BoundsSweep, FindsEveryOverlappingPairWithATriggerInOrder) {
    std::mt19937 random(13);
    for (int round = 0; round < 400; ++round) {
        // From empty lists through crowds, in fields from cramped to roomy, a few boxes wide.
        const std::size_t count = static_cast<std::size_t>(round % 60);
        const float field = 2.0f + static_cast<float>(round % 7) * 4.0f;
        std::uniform_real_distribution<float> place(-field, field);
        std::uniform_real_distribution<float> extent(0.0f, round % 3 == 0 ? 3.0f : 1.0f);
        std::vector<Box> boxes;
        for (std::size_t i = 0; i < count; ++i) {
            // Whole numbers now and then, so edges meet exactly.
            const bool snapped = random() % 4 == 0;
            const float x = snapped ? std::round(place(random)) : place(random);
            const float z = snapped ? std::round(place(random)) : place(random);
            const float w = snapped ? std::round(extent(random)) : extent(random);
            const float h = snapped ? std::round(extent(random)) : extent(random);
            boxes.push_back({x, z, x + w, z + h, random() % 3 != 0});
        }
        std::stable_sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.lowX < b.lowX; });
        ASSERT_EQ(sweep(boxes), everyPair(boxes)) << "round " << round;
        // A query box (as a fast body's path) from any start on.
        const float x = place(random);
        const float z = place(random);
        const Box query{x, z, x + 2.0f * extent(random), z + extent(random), random() % 2 == 0};
        const std::size_t from = count == 0 ? 0 : static_cast<std::size_t>(random() % (count + 1));
        ASSERT_EQ(reached(boxes, query, from), everyReached(boxes, query, from)) << "round " << round;
    }
}

TEST(BoundsSweep, TouchingEdgesMeetAndTwoSolidsNever) {
    const std::vector<Box> boxes = {
        {0.0f, 0.0f, 1.0f, 1.0f, true},   // 0
        {1.0f, 1.0f, 2.0f, 2.0f, false},  // 1: touches 0 at a corner
        {1.0f, 1.0f, 2.0f, 2.0f, false},  // 2: on 1, both solid
        {2.5f, 0.0f, 3.0f, 1.0f, true},   // 3: apart from all
        {3.0f, 1.0f, 9.0f, 1.0f, true},   // 4: flat, touches 3
    };
    const std::vector<BoundsSweep::IndexPair> expected = {{0, 1}, {0, 2}, {3, 4}};
    EXPECT_EQ(sweep(boxes), expected);
}

TEST(BoundsSweep, AQueryScanGoesOnPastABoxWithoutALeftEdge) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Box> boxes = {
        {0.0f, 0.0f, 1.0f, 1.0f, true},  // 0
        {nan, 0.0f, nan, 1.0f, true},    // 1: never met, ends no scan
        {0.5f, 0.0f, 1.5f, 1.0f, true},  // 2
        {0.6f, 5.0f, 1.5f, 6.0f, true},  // 3: apart along z
        {0.7f, 0.0f, 0.8f, 0.5f, true},  // 4
        {2.0f, 0.0f, 3.0f, 1.0f, true},  // 5: starts right of the query: the scan ends
        {0.9f, 0.0f, 1.0f, 1.0f, true},  // 6: out of order, not reached
    };
    const std::vector<std::uint32_t> expected = {0, 2, 4};
    EXPECT_EQ(reached(boxes, Box{0.2f, 0.2f, 1.2f, 0.8f, false}, 0), expected);
}

// Boxes moved, added and removed in place, then sorted: the same order as a stable sort of the
// list by left edge (equal edges keep their order), and the same pairs as a sweep of the sorted list.
TEST(BoundsSweep, KeepsItsBoxesInOrderThroughMovesAddsAndRemovals) {
    std::mt19937 random(29);
    std::uniform_real_distribution<float> place(-10.0f, 10.0f);
    std::uniform_real_distribution<float> nudge(-0.6f, 0.6f);
    std::uniform_real_distribution<float> extent(0.0f, 2.0f);
    BoundsSweep broadPhase;
    std::vector<Box> boxes;  // in the broad phase's order
    std::vector<int> names;  // which box each is, to follow the exchanges
    int nextName = 0;
    const auto setBox = [&](std::size_t i, const Box& b) {
        boxes[i] = b;
        broadPhase.set(i, b.lowX, b.lowZ, b.highX, b.highZ);
    };
    for (int round = 0; round < 300; ++round) {
        const int changes = 1 + static_cast<int>(random() % 12);
        for (int c = 0; c < changes; ++c) {
            const unsigned what = random() % 10;
            if (what == 0 || boxes.size() < 3) {
                const float x = std::round(place(random) * 2.0f) / 2.0f;  // equal edges now and then
                const float z = place(random);
                boxes.push_back({});
                names.push_back(nextName++);
                const bool trigger = random() % 2 == 0;
                broadPhase.push(trigger);
                setBox(boxes.size() - 1, {x, z, x + extent(random), z + extent(random), trigger});
            } else if (what == 1) {
                const std::size_t i = random() % boxes.size();
                broadPhase.erase(i);
                boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(i));
                names.erase(names.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                const std::size_t i = random() % boxes.size();
                Box b = boxes[i];
                const float dx = round % 5 == 0 ? 0.0f : nudge(random);  // still boxes as well
                b.lowX += dx;
                b.highX += dx;
                setBox(i, b);
            }
        }
        std::vector<std::size_t> expected(boxes.size());
        std::iota(expected.begin(), expected.end(), 0);
        std::stable_sort(expected.begin(), expected.end(),
                         [&](std::size_t a, std::size_t b) { return boxes[a].lowX < boxes[b].lowX; });
        std::vector<int> expectedNames;
        for (const std::size_t i : expected) expectedNames.push_back(names[i]);
        const bool wasOrdered =
            std::is_sorted(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.lowX < b.lowX; });
        if (!wasOrdered) {
            ASSERT_FALSE(broadPhase.ordered()) << "round " << round;  // it may only be unsure the other way
        }

        broadPhase.sort([&](std::size_t a, std::size_t b) {
            ASSERT_EQ(b, a + 1);
            std::swap(boxes[a], boxes[b]);
            std::swap(names[a], names[b]);
        });
        ASSERT_TRUE(broadPhase.ordered());
        ASSERT_EQ(names, expectedNames) << "round " << round;
        const auto pairs = broadPhase.findPairs();
        ASSERT_EQ(std::vector<BoundsSweep::IndexPair>(pairs.begin(), pairs.end()), everyPair(boxes))
            << "round " << round;
        for (std::size_t i = 0; i < boxes.size(); ++i) ASSERT_EQ(broadPhase.lowX(i), boxes[i].lowX);
        const float x = place(random);
        const auto firstReaching = static_cast<std::size_t>(
            std::find_if(boxes.begin(), boxes.end(), [&](const Box& b) { return b.highX >= x; }) - boxes.begin());
        ASSERT_EQ(broadPhase.firstReaching(x), firstReaching) << "round " << round;
        // Within a list of some of the boxes (as the boxes of one layer): the first listed box at or
        // after a box that reaches x.
        std::vector<std::uint32_t> listed;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (random() % 3 != 0) listed.push_back(static_cast<std::uint32_t>(i));
        }
        const auto firstListed = static_cast<std::size_t>(
            std::find_if(listed.begin(), listed.end(), [&](std::uint32_t i) { return i >= firstReaching; }) -
            listed.begin());
        ASSERT_EQ(broadPhase.firstReaching(listed, x), firstListed) << "round " << round;
    }
}

}  // namespace
