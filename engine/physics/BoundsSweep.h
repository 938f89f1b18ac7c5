#pragma once
// The broad phase of the trigger overlaps: boxes in the ground plane (x, z), kept sorted by left
// edge, scanned along x. Each box meets the boxes after it until the first that starts right of
// its right edge; a pair is kept when the boxes also overlap along x and z (touching edges count)
// and one of them at least is a trigger. The boxes are kept as columns, padded at the end with
// boxes whose left edge is not a number (they stop every scan), so that the scan tests eight boxes
// at a time. Internal to the physics piece.
//
// The boxes stay where they are set; each change notes whether it put a box out of order with its
// neighbours, so that sort() has work only then (insertion sort: boxes move little between frames).

#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

namespace engine {

class BoundsSweep {
public:
    struct IndexPair {
        std::uint32_t first;
        std::uint32_t second;
        bool operator==(const IndexPair&) const = default;
    };

    BoundsSweep();

    std::size_t size() const { return count_; }
    // Adds a box at the end (its bounds to be set), removes the box at `index` (the later boxes
    // move down by one).
    void push(bool trigger);
    void erase(std::size_t index);
    void set(std::size_t index, float lowX, float lowZ, float highX, float highZ) {
        lowX_[index] = lowX;
        lowZ_[index] = lowZ;
        highX_[index] = highX;
        highZ_[index] = highZ;
        reachCurrent_ = false;
        if (ordered_) ordered_ = !resortAtChange_ && inOrderAround(index);
    }
    float lowX(std::size_t index) const { return lowX_[index]; }
    // Does box `index` overlap the query box (touching edges count)? One branch for the four tests.
    bool meets(std::size_t index, float lowX, float lowZ, float highX, float highZ) const {
        return (lowX_[index] <= highX) & (lowX <= highX_[index]) & (lowZ_[index] <= highZ) & (lowZ <= highZ_[index]);
    }

    // Sorted by left edge: no box starts right of the box after it.
    bool ordered() const { return ordered_; }
    // Sorts by left edge, moving each box past the ones before it that start right of it (so boxes
    // with equal left edges keep their order); swapped(i, i + 1) is told of every exchange.
    template <class Swapped>
    void sort(Swapped swapped);
    // Index of the first box that reaches rightwards to x (its right edge not left of x): no box
    // before it can meet anything right of x.
    std::size_t firstReaching(float x) const;
    // The same within a list of indices of boxes in their order: the first of them that reaches x.
    std::size_t firstReaching(std::span<const std::uint32_t> sorted, float x) const;

    // The pairs (first < second, indices of the boxes), by first and then second (on sorted boxes).
    std::span<const IndexPair> findPairs();
    // The boxes from index `from` on that overlap the query box and are triggers or meet a
    // trigger query, in their order; the scan ends at the first box that starts right of the
    // query box (a box whose left edge is not a number does not end it).
    void findOverlapping(float lowX, float lowZ, float highX, float highZ, bool trigger, std::size_t from,
                         std::vector<std::uint32_t>& out) const;

private:
    static constexpr std::size_t kLanes = 4;
    static constexpr std::size_t kStops = 2 * kLanes;  // the pair scan reads two blocks of four at a time
    static constexpr std::uint32_t kAllBits = 0xFFFFFFFFu;
    static constexpr float kStop = std::numeric_limits<float>::quiet_NaN();

    bool inOrderAround(std::size_t index) const {
        return !(index > 0 && lowX_[index - 1] > lowX_[index]) &&
               !(index + 1 < count_ && lowX_[index] > lowX_[index + 1]);
    }
    // The first box from `from` (at least 1) on that starts left of the one before it, or size().
    std::size_t nextOutOfOrder(std::size_t from) const;
    // The rightmost right edge up to each box, made again after a change.
    const std::vector<float>& reachRight() const;
    void swap(std::size_t a, std::size_t b) {
        std::swap(lowX_[a], lowX_[b]);
        std::swap(lowZ_[a], lowZ_[b]);
        std::swap(highX_[a], highX_[b]);
        std::swap(highZ_[a], highZ_[b]);
        std::swap(trigger_[a], trigger_[b]);
        reachCurrent_ = false;
    }

    std::size_t count_ = 0;
    // Each column holds count_ + kStops values: the boxes, then the stops.
    std::vector<float> lowX_;
    std::vector<float> lowZ_;
    std::vector<float> highX_;
    std::vector<float> highZ_;
    std::vector<std::uint32_t> trigger_;  // all bits set for a trigger
    bool ordered_ = true;
    // An erase joined two neighbours out of order (a left edge that is not a number between them):
    // the next change sorts everything, as a list sorted at every change would.
    bool resortAtChange_ = false;
    // The rightmost right edge of the boxes up to each (made when asked after a change).
    mutable std::vector<float> reachRight_;
    mutable bool reachCurrent_ = false;
    std::vector<IndexPair> pairs_;  // findPairs' result, its room kept
};

template <class Swapped>
void BoundsSweep::sort(Swapped swapped) {
    float* const lowX = lowX_.data();
    // Only a box that starts left of the one before it moves.
    for (std::size_t i = nextOutOfOrder(1); i < count_; i = nextOutOfOrder(i + 1)) {
        for (std::size_t j = i; j > 0 && lowX[j - 1] > lowX[j]; --j) {
            swap(j - 1, j);
            swapped(j - 1, j);
        }
    }
    ordered_ = true;
    resortAtChange_ = false;
}

}  // namespace engine
