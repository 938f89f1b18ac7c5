#pragma once
// The crowd's neighbour search: which agents' boxes touch the cells a query box covers, in the
// exact order (and with the exact cut-offs) of Detour's dtProximityGrid, whose answers the crowd's
// steering has always been built on, but without its hashing and bucket chains.
//
// Each step the crowd adds every agent's box once (ids in order), then queries. An added box is
// recorded in every grid cell it covers, at most `capacity` cell entries per step in all (later
// ones are dropped). A query walks the cells of its box row by row (z, then x), each cell's agents
// latest-added first, and returns each id once, stopping at `maxIds`.
//
// The cells in use are laid out densely between the smallest and largest cell touched; a crowd
// spread absurdly far apart (more than kMaxDenseCells cells) is handed to dtProximityGrid itself.

#include <memory>
#include <vector>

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
    void add(unsigned short id, float minX, float minZ, float maxX, float maxZ);
    int query(float minX, float minZ, float maxX, float maxZ, unsigned short* ids, int maxIds) const;

private:
    struct Box {
        unsigned short id;
        float minX, minZ, maxX, maxZ;
        int x0, z0, x1, z1;  // the cells covered
    };

    int cellOf(float v) const;
    void layOut() const;
    bool layOutDense() const;
    void layOutSparse() const;

    float cellSize_ = 0.0f;
    float invCellSize_ = 0.0f;
    int capacity_ = 0;
    std::vector<Box> boxes_;  // this step's boxes, in the order added

    // Built from entries_ at the first query after an add.
    mutable bool laidOut_ = true;
    mutable bool dense_ = true;
    mutable int minX_ = 0, minZ_ = 0, maxX_ = -1, maxZ_ = -1;  // the cells in use
    mutable int width_ = 0;
    mutable std::vector<int> cellStart_;           // entries of cell c: cellIds_[cellStart_[c] .. cellStart_[c+1])
    mutable std::vector<unsigned short> cellIds_;  // per cell, latest added first
    struct Placed {
        int cell;
        unsigned short id;
    };
    mutable std::vector<Placed> placed_;  // scratch of the lay-out
    mutable std::vector<int> fill_;
    mutable std::vector<unsigned> seen_;  // query stamp of each id, to return it once
    mutable unsigned stamp_ = 0;
    mutable std::unique_ptr<dtProximityGrid, void (*)(dtProximityGrid*)> sparse_;
};

}  // namespace engine
