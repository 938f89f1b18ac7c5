#pragma once
// The broad phase of the trigger overlaps: boxes in the ground plane (x, z), sorted by left edge,
// scanned along x. Each box meets the boxes after it until the first that starts right of its
// right edge; a pair is kept when the boxes also overlap along x and z (touching edges count) and
// one of them at least is a trigger. The boxes are kept as columns, padded at the end with boxes
// whose left edge is not a number (they stop every scan), so that the scan tests four boxes at a
// time. Internal to the physics piece.

#include <cstdint>
#include <limits>
#include <vector>

namespace engine {

class BoundsSweep {
public:
    struct IndexPair {
        std::uint32_t first;
        std::uint32_t second;
        bool operator==(const IndexPair&) const = default;
    };

    // Makes room for `count` boxes, to be set in their order, sorted by left edge.
    void resize(std::size_t count);
    void set(std::size_t index, float lowX, float lowZ, float highX, float highZ, bool trigger) {
        lowX_[index] = lowX;
        lowZ_[index] = lowZ;
        highX_[index] = highX;
        highZ_[index] = highZ;
        trigger_[index] = trigger ? kAllBits : 0;
    }
    std::size_t size() const { return count_; }

    // The pairs (first < second, indices of the boxes), by first and then second.
    void findPairs(std::vector<IndexPair>& out) const;
    // The boxes from index `from` on that overlap the query box and are triggers or meet a
    // trigger query, in their order; the scan ends at the first box that starts right of the
    // query box (a box whose left edge is not a number does not end it).
    void findOverlapping(float lowX, float lowZ, float highX, float highZ, bool trigger, std::size_t from,
                         std::vector<std::uint32_t>& out) const;

private:
    static constexpr std::size_t kLanes = 4;
    static constexpr std::uint32_t kAllBits = 0xFFFFFFFFu;
    static constexpr float kStop = std::numeric_limits<float>::quiet_NaN();

    std::size_t count_ = 0;
    // Each column holds count_ + kLanes values: the boxes, then the stops.
    std::vector<float> lowX_;
    std::vector<float> lowZ_;
    std::vector<float> highX_;
    std::vector<float> highZ_;
    std::vector<std::uint32_t> trigger_;  // all bits set for a trigger
};

}  // namespace engine
