#pragma once
// The crowd's neighbour search: which agents' boxes touch the cells a query box covers, in the
// exact order (and with the exact cut-offs) of Detour's dtProximityGrid, whose answers the crowd's
// steering has always been built on, but without its hashing, bucket chains and id lists.
//
// Each step the crowd adds every agent once (each id at most once between clears), a square box
// around its position, then queries squares around positions. An added box is recorded in every
// grid cell it covers, at most `capacity` cell entries per step in all (later ones are dropped).
// A query walks the cells of its box row by row (z, then x), each cell's agents latest-added
// first, and yields each id once, stopping at `maxIds`; of those it hands on the ones within a
// range of its centre at the position they were added at.
//
// The cells in use are laid out densely between the smallest and largest cell touched, their
// entries side by side in cell order (a counting pass, then each entry put in place), so that a
// query reads each row of its box as one run of entries, four at a time, empty cells costing
// nothing; a crowd spread absurdly far apart (more than kMaxDenseCells cells) is handed to
// dtProximityGrid itself. An id is yielded at its box's first cell within the query's cells (the
// first in row order of the rectangle both cover), so no list of those already yielded is kept: a
// box cut short by the capacity keeps a row-order prefix of its cells, which holds that cell or
// none of the query's cells at all. Each entry carries its agent's position, so that the distance
// test reads nothing else.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <span>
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

    // Calls near(id, distanceSquared) for each id the query box from (x - half, z - half) to
    // (x + half, z + half) yields, in order, whose distance squared from (x, z) on the ground,
    // dx * dx + dz * dz with dx = x less the x it was added at, is not above rangeSquared; the
    // number of ids the box yields, near or not.
    template <class Near>
    int forEachNear(float x, float z, float half, float rangeSquared, int maxIds, Near&& near) const;
    int query(float x, float z, float half, unsigned short* ids, int maxIds) const {
        int n = 0;
        return forEachNear(x, z, half, std::numeric_limits<float>::infinity(), maxIds,
                           [&](unsigned short id, float) { ids[n++] = id; });
    }

private:
    struct Box {
        int x0, z0, x1, z1;  // the cells covered
        float x, z, half;
        unsigned short id;
    };
    static constexpr int kCoversLeft = 1;  // the box covers the cell before in its row too
    static constexpr int kCoversUp = 2;    // and the cell before in its column
    static constexpr int kLanes = 4;       // entries a query reads at once
    // The bits set in each lane mask (a table: the processor's own count may be missing).
    static constexpr unsigned char kBitCount[1 << kLanes] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
    struct Cells {
        int x0, z0, x1, z1;
    };

    // The cells of the box from (x - half, z - half) to (x + half, z + half): the floors of its
    // bounds over the cell size, and for a bound beyond an int's reach (or not a number) the
    // smallest int, as the processor's conversion gives it.
    Cells cellsOf(float x, float z, float half) const;
    Cells cellsOfAnyBounds(float x, float z, float half) const;  // cellsOf, one bound at a time
    static int floorToInt(float v);
    // dtProximityGrid keeps cell coordinates as shorts: a cell beyond them is never found again.
    static bool fitsShort(int v) {
        return v >= std::numeric_limits<short>::min() && v <= std::numeric_limits<short>::max();
    }
    std::span<const Box> boxes() const { return {boxes_.data(), static_cast<std::size_t>(boxCount_)}; }
    void layOut() const;
    // Calls entry(box, z, x) for each cell entry the capacity lets in, in the order added.
    template <class Entry>
    void forEachEntry(Entry&& entry) const;
    bool layOutDense() const;
    void layOutSparse() const;
    int querySparse(float x, float z, float half, unsigned short* ids, int maxIds) const;

    float cellSize_ = 0.0f;
    float invCellSize_ = 0.0f;
    int capacity_ = 0;
    int maxId_ = 0;
    std::vector<Box> boxes_;  // room for an id's each; this step's boxes, in the order added, first
    int boxCount_ = 0;
    std::vector<float> points_;  // x and z of each id added
    // Per bound, the least and the greatest of the boxes covering cells; whether the boxes
    // covering none fit the shorts; the cells of the boxes, all told.
    Cells lowest_{}, highest_{};
    bool emptyFitShorts_ = true;
    long long usedCellEntries_ = 0;

    // Built from boxes_ at the first query after an add.
    mutable bool laidOut_ = true;
    mutable bool dense_ = true;
    mutable int minX_ = 0, minZ_ = 0, maxX_ = -1, maxZ_ = -1;  // the cells in use
    mutable int width_ = 0;
    // Per cell its first entry, and after the last cell the end of the entries: cell c holds the
    // entries from cellStart_[c] up to cellStart_[c + 1], latest-added first.
    mutable std::vector<int> cellStart_;
    // The entries, a field per array, each with room for the capacity and a read of kLanes beyond.
    mutable std::vector<float> entryX_, entryZ_;  // the position the box was added at
    mutable std::vector<int> entryCovers_;        // kCoversLeft, kCoversUp
    mutable std::vector<unsigned short> entryId_;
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
    return cellsOfAnyBounds(x, z, half);
}

inline void NeighbourGrid::add(unsigned short id, float x, float z, float half) {
    const Cells cells = cellsOf(x, z, half);
    boxes_[static_cast<std::size_t>(boxCount_++)] = Box{cells.x0, cells.z0, cells.x1, cells.z1, x, z, half, id};
    points_[2u * id] = x;
    points_[2u * id + 1u] = z;
    laidOut_ = false;
    if (cells.x0 > cells.x1 || cells.z0 > cells.z1) {
        emptyFitShorts_ =
            emptyFitShorts_ && fitsShort(cells.x0) && fitsShort(cells.z0) && fitsShort(cells.x1) && fitsShort(cells.z1);
        return;
    }
    usedCellEntries_ += static_cast<long long>(cells.x1 - cells.x0 + 1) * (cells.z1 - cells.z0 + 1);
#if defined(__SSE2__)
    const __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&cells));
    const __m128i lowest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&lowest_));
    const __m128i highest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&highest_));
    const __m128i below = _mm_cmplt_epi32(at, lowest);
    const __m128i above = _mm_cmpgt_epi32(at, highest);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&lowest_),
                     _mm_or_si128(_mm_and_si128(below, at), _mm_andnot_si128(below, lowest)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&highest_),
                     _mm_or_si128(_mm_and_si128(above, at), _mm_andnot_si128(above, highest)));
#else
    lowest_ = Cells{std::min(lowest_.x0, cells.x0), std::min(lowest_.z0, cells.z0), std::min(lowest_.x1, cells.x1),
                    std::min(lowest_.z1, cells.z1)};
    highest_ = Cells{std::max(highest_.x0, cells.x0), std::max(highest_.z0, cells.z0), std::max(highest_.x1, cells.x1),
                     std::max(highest_.z1, cells.z1)};
#endif
}

template <class Near>
int NeighbourGrid::forEachNear(float x, float z, float half, float rangeSquared, int maxIds, Near&& near) const {
    if (!laidOut_) layOut();
    if (!dense_) {
        const int n = querySparse(x, z, half, sparseIds_.data(), std::min(maxIds, maxId_));
        for (int i = 0; i < n; ++i) {
            const unsigned short id = sparseIds_[static_cast<std::size_t>(i)];
            const float dx = x - points_[2u * id];
            const float dz = z - points_[2u * id + 1u];
            const float distanceSquared = dx * dx + dz * dz;
            if (!(distanceSquared > rangeSquared)) near(id, distanceSquared);
        }
        return n;
    }
    const Cells q = cellsOf(x, z, half);
    const int x0 = std::max(q.x0, minX_), x1 = std::min(q.x1, maxX_);
    const int z0 = std::max(q.z0, minZ_), z1 = std::min(q.z1, maxZ_);
    if (x0 > x1) return 0;
    const int* cellStart = cellStart_.data();
    const float* entryX = entryX_.data();
    const float* entryZ = entryZ_.data();
    const int* entryCovers = entryCovers_.data();
    const unsigned short* entryId = entryId_.data();
    int n = 0;
    for (int cz = z0; cz <= z1; ++cz) {
        const int* row = cellStart + (cz - minZ_) * width_ - minX_;
        // An entry whose box covers an earlier cell of the query was found there: in the row's
        // first cell those covering the row above, in the others also those covering the cell
        // before.
        const int rowRepeats = cz > q.z0 ? kCoversUp : 0;
        const int firstRepeats = rowRepeats | (x0 > q.x0 ? kCoversLeft : 0);
        const int laterRepeats = rowRepeats | kCoversLeft;
        const int firstEnd = row[x0 + 1];
        const int end = row[x1 + 1];
#if defined(__SSE2__)
        const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
        for (int k = row[x0]; k < end; k += kLanes) {
            const __m128i at = _mm_add_epi32(_mm_set1_epi32(k), lanes);
            const __m128i inFirst = _mm_cmplt_epi32(at, _mm_set1_epi32(firstEnd));
            const __m128i repeats = _mm_or_si128(_mm_and_si128(inFirst, _mm_set1_epi32(firstRepeats)),
                                                 _mm_andnot_si128(inFirst, _mm_set1_epi32(laterRepeats)));
            const __m128i covers = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entryCovers + k));
            const __m128i fresh = _mm_and_si128(_mm_cmpeq_epi32(_mm_and_si128(covers, repeats), _mm_setzero_si128()),
                                                _mm_cmplt_epi32(at, _mm_set1_epi32(end)));
            unsigned freshBits = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(fresh)));
            const int freshCount = kBitCount[freshBits];
            const bool full = n + freshCount >= maxIds;
            if (full) {  // only the first ones the limit lets in
                unsigned kept = 0;
                for (int left = maxIds - n; left > 0 && freshBits != 0; --left, freshBits &= freshBits - 1) {
                    kept |= freshBits & (0u - freshBits);
                }
                freshBits = kept;
            }
            const __m128 dx = _mm_sub_ps(_mm_set1_ps(x), _mm_loadu_ps(entryX + k));
            const __m128 dz = _mm_sub_ps(_mm_set1_ps(z), _mm_loadu_ps(entryZ + k));
            const __m128 distanceSquared = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz));
            unsigned nearBits =
                freshBits &
                static_cast<unsigned>(_mm_movemask_ps(_mm_cmpngt_ps(distanceSquared, _mm_set1_ps(rangeSquared))));
            if (nearBits != 0) {
                alignas(16) float distances[kLanes];
                _mm_store_ps(distances, distanceSquared);
                for (; nearBits != 0; nearBits &= nearBits - 1) {
                    const int lane = __builtin_ctz(nearBits);
                    near(entryId[k + lane], distances[lane]);
                }
            }
            if (full) return std::max(n, std::min(maxIds, n + freshCount));
            n += freshCount;
        }
#else
        for (int k = row[x0]; k < end; ++k) {
            if (entryCovers[k] & (k < firstEnd ? firstRepeats : laterRepeats)) continue;
            if (n >= maxIds) return n;
            ++n;
            const float dx = x - entryX[k];
            const float dz = z - entryZ[k];
            const float distanceSquared = dx * dx + dz * dz;
            if (!(distanceSquared > rangeSquared)) near(entryId[k], distanceSquared);
        }
#endif
    }
    return n;
}

}  // namespace engine
