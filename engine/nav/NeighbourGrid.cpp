#include "engine/nav/NeighbourGrid.h"

#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <recastnavigation/DetourProximityGrid.h>

namespace engine {

namespace {

void freeProximityGrid(dtProximityGrid* grid) { dtFreeProximityGrid(grid); }

// dtProximityGrid keeps cell coordinates as shorts: a cell beyond them is never found again.
bool fitsShort(int v) { return v >= std::numeric_limits<short>::min() && v <= std::numeric_limits<short>::max(); }

int floorToInt(float v) {
    if (!(std::fabs(v) < 2147483648.0f)) return std::numeric_limits<int>::min();
    const int truncated = static_cast<int>(v);
    return truncated - (v < static_cast<float>(truncated) ? 1 : 0);
}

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
    laidOut_ = false;
}

NeighbourGrid::Cells NeighbourGrid::cellsOf(float x, float z, float half) const {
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

void NeighbourGrid::add(unsigned short id, float x, float z, float half) {
    const Cells cells = cellsOf(x, z, half);
    boxes_.push_back(Box{cells.x0, cells.z0, cells.x1, cells.z1, x, z, half, id});
    points_[2u * id] = x;
    points_[2u * id + 1u] = z;
    laidOut_ = false;
}

void NeighbourGrid::layOut() const {
    laidOut_ = true;
    dense_ = layOutDense();
    if (!dense_) layOutSparse();
}

bool NeighbourGrid::layOutDense() const {
    int minX = std::numeric_limits<int>::max(), minZ = std::numeric_limits<int>::max();
    int maxX = std::numeric_limits<int>::min(), maxZ = std::numeric_limits<int>::min();
    for (const Box& box : boxes_) {
        if (!fitsShort(box.x0) || !fitsShort(box.z0) || !fitsShort(box.x1) || !fitsShort(box.z1)) return false;
        if (box.x0 > box.x1 || box.z0 > box.z1) continue;  // covers no cell
        minX = std::min(minX, box.x0);
        minZ = std::min(minZ, box.z0);
        maxX = std::max(maxX, box.x1);
        maxZ = std::max(maxZ, box.z1);
    }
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
