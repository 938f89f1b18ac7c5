#include "engine/physics/BoundsSweep.h"

#include <algorithm>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

BoundsSweep::BoundsSweep() {
    for (auto* column : {&lowX_, &lowZ_, &highX_, &highZ_}) column->assign(kStops, kStop);
    trigger_.assign(kStops, 0);
}

void BoundsSweep::push(bool trigger) {
    constexpr float kNowhere = std::numeric_limits<float>::infinity();  // until set
    lowX_.insert(lowX_.begin() + static_cast<std::ptrdiff_t>(count_), kNowhere);
    lowZ_.insert(lowZ_.begin() + static_cast<std::ptrdiff_t>(count_), kNowhere);
    highX_.insert(highX_.begin() + static_cast<std::ptrdiff_t>(count_), kNowhere);
    highZ_.insert(highZ_.begin() + static_cast<std::ptrdiff_t>(count_), kNowhere);
    trigger_.insert(trigger_.begin() + static_cast<std::ptrdiff_t>(count_), trigger ? kAllBits : 0);
    ++count_;
    reachCurrent_ = false;
}

void BoundsSweep::erase(std::size_t index) {
    if (ordered_ && index > 0 && index + 1 < count_ && lowX_[index - 1] > lowX_[index + 1]) resortAtChange_ = true;
    const auto at = static_cast<std::ptrdiff_t>(index);
    lowX_.erase(lowX_.begin() + at);
    lowZ_.erase(lowZ_.begin() + at);
    highX_.erase(highX_.begin() + at);
    highZ_.erase(highZ_.begin() + at);
    trigger_.erase(trigger_.begin() + at);
    --count_;
    reachCurrent_ = false;
}

std::size_t BoundsSweep::nextOutOfOrder(std::size_t from) const {
    const float* lowX = lowX_.data();
#if defined(__SSE2__)
    // Four boxes at a time against the ones before them; the stops past the end never count.
    for (std::size_t i = from; i < count_; i += kLanes) {
        const int before = _mm_movemask_ps(_mm_cmpgt_ps(_mm_loadu_ps(lowX + i - 1), _mm_loadu_ps(lowX + i)));
        if (before != 0) return i + static_cast<std::size_t>(__builtin_ctz(before));
    }
    return count_;
#else
    std::size_t i = from;
    while (i < count_ && !(lowX[i - 1] > lowX[i])) ++i;
    return i;
#endif
}

const std::vector<float>& BoundsSweep::reachRight() const {
    if (!reachCurrent_) {
        reachRight_.resize(count_);
        float rightmost = -std::numeric_limits<float>::infinity();
        for (std::size_t i = 0; i < count_; ++i) {
            if (highX_[i] > rightmost) rightmost = highX_[i];
            reachRight_[i] = rightmost;
        }
        reachCurrent_ = true;
    }
    return reachRight_;
}

std::size_t BoundsSweep::firstReaching(float x) const {
    const std::vector<float>& reach = reachRight();
    return static_cast<std::size_t>(std::lower_bound(reach.begin(), reach.end(), x) - reach.begin());
}

std::size_t BoundsSweep::firstReaching(std::span<const std::uint32_t> sorted, float x) const {
    // The reach only grows along the boxes, so it grows along the list too.
    const float* reach = reachRight().data();
    return static_cast<std::size_t>(std::lower_bound(sorted.begin(), sorted.end(), x,
                                                     [reach](std::uint32_t box, float at) { return reach[box] < at; }) -
                                    sorted.begin());
}

#if defined(__SSE2__)
namespace {

// For each set of lanes of a block of four: the set lanes' numbers first (the rest filler), and
// how many are set.
struct LanesOf {
    alignas(16) std::int32_t lane[4];
    std::int32_t count;
};
// clang-format off
constexpr LanesOf kLanesOf[16] = {
    {{0, 0, 0, 0}, 0}, {{0, 0, 0, 0}, 1}, {{1, 0, 0, 0}, 1}, {{0, 1, 0, 0}, 2},
    {{2, 0, 0, 0}, 1}, {{0, 2, 0, 0}, 2}, {{1, 2, 0, 0}, 2}, {{0, 1, 2, 0}, 3},
    {{3, 0, 0, 0}, 1}, {{0, 3, 0, 0}, 2}, {{1, 3, 0, 0}, 2}, {{0, 1, 3, 0}, 3},
    {{2, 3, 0, 0}, 2}, {{0, 2, 3, 0}, 3}, {{1, 2, 3, 0}, 3}, {{0, 1, 2, 3}, 4},
};
// clang-format on

// Writes the pairs of box `first` with the kept lanes of the block from box j: four pairs always
// (room is kept for them), the kept ones first; returns how many were kept. No branch on which.
[[gnu::always_inline]] inline std::size_t writePairs(__m128i first, std::size_t j, int kept,
                                                     BoundsSweep::IndexPair* out) {
    const LanesOf& lanes = kLanesOf[kept];
    const __m128i second = _mm_add_epi32(_mm_set1_epi32(static_cast<std::int32_t>(j)),
                                         _mm_load_si128(reinterpret_cast<const __m128i*>(lanes.lane)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi32(first, second));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2), _mm_unpackhi_epi32(first, second));
    return static_cast<std::size_t>(lanes.count);
}

// The pairs of box i with the boxes after it, written from pairs[found] on; a trigger box i meets
// every box (no look at the others' flags). Eight boxes a step, so that most boxes' scans end
// in their first step and the scan's end seldom misleads the branch predictor.
template <bool kTrigger>
[[gnu::always_inline]] inline std::size_t pairsOf(std::size_t i, const float* lowX, const float* lowZ,
                                                  const float* highX, const float* highZ, const std::uint32_t* trigger,
                                                  BoundsSweep::IndexPair* pairs, std::size_t found) {
    constexpr std::size_t kLanes = 4;
    const __m128i first = _mm_set1_epi32(static_cast<std::int32_t>(i));
    const __m128 left = _mm_set1_ps(lowX[i]);
    const __m128 right = _mm_set1_ps(highX[i]);
    const __m128 bottom = _mm_set1_ps(lowZ[i]);
    const __m128 top = _mm_set1_ps(highZ[i]);
    const auto meetsAt = [&](std::size_t j) {
        const __m128 alongX = _mm_cmple_ps(left, _mm_loadu_ps(highX + j));
        const __m128 alongZ =
            _mm_and_ps(_mm_cmple_ps(bottom, _mm_loadu_ps(highZ + j)), _mm_cmple_ps(_mm_loadu_ps(lowZ + j), top));
        __m128 meets = _mm_and_ps(alongX, alongZ);
        if constexpr (!kTrigger) {
            meets = _mm_and_ps(meets, _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(trigger + j))));
        }
        return _mm_movemask_ps(meets);
    };
    for (std::size_t j = i + 1;; j += 2 * kLanes) {
        // The lanes before the first box that starts right of box i (a stop at the latest).
        const int goesOn = _mm_movemask_ps(_mm_cmple_ps(_mm_loadu_ps(lowX + j), right)) |
                           _mm_movemask_ps(_mm_cmple_ps(_mm_loadu_ps(lowX + j + kLanes), right)) << kLanes;
        const int reached = ((goesOn + 1) & ~goesOn) - 1;
        const int kept = (meetsAt(j) | meetsAt(j + kLanes) << kLanes) & reached;
        found += writePairs(first, j, kept & 15, pairs + found);
        found += writePairs(first, j + kLanes, kept >> kLanes, pairs + found);
        if (reached != (1 << 2 * kLanes) - 1) return found;
    }
}

}  // namespace
#endif

std::span<const BoundsSweep::IndexPair> BoundsSweep::findPairs() {
    std::vector<IndexPair>& out = pairs_;
    const float* lowX = lowX_.data();
    const float* lowZ = lowZ_.data();
    const float* highX = highX_.data();
    const float* highZ = highZ_.data();
    const std::uint32_t* trigger = trigger_.data();
    std::size_t found = 0;
    std::size_t room = out.size();
    IndexPair* pairs = out.data();
    for (std::size_t i = 0; i < count_; ++i) {
        // Room for a pair with every box after i and a block's filler: the scan writes without asking.
        if (room < found + count_ + kLanes) {
            out.resize(2 * (found + count_ + kLanes));
            room = out.size();
            pairs = out.data();
        }
#if defined(__SSE2__)
        found = trigger[i] != 0 ? pairsOf<true>(i, lowX, lowZ, highX, highZ, trigger, pairs, found)
                                : pairsOf<false>(i, lowX, lowZ, highX, highZ, trigger, pairs, found);
#else
        for (std::size_t j = i + 1; lowX[j] <= highX[i]; ++j) {
            if ((lowX[i] <= highX[j]) & (lowZ[i] <= highZ[j]) & (lowZ[j] <= highZ[i]) &
                ((trigger[i] | trigger[j]) != 0)) {
                pairs[found++] = IndexPair{static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)};
            }
        }
#endif
    }
    return {out.data(), found};
}

void BoundsSweep::findOverlapping(float lowX, float lowZ, float highX, float highZ, bool trigger, std::size_t from,
                                  std::vector<std::uint32_t>& out) const {
    out.clear();
#if defined(__SSE2__)
    const __m128 left = _mm_set1_ps(lowX);
    const __m128 right = _mm_set1_ps(highX);
    const __m128 bottom = _mm_set1_ps(lowZ);
    const __m128 top = _mm_set1_ps(highZ);
    const __m128 ownTrigger = _mm_castsi128_ps(_mm_set1_epi32(trigger ? -1 : 0));
    for (std::size_t j = from; j < count_; j += kLanes) {
        const __m128 boxLowX = _mm_loadu_ps(lowX_.data() + j);
        // The lanes before the first box that starts right of the query or lies past the end.
        int stops = _mm_movemask_ps(_mm_cmpgt_ps(boxLowX, right));
        if (count_ - j < kLanes) stops |= (1 << kLanes) - (1 << (count_ - j));
        const int reached = (stops - 1) & ~stops & ((1 << kLanes) - 1);
        const __m128 alongX =
            _mm_and_ps(_mm_cmple_ps(left, _mm_loadu_ps(highX_.data() + j)), _mm_cmple_ps(boxLowX, right));
        const __m128 alongZ = _mm_and_ps(_mm_cmple_ps(bottom, _mm_loadu_ps(highZ_.data() + j)),
                                         _mm_cmple_ps(_mm_loadu_ps(lowZ_.data() + j), top));
        const __m128 anyTrigger = _mm_or_ps(
            ownTrigger, _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(trigger_.data() + j))));
        for (int kept = _mm_movemask_ps(_mm_and_ps(_mm_and_ps(alongX, alongZ), anyTrigger)) & reached; kept != 0;
             kept &= kept - 1) {
            out.push_back(static_cast<std::uint32_t>(j + static_cast<std::size_t>(__builtin_ctz(kept))));
        }
        if (reached != (1 << kLanes) - 1) break;
    }
#else
    for (std::size_t j = from; j < count_; ++j) {
        if (lowX_[j] > highX) break;
        if ((lowX <= highX_[j]) & (lowX_[j] <= highX) & (lowZ <= highZ_[j]) & (lowZ_[j] <= highZ) &
            (trigger || trigger_[j] != 0)) {
            out.push_back(static_cast<std::uint32_t>(j));
        }
    }
#endif
}

}  // namespace engine
