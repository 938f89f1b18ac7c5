/*
 * Pushes overlapping agents apart on the ground, with a vector and a scalar form of the same
 * arithmetic. reserve sizes the storage and must come first; after a clear, agents and their
 * neighbours are added, with openGroup handing out a run of consecutive rows to a new group.
 * resolve then runs rounds of two passes: pushRound reads the positions and leaves its result in
 * the group's dispX and dispZ, and a second pass moves the agents. The two forms must stay in
 * step, operation for operation.
 */
#include "engine/nav/CollisionRounds.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// Share of half the overlap that one round takes away: with radii summing to 1.0 and a distance of
// 0.6, the overlap is 0.4 and this push moves the agent 0.4 * 0.5 * 0.7 = 0.14.
constexpr float kResolveFactor = 0.7f;
constexpr float kSameSpot = 0.0001f;  // nearer than this, two agents part sideways
constexpr float kSameSpotPush = 0.01f;

}  // namespace

// For 128 agents this gives 32 + 6 + 1 = 39 groups and 234 rows. openGroup does not grow rows_, so
// no more than maxAgents may be added between two clears.
void CollisionRounds::reserve(int maxAgents) {
    // Full groups, and one not full per number of neighbours.
    const std::size_t groups = static_cast<std::size_t>(maxAgents) / kLanes + kMaxNeighbours + 1;
    groups_.reserve(groups);
    rows_.assign(groups * kMaxNeighbours, Row{});
    clear();
}

void CollisionRounds::clear() {
    groups_.clear();
    usedRows_ = 0;
    // The array starts out as zeros, which addAgent would take for group 0, so this has to run
    // before the first agent is added.
    std::fill(std::begin(open_), std::end(open_), -1);
}

int CollisionRounds::openGroup(int neighbours) {
    Group group{};
    group.rows = neighbours;
    group.firstRow = usedRows_;
    usedRows_ += neighbours;
    // Rows are used again after a clear, and a group may stay partly filled. Wiping taken is
    // enough to cancel old neighbours, but the vector form still reads the position at a lane's
    // old slot.
    for (int r = group.firstRow; r < usedRows_; ++r) {
        std::fill(std::begin(rows_[static_cast<std::size_t>(r)].taken),
                  std::end(rows_[static_cast<std::size_t>(r)].taken), 0);
    }
    groups_.push_back(group);
    return static_cast<int>(groups_.size()) - 1;
}

#if defined(__SSE2__)

namespace {

// The x and z of four slots' positions.
inline __m128 gather(const float* pos, const int* slot, __m128& z) {
    const __m128 zero = _mm_setzero_ps();
    const __m128 a = _mm_loadl_pi(zero, reinterpret_cast<const __m64*>(pos + 2 * slot[0]));
    const __m128 b = _mm_loadl_pi(zero, reinterpret_cast<const __m64*>(pos + 2 * slot[1]));
    const __m128 c = _mm_loadl_pi(zero, reinterpret_cast<const __m64*>(pos + 2 * slot[2]));
    const __m128 d = _mm_loadl_pi(zero, reinterpret_cast<const __m64*>(pos + 2 * slot[3]));
    const __m128 ab = _mm_unpacklo_ps(a, b);  // xa xb za zb
    const __m128 cd = _mm_unpacklo_ps(c, d);
    // The high halves hold the z values: za zb from ab, then zc zd from cd. The low halves give
    // the four x values the same way.
    z = _mm_movehl_ps(cd, ab);
    return _mm_movelh_ps(ab, cd);
}

// Works bit by bit, so a mask lane must be all ones or all zeros, as the comparisons produce.
inline __m128 select(__m128 mask, __m128 yes, __m128 no) {
    return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}

}  // namespace

void CollisionRounds::pushRound(const float* pos, const Group& group, const Row* rows) const {
    const __m128 one = _mm_set1_ps(1.0f);
    __m128 z;
    const __m128 x = gather(pos, group.slot, z);
    __m128 dispX = _mm_setzero_ps();
    __m128 dispZ = _mm_setzero_ps();
    __m128 w = _mm_setzero_ps();
    for (const Row* row = rows; row != rows + group.rows; ++row) {
        __m128 otherZ;
        const __m128 otherX = gather(pos, row->slot, otherZ);
        __m128 diffX = _mm_sub_ps(x, otherX);
        __m128 diffZ = _mm_sub_ps(z, otherZ);
        // The squared length of (diffX, 0, diffZ); a neighbour counts unless farther than both radii.
        __m128 dist = _mm_add_ps(_mm_mul_ps(diffX, diffX), _mm_mul_ps(diffZ, diffZ));
        const __m128 taken = _mm_and_ps(_mm_cmpngt_ps(dist, _mm_load_ps(row->radiiSquared)),
                                        _mm_castsi128_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(row->taken))));
        const int takenBits = _mm_movemask_ps(taken);
        if (takenBits == 0) continue;
        dist = _mm_sqrt_ps(dist);
        __m128 pen = _mm_sub_ps(_mm_load_ps(row->radii), dist);
        // A distance of zero makes this infinite or NaN; the same-spot values replace it below,
        // and lanes not taken are masked out.
        pen = _mm_mul_ps(_mm_mul_ps(_mm_div_ps(one, dist), _mm_mul_ps(pen, _mm_set1_ps(0.5f))),
                         _mm_set1_ps(kResolveFactor));
        const __m128 same = _mm_cmplt_ps(dist, _mm_set1_ps(kSameSpot));
        if ((_mm_movemask_ps(same) & takenBits) != 0) {
            diffX = select(same, _mm_load_ps(row->nearX), diffX);
            diffZ = select(same, _mm_load_ps(row->nearZ), diffZ);
            pen = select(same, _mm_set1_ps(kSameSpotPush), pen);
        }
        // Lanes left out add zero, which leaves a sum that started at zero as it is.
        dispX = _mm_add_ps(dispX, _mm_and_ps(taken, _mm_mul_ps(diffX, pen)));
        dispZ = _mm_add_ps(dispZ, _mm_and_ps(taken, _mm_mul_ps(diffZ, pen)));
        w = _mm_add_ps(w, _mm_and_ps(taken, one));
    }
    // w counts the pushes, so the sum becomes their average. A lane without pushes has 1 / 0 as
    // its scale, and the selection keeps its plain zero instead of a NaN.
    const __m128 weighed = _mm_cmpgt_ps(w, _mm_set1_ps(0.0001f));
    const __m128 scale = _mm_div_ps(one, w);
    _mm_store_ps(group.dispX, select(weighed, _mm_mul_ps(dispX, scale), dispX));
    _mm_store_ps(group.dispZ, select(weighed, _mm_mul_ps(dispZ, scale), dispZ));
}

#else

void CollisionRounds::pushRound(const float* pos, const Group& group, const Row* rows) const {
    for (int lane = 0; lane < group.agents; ++lane) {
        const float x = pos[2 * group.slot[lane]];
        const float z = pos[2 * group.slot[lane] + 1];
        float dispX = 0.0f;
        float dispZ = 0.0f;
        float w = 0.0f;
        for (const Row* row = rows; row != rows + group.rows; ++row) {
            if (!row->taken[lane]) continue;
            float diffX = x - pos[2 * row->slot[lane]];
            float diffZ = z - pos[2 * row->slot[lane] + 1];
            float dist = diffX * diffX + diffZ * diffZ;
            if (dist > row->radiiSquared[lane]) continue;
            dist = std::sqrt(dist);
            float pen = row->radii[lane] - dist;
            // The near vector is the desired velocity turned sideways, so a speed of 3 gives a
            // push of 0.03, and an agent that wants to stand still gets none.
            if (dist < kSameSpot) {
                diffX = row->nearX[lane];
                diffZ = row->nearZ[lane];
                pen = kSameSpotPush;
            } else {
                pen = (1.0f / dist) * (pen * 0.5f) * kResolveFactor;
            }
            dispX = dispX + diffX * pen;
            dispZ = dispZ + diffZ * pen;
            w += 1.0f;
        }
        if (w > 0.0001f) {
            const float scale = 1.0f / w;
            dispX = dispX * scale;
            dispZ = dispZ * scale;
        }
        group.dispX[lane] = dispX;
        group.dispZ[lane] = dispZ;
    }
}

#endif

void CollisionRounds::resolve(float* pos, int rounds) const {
    for (int round = 0; round < rounds; ++round) {
        for (const Group& group : groups_) {
            if (group.rows > 0) pushRound(pos, group, &rows_[static_cast<std::size_t>(group.firstRow)]);
        }
        // Moving starts after the last group has been pushed; otherwise later groups would see
        // positions already changed in this round, and the result would depend on the group order.
        for (const Group& group : groups_) {
            for (int lane = 0; lane < group.agents; ++lane) {
                float* at = pos + 2 * group.slot[lane];
                at[0] = at[0] + group.dispX[lane];
                at[1] = at[1] + group.dispZ[lane];
            }
        }
    }
}

}  // namespace engine
