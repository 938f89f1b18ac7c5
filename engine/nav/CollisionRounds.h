#pragma once
// The crowd's collision resolution: rounds in which every walking agent is pushed out of the
// neighbours it overlaps, all from the positions the round began with, float operation for float
// operation what dtCrowd::update does. Internal to engine/nav (the crowd fills it each step).
//
// The agents are worked on four at a time, one per lane of a processor vector: lane k of a group
// holds the group's k-th agent and, row by row, its neighbours in their order, so that each lane
// adds up its own pushes in the order the scalar loop would. The lanes never mix, so a group may
// hold any four agents: it holds agents with as many neighbours each, which leaves no lane idle
// but those of a group not full.

#include <vector>

namespace engine {

class CollisionRounds {
public:
    static constexpr int kLanes = 4;
    static constexpr int kMaxNeighbours = 6;

    void reserve(int maxAgents);
    void clear();
    // A walking agent, with its desired velocity on the ground and the number of its neighbours
    // (at most kMaxNeighbours), which follow.
    void addAgent(int slot, float dvelX, float dvelZ, int neighbours) {
        int& open = open_[neighbours];
        if (open < 0 || groups_[static_cast<std::size_t>(open)].agents == kLanes) open = openGroup(neighbours);
        filling_ = &groups_[static_cast<std::size_t>(open)];
        Group& group = *filling_;
        lane_ = group.agents++;
        group.slot[lane_] = slot;
        group.dvelX[lane_] = dvelX;
        group.dvelZ[lane_] = dvelZ;
        row_ = &rows_[static_cast<std::size_t>(group.firstRow)];
    }
    // The next neighbour of the agent added last, with the sum of both radii.
    void addNeighbour(int slot, float radii) {
        Row& row = *row_++;
        const Group& group = *filling_;
        row.slot[lane_] = slot;
        row.radii[lane_] = radii;
        row.radiiSquared[lane_] = radii * radii;
        // On top of each other: part along diverging sides of the desired velocity.
        const bool after = group.slot[lane_] > slot;
        row.nearX[lane_] = after ? -group.dvelZ[lane_] : group.dvelZ[lane_];
        row.nearZ[lane_] = after ? group.dvelX[lane_] : -group.dvelX[lane_];
        row.taken[lane_] = -1;
    }

    // The rounds, on the positions on the ground (x and z of each slot); only the agents added
    // move.
    void resolve(float* pos, int rounds) const;

private:
    struct alignas(16) Row {  // one neighbour of each agent of a group
        int slot[kLanes];
        float radii[kLanes];
        float radiiSquared[kLanes];
        float nearX[kLanes];  // the push when both stand on the same spot
        float nearZ[kLanes];
        int taken[kLanes];  // all bits set in a lane with a neighbour, else 0
    };
    struct alignas(16) Group {
        int slot[kLanes];
        float dvelX[kLanes];
        float dvelZ[kLanes];
        mutable float dispX[kLanes];  // of the current round
        mutable float dispZ[kLanes];
        int agents = 0;
        int rows = 0;  // the neighbours of each of its agents
        int firstRow = 0;
    };

    int openGroup(int neighbours);
    void pushRound(const float* pos, const Group& group, const Row* rows) const;

    std::vector<Group> groups_;
    std::vector<Row> rows_;  // made once, for the most groups there can be
    int usedRows_ = 0;
    int open_[kMaxNeighbours + 1] = {};  // per number of neighbours, its group being filled; -1 for none
    Group* filling_ = nullptr;           // the group of the agent added last
    int lane_ = 0;                       // and its lane
    Row* row_ = nullptr;                 // its next neighbour's row
};

}  // namespace engine
