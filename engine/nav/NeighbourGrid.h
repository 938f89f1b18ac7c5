#pragma once
// The crowd's neighbour search: which agents' boxes touch the cells a query box covers, in the
// exact order (and with the exact cut-offs) of Detour's dtProximityGrid, whose answers the crowd's
// steering has always been built on, but without its hashing, bucket chains and id lists.
//
// Each step the crowd adds every agent once (each id at most once between clears), a square box
// around its position, then queries squares around positions. An added box is recorded in every
// grid cell it covers, at most `capacity` cell entries per step in all (later ones are dropped).
// A query walks the cells of its box row by row (z, then x), each cell's agents latest-added
// first, and yields each id once, with the position it was added at, stopping at `maxIds`.
//
// The cells in use are laid out densely between the smallest and largest cell touched, each with
// the chain of its entries; a crowd spread absurdly far apart (more than kMaxDenseCells cells) is
// handed to dtProximityGrid itself. An id is yielded at its box's first cell within the query's
// cells (the first in row order of the rectangle both cover), so no list of those already yielded
// is kept: a box cut short by the capacity keeps a row-order prefix of its cells, which holds that
// cell or none of the query's cells at all. Each entry carries its agent's position, so that the
// crowd's distance test reads nothing else.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class dtProximityGrid;

namespace engine {

class NeighbourGrid {
public:
    NeighbourGrid();
    ~NeighbourGrid();
    NeighbourGrid(const NeighbourGrid&) = delete;
    NeighbourGrid& operator=(const NeighbourGrid&) = delete;

    static constexpr int kMaxDenseCells = 1 << 16;

    // Ids added later must be below maxId.
    bool init(int capacity, float cellSize, int maxId);
    void clear();
    // The box from (x - half, z - half) to (x + half, z + half).
    void add(unsigned short id, float x, float z, float half);

    // Calls found(id, x, z) for each id the query box from (x - half, z - half) to
    // (x + half, z + half) yields, in order, with the position it was added at; the number of them.
    template <class Found>
    int forEachFound(float x, float z, float half, int maxIds, Found&& found) const;
    int query(float x, float z, float half, unsigned short* ids, int maxIds) const {
        int n = 0;
        return forEachFound(x, z, half, maxIds, [&](unsigned short id, float, float) { ids[n++] = id; });
    }

private:
    struct Box {
        int x0, z0, x1, z1;  // the cells covered
        float x, z, half;
        unsigned short id;
    };
    static constexpr unsigned char kCoversLeft = 1;  // the box covers the cell before in its row too
    static constexpr unsigned char kCoversUp = 2;    // and the cell before in its column
    struct Entry {
        float x, z;
        unsigned short id;
        unsigned char covers;
        int next;  // the cell's next entry, -1 at the end
    };
    struct Cells {
        int x0, z0, x1, z1;
    };

    // The cells of the box from (x - half, z - half) to (x + half, z + half): the floors of its
    // bounds over the cell size, and for a bound beyond an int's reach (or not a number) the
    // smallest int, as the processor's conversion gives it.
    Cells cellsOf(float x, float z, float half) const;
    static int floorToInt(float v);
    // dtProximityGrid keeps cell coordinates as shorts: a cell beyond them is never found again.
    static bool fitsShort(int v) {
        return v >= std::numeric_limits<short>::min() && v <= std::numeric_limits<short>::max();
    }
    void layOut() const;
    bool layOutDense() const;
    void layOutSparse() const;
    int querySparse(float x, float z, float half, unsigned short* ids, int maxIds) const;

    float cellSize_ = 0.0f;
    float invCellSize_ = 0.0f;
    int capacity_ = 0;
    int maxId_ = 0;
    std::vector<Box> boxes_;     // this step's boxes, in the order added
    std::vector<float> points_;  // x and z of each id added
    // The cells the boxes added cover from the smallest to the largest (left out: boxes covering
    // none); false once a box lies beyond the shorts.
    Cells used_{};
    bool usedFitShorts_ = true;

    // Built from boxes_ at the first query after an add.
    mutable bool laidOut_ = true;
    mutable bool dense_ = true;
    mutable int minX_ = 0, minZ_ = 0, maxX_ = -1, maxZ_ = -1;  // the cells in use
    mutable int width_ = 0;
    mutable std::vector<int> heads_;  // per cell: its latest entry, -1 for none
    mutable std::vector<Entry> entries_;
    mutable std::vector<unsigned short> sparseIds_;
    mutable std::unique_ptr<dtProximityGrid, void (*)(dtProximityGrid*)> sparse_;
};

inline int NeighbourGrid::floorToInt(float v) {
    if (!(std::fabs(v) < 2147483648.0f)) return std::numeric_limits<int>::min();
    const int truncated = static_cast<int>(v);
    return truncated - (v < static_cast<float>(truncated) ? 1 : 0);
}

inline NeighbourGrid::Cells NeighbourGrid::cellsOf(float x, float z, float half) const {
#if defined(__SSE2__)
    // The four bounds at once, each rounded as alone; the floors from truncation, one less where
    // that rounded up.
    const __m128 bounds = _mm_add_ps(_mm_set_ps(z, x, z, x), _mm_set_ps(half, half, -half, -half));
    const __m128 scaled = _mm_mul_ps(bounds, _mm_set1_ps(invCellSize_));
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), scaled);
    if (_mm_movemask_ps(_mm_cmplt_ps(magnitude, _mm_set1_ps(2147483648.0f))) == 0xf) {
        const __m128i truncated = _mm_cvttps_epi32(scaled);
        const __m128i roundedUp = _mm_castps_si128(_mm_cmplt_ps(scaled, _mm_cvtepi32_ps(truncated)));
        Cells cells;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&cells), _mm_add_epi32(truncated, roundedUp));
        return cells;
    }
#endif
    return Cells{floorToInt((x - half) * invCellSize_), floorToInt((z - half) * invCellSize_),
                 floorToInt((x + half) * invCellSize_), floorToInt((z + half) * invCellSize_)};
}

inline void NeighbourGrid::add(unsigned short id, float x, float z, float half) {
    const Cells cells = cellsOf(x, z, half);
    boxes_.push_back(Box{cells.x0, cells.z0, cells.x1, cells.z1, x, z, half, id});
    points_[2u * id] = x;
    points_[2u * id + 1u] = z;
    laidOut_ = false;
    if (!fitsShort(cells.x0) || !fitsShort(cells.z0) || !fitsShort(cells.x1) || !fitsShort(cells.z1)) {
        usedFitShorts_ = false;
    } else if (cells.x0 <= cells.x1 && cells.z0 <= cells.z1) {
        used_.x0 = std::min(used_.x0, cells.x0);
        used_.z0 = std::min(used_.z0, cells.z0);
        used_.x1 = std::max(used_.x1, cells.x1);
        used_.z1 = std::max(used_.z1, cells.z1);
    }
}

template <class Found>
int NeighbourGrid::forEachFound(float x, float z, float half, int maxIds, Found&& found) const {
    if (!laidOut_) layOut();
    if (!dense_) {
        const int n = querySparse(x, z, half, sparseIds_.data(), std::min(maxIds, maxId_));
        for (int i = 0; i < n; ++i) {
            const unsigned short id = sparseIds_[static_cast<std::size_t>(i)];
            found(id, points_[2u * id], points_[2u * id + 1u]);
        }
        return n;
    }
    const Cells q = cellsOf(x, z, half);
    const int x0 = std::max(q.x0, minX_), x1 = std::min(q.x1, maxX_);
    const int z0 = std::max(q.z0, minZ_), z1 = std::min(q.z1, maxZ_);
    const int* heads = heads_.data();
    const Entry* entries = entries_.data();
    int n = 0;
    for (int cz = z0; cz <= z1; ++cz) {
        const int row = (cz - minZ_) * width_ - minX_;
        const unsigned char rowRepeats = cz > q.z0 ? kCoversUp : 0;
        for (int cx = x0; cx <= x1; ++cx) {
            // An entry whose box covers an earlier cell of the query was found there.
            const unsigned char repeats = rowRepeats | (cx > q.x0 ? kCoversLeft : 0);
            for (int k = heads[row + cx]; k >= 0;) {
                const Entry& entry = entries[k];
                k = entry.next;
                if (entry.covers & repeats) continue;
                if (n >= maxIds) return n;
                ++n;
                found(entry.id, entry.x, entry.z);
            }
        }
    }
    return n;
}

}  // namespace engine
