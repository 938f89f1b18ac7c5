#include "engine/nav/NeighbourGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <recastnavigation/DetourProximityGrid.h>

namespace engine {

namespace {

void freeProximityGrid(dtProximityGrid* grid) { dtFreeProximityGrid(grid); }

// dtProximityGrid keeps cell coordinates as shorts: a cell beyond them is never found again.
bool fitsShort(int v) { return v >= std::numeric_limits<short>::min() && v <= std::numeric_limits<short>::max(); }

}  // namespace

NeighbourGrid::NeighbourGrid() : sparse_(nullptr, freeProximityGrid) {}
NeighbourGrid::~NeighbourGrid() = default;

bool NeighbourGrid::init(int capacity, float cellSize, int maxId) {
    if (capacity <= 0 || !(cellSize > 0.0f) || maxId <= 0) return false;
    capacity_ = capacity;
    cellSize_ = cellSize;
    invCellSize_ = 1.0f / cellSize;
    seen_.assign(static_cast<std::size_t>(maxId), 0u);
    stamp_ = 0;
    sparse_.reset();
    clear();
    return true;
}

void NeighbourGrid::clear() {
    boxes_.clear();
    laidOut_ = false;
}

void NeighbourGrid::add(unsigned short id, float minX, float minZ, float maxX, float maxZ) {
    boxes_.push_back(Box{id, minX, minZ, maxX, maxZ, cellOf(minX), cellOf(minZ), cellOf(maxX), cellOf(maxZ)});
    laidOut_ = false;
}

int NeighbourGrid::cellOf(float v) const { return static_cast<int>(std::floor(v * invCellSize_)); }

void NeighbourGrid::layOut() const {
    laidOut_ = true;
    dense_ = layOutDense();
    if (!dense_) layOutSparse();
}

bool NeighbourGrid::layOutDense() const {
    minX_ = minZ_ = std::numeric_limits<int>::max();
    maxX_ = maxZ_ = std::numeric_limits<int>::min();
    for (const Box& box : boxes_) {
        const int x0 = box.x0, z0 = box.z0, x1 = box.x1, z1 = box.z1;
        if (!fitsShort(x0) || !fitsShort(z0) || !fitsShort(x1) || !fitsShort(z1)) return false;
        if (x0 > x1 || z0 > z1) continue;  // covers no cell
        minX_ = std::min(minX_, x0);
        minZ_ = std::min(minZ_, z0);
        maxX_ = std::max(maxX_, x1);
        maxZ_ = std::max(maxZ_, z1);
    }
    cellStart_.clear();
    cellIds_.clear();
    if (minX_ > maxX_) {  // nothing to find
        maxX_ = minX_ - 1;
        width_ = 0;
        return true;
    }
    const std::int64_t width = static_cast<std::int64_t>(maxX_) - minX_ + 1;
    const std::int64_t cells = width * (static_cast<std::int64_t>(maxZ_) - minZ_ + 1);
    if (cells > kMaxDenseCells) return false;
    width_ = static_cast<int>(width);

    // The cell entries the capacity lets in, in the order added; then each cell is filled from its
    // end, so that it lists its agents latest-added first.
    placed_.clear();
    cellStart_.assign(static_cast<std::size_t>(cells) + 1, 0);
    for (const Box& box : boxes_) {
        for (int z = box.z0; z <= box.z1; ++z) {
            const int row = (z - minZ_) * width_ - minX_;
            for (int x = box.x0; x <= box.x1 && static_cast<int>(placed_.size()) < capacity_; ++x) {
                const int cell = row + x;
                placed_.push_back(Placed{cell, box.id});
                ++cellStart_[static_cast<std::size_t>(cell) + 1];
            }
        }
    }
    for (std::size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
    cellIds_.resize(placed_.size());
    fill_.assign(cellStart_.begin() + 1, cellStart_.end());
    for (const Placed& entry : placed_) {
        cellIds_[static_cast<std::size_t>(--fill_[static_cast<std::size_t>(entry.cell)])] = entry.id;
    }
    return true;
}

void NeighbourGrid::layOutSparse() const {
    if (!sparse_) {
        sparse_.reset(dtAllocProximityGrid());
        if (!sparse_ || !sparse_->init(capacity_, cellSize_)) {
            sparse_.reset();
            return;
        }
    }
    sparse_->clear();
    for (const Box& box : boxes_) sparse_->addItem(box.id, box.minX, box.minZ, box.maxX, box.maxZ);
}

int NeighbourGrid::query(float minX, float minZ, float maxX, float maxZ, unsigned short* ids, int maxIds) const {
    if (!laidOut_) layOut();
    if (!dense_) return sparse_ ? sparse_->queryItems(minX, minZ, maxX, maxZ, ids, maxIds) : 0;
    const int x0 = std::max(cellOf(minX), minX_), x1 = std::min(cellOf(maxX), maxX_);
    const int z0 = std::max(cellOf(minZ), minZ_), z1 = std::min(cellOf(maxZ), maxZ_);
    if (++stamp_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0u);
        stamp_ = 1;
    }
    int n = 0;
    for (int z = z0; z <= z1; ++z) {
        const int row = (z - minZ_) * width_ - minX_;
        for (int x = x0; x <= x1; ++x) {
            const std::size_t cell = static_cast<std::size_t>(row + x);
            for (int k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
                const unsigned short id = cellIds_[static_cast<std::size_t>(k)];
                if (seen_[id] == stamp_) continue;
                if (n >= maxIds) return n;
                seen_[id] = stamp_;
                ids[n++] = id;
            }
        }
    }
    return n;
}

}  // namespace engine
