#include "engine/nav/NeighbourGrid.h"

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
    if (capacity <= 0 || !(cellSize > 0.0f) || maxId <= 0) return false;
    capacity_ = capacity;
    cellSize_ = cellSize;
    invCellSize_ = 1.0f / cellSize;
    maxId_ = maxId;
    sparseIds_.assign(static_cast<std::size_t>(maxId), 0);
    points_.assign(2 * static_cast<std::size_t>(maxId), 0.0f);
    boxes_.reserve(static_cast<std::size_t>(maxId));
    entries_.reserve(static_cast<std::size_t>(capacity));
    sparse_.reset();
    clear();
    return true;
}

void NeighbourGrid::clear() {
    boxes_.clear();
    used_ = Cells{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), std::numeric_limits<int>::min(),
                  std::numeric_limits<int>::min()};
    usedFitShorts_ = true;
    laidOut_ = false;
}

void NeighbourGrid::layOut() const {
    laidOut_ = true;
    dense_ = layOutDense();
    if (!dense_) layOutSparse();
}

bool NeighbourGrid::layOutDense() const {
    if (!usedFitShorts_) return false;
    const int minX = used_.x0, minZ = used_.z0, maxX = used_.x1, maxZ = used_.z1;
    heads_.clear();
    entries_.clear();
    minX_ = minX, minZ_ = minZ, maxX_ = maxX, maxZ_ = maxZ;
    if (minX > maxX) {  // nothing to find
        maxX_ = minX_ - 1;
        width_ = 0;
        return true;
    }
    const std::int64_t width = static_cast<std::int64_t>(maxX) - minX + 1;
    const std::int64_t cells = width * (static_cast<std::int64_t>(maxZ) - minZ + 1);
    if (cells > kMaxDenseCells) return false;
    width_ = static_cast<int>(width);

    // The cell entries the capacity lets in, in the order added, each at the head of its cell's
    // chain, so that a cell lists its agents latest-added first.
    heads_.assign(static_cast<std::size_t>(cells), -1);
    int* heads = heads_.data();
    int count = 0;
    for (const Box& box : boxes_) {
        for (int z = box.z0; z <= box.z1; ++z) {
            const int row = (z - minZ) * width_ - minX;
            const unsigned char up = z > box.z0 ? kCoversUp : 0;
            for (int x = box.x0; x <= box.x1; ++x) {
                if (count >= capacity_) return true;
                int& head = heads[row + x];
                entries_.push_back(
                    Entry{box.x, box.z, box.id, static_cast<unsigned char>(up | (x > box.x0 ? kCoversLeft : 0)), head});
                head = count++;
            }
        }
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
    for (const Box& box : boxes_) {
        sparse_->addItem(box.id, box.x - box.half, box.z - box.half, box.x + box.half, box.z + box.half);
    }
}

int NeighbourGrid::querySparse(float x, float z, float half, unsigned short* ids, int maxIds) const {
    return sparse_ ? sparse_->queryItems(x - half, z - half, x + half, z + half, ids, maxIds) : 0;
}

}  // namespace engine
