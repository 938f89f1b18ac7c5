/*
 * Sorts the agents' square bounds into grid cells, so that those near a point can be looked up by
 * cell. After init has sized the arrays, clear starts each new set of boxes and layOut arranges
 * them in one of two forms. The dense form is a flat array of entries grouped by cell, used when
 * the cell bounds fit shorts and span few enough cells; otherwise the boxes go to Detour's
 * dtProximityGrid, which querySparse reads.
 */
#include "engine/nav/NeighbourGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <recastnavigation/DetourProximityGrid.h>

namespace engine {

namespace {

void freeProximityGrid(dtProximityGrid* grid) { dtFreeProximityGrid(grid); }

}  // namespace

NeighbourGrid::NeighbourGrid() : sparse_(nullptr, freeProximityGrid) {}
NeighbourGrid::~NeighbourGrid() = default;

bool NeighbourGrid::init(int capacity, float cellSize, int maxId) {
    // Writing the cell size test as a negation also turns away NaN.
    if (capacity <= 0 || !(cellSize > 0.0f) || maxId <= 0) return false;
    capacity_ = capacity;
    cellSize_ = cellSize;
    invCellSize_ = 1.0f / cellSize;
    maxId_ = maxId;
    sparseIds_.assign(static_cast<std::size_t>(maxId), 0);
    points_.assign(2 * static_cast<std::size_t>(maxId), 0.0f);
    boxes_.assign(static_cast<std::size_t>(maxId), Box{});
    const std::size_t room = static_cast<std::size_t>(capacity) + kLanes;
    entryX_.assign(room, 0.0f);
    entryZ_.assign(room, 0.0f);
    entryCovers_.assign(room, 0);
    entryId_.assign(room, 0);
    // A sparse grid made earlier keeps the old capacity and cell size, so layOutSparse must make a
    // new one.
    sparse_.reset();
    clear();
    return true;
}

NeighbourGrid::Cells NeighbourGrid::cellsOfAnyBounds(float x, float z, float half) const {
    return Cells{floorToInt((x - half) * invCellSize_), floorToInt((z - half) * invCellSize_),
                 floorToInt((x + half) * invCellSize_), floorToInt((z + half) * invCellSize_)};
}

void NeighbourGrid::clear() {
    boxCount_ = 0;
    constexpr int most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
    lowest_ = Cells{most, most, most, most};
    highest_ = Cells{least, least, least, least};
    emptyFitShorts_ = true;
    usedCellEntries_ = 0;
    laidOut_ = false;
}

// Past the capacity the walk stops mid-box: with room for 5, two boxes of 4 cells yield 4 entries
// and 1. layOutDense walks twice and needs the same entries both times.
template <class Entry>
void NeighbourGrid::forEachEntry(Entry&& entry) const {
    if (usedCellEntries_ <= capacity_) {  // all of them
        for (const Box& box : boxes()) {
            for (int z = box.z0; z <= box.z1; ++z) {
                for (int x = box.x0; x <= box.x1; ++x) entry(box, z, x);
            }
        }
        return;
    }
    int left = capacity_;
    for (const Box& box : boxes()) {
        for (int z = box.z0; z <= box.z1; ++z) {
            for (int x = box.x0; x <= box.x1; ++x) {
                if (left-- == 0) return;
                entry(box, z, x);
            }
        }
    }
}

void NeighbourGrid::layOut() const {
    laidOut_ = true;
    dense_ = layOutDense();
    if (!dense_) layOutSparse();
}

bool NeighbourGrid::layOutDense() const {
    // Every bound of every box fits the shorts when the least and the greatest do.
    const bool fitShorts = emptyFitShorts_ && fitsShort(std::min({lowest_.x0, lowest_.z0, lowest_.x1, lowest_.z1})) &&
                           fitsShort(std::max({highest_.x0, highest_.z0, highest_.x1, highest_.z1}));
    if (!fitShorts) return false;
    const int minX = lowest_.x0, minZ = lowest_.z0, maxX = highest_.x1, maxZ = highest_.z1;
    minX_ = minX, minZ_ = minZ, maxX_ = maxX, maxZ_ = maxZ;
    if (minX > maxX) {  // nothing to find
        maxX_ = minX_ - 1;
        width_ = 0;
        return true;
    }
    // Two extents of 65536 cells multiply to 2^32, too much for an int.
    const std::int64_t width = static_cast<std::int64_t>(maxX) - minX + 1;
    const std::int64_t cells = width * (static_cast<std::int64_t>(maxZ) - minZ + 1);
    if (cells > kMaxDenseCells) return false;
    width_ = static_cast<int>(width);

    // The cell entries the capacity lets in, in the order added: counted per cell, then each put
    // in place from its cell's end backwards, so that a cell lists its agents latest-added first.
    cellStart_.assign(static_cast<std::size_t>(cells) + 1, 0);
    int* ends = cellStart_.data();
    int total = 0;
    forEachEntry([&](const Box&, int z, int x) {
        ++ends[(z - minZ) * width_ - minX + x];
        ++total;
    });
    // Counts 2, 0, 1 become ends 2, 2, 3; the filling below lowers them to the starts 0, 2, 2, and
    // total closes the last cell.
    for (int c = 1; c < static_cast<int>(cells); ++c) ends[c] += ends[c - 1];
    ends[cells] = total;
    forEachEntry([&](const Box& box, int z, int x) {
        const std::size_t k = static_cast<std::size_t>(--ends[(z - minZ) * width_ - minX + x]);
        entryX_[k] = box.x;
        entryZ_[k] = box.z;
        // The flags tell that the box also covers the previous cell in z or x, so only its first
        // cell has neither.
        entryCovers_[k] = (z > box.z0 ? kCoversUp : 0) | (x > box.x0 ? kCoversLeft : 0);
        entryId_[k] = box.id;
    });
    return true;
}

// If the grid can't be made, sparse_ stays null, querySparse finds nothing and the next sparse
// layout tries again.
void NeighbourGrid::layOutSparse() const {
    if (!sparse_) {
        sparse_.reset(dtAllocProximityGrid());
        if (!sparse_ || !sparse_->init(capacity_, cellSize_)) {
            sparse_.reset();
            return;
        }
    }
    sparse_->clear();
    for (const Box& box : boxes()) {
        sparse_->addItem(box.id, box.x - box.half, box.z - box.half, box.x + box.half, box.z + box.half);
    }
}

int NeighbourGrid::querySparse(float x, float z, float half, unsigned short* ids, int maxIds) const {
    return sparse_ ? sparse_->queryItems(x - half, z - half, x + half, z + half, ids, maxIds) : 0;
}

}  // namespace engine
