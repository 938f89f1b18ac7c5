#pragma once
// The crowd: moves agents along their path corridors over a Detour mesh, a fixed step at a time,
// kept apart by separation and collision resolution. Internal to engine/nav (Navigation drives it).
//
// It computes, float operation for float operation and in the same order, what DetourCrowd's
// dtCrowd::update computes for the configuration this engine uses: steering straight at the next
// corner, separation on or off, no velocity-sampling obstacle avoidance, no turn anticipation, no
// visibility or topology optimisation of the path, one default query filter. So it leaves out what
// only those use: the agents' local wall boundaries, the avoidance query, the debug data. A mesh
// with off-mesh links is refused (no agent crosses one). It is built on Detour's own path corridor,
// path queue and mesh queries; the neighbour search is NeighbourGrid, the corner search
// CornerSearch, the usual move of a corridor moveCorridor.
//
// One step, in order: path validity checks (replanning after a second near a partial path's end),
// move requests (a quick sliced search of 20 iterations, then the path queue, 8 requests at most
// per step, the longest-waiting first, 100 search iterations per step), the neighbour grid, the
// six nearest neighbours of each walking agent, the corners of each path, steering and separation,
// integration under the acceleration limit, four rounds of collision resolution, and the move of
// each corridor to the new position.

#include <memory>
#include <vector>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourPathCorridor.h>
#include <recastnavigation/DetourPathQueue.h>

#include "engine/nav/CollisionRounds.h"
#include "engine/nav/CornerSearch.h"
#include "engine/nav/NeighbourGrid.h"

namespace engine {

struct CrowdAgentParams {
    float radius = 0.0f;
    float height = 0.0f;
    float maxAcceleration = 0.0f;
    float maxSpeed = 0.0f;
    float collisionQueryRange = 0.0f;  // neighbours within it are kept apart
    float separationWeight = 0.0f;
    bool separation = false;
};

enum class CrowdAgentState : unsigned char {
    Invalid,  // not on the mesh, or frozen: left alone, but still collided with
    Walking,
};

enum class CrowdTarget : unsigned char {
    None,
    Failed,
    Valid,
    Requesting,
    WaitingForQueue,
    WaitingForPath,
};

struct CrowdNeighbour {
    int slot;
    float distanceSquared;
};

// What most passes over the agents read, and what an agent's neighbours read of it, comes first
// and fills the agent's first cache line.
struct alignas(64) CrowdAgent {
    static constexpr int kMaxNeighbours = 6;
    static constexpr int kMaxCorners = 4;

    CrowdAgentState state = CrowdAgentState::Invalid;
    CrowdTarget target = CrowdTarget::None;
    bool active = false;
    unsigned char cornerFlags[kMaxCorners] = {};
    int cornerCount = 0;
    float npos[3] = {};  // position
    float vel[3] = {};   // velocity
    CrowdAgentParams params;

    float cornerVerts[kMaxCorners * 3] = {};
    int neighbourCount = 0;
    float desiredSpeed = 0.0f;
    float dvel[3] = {};  // desired velocity
    float nvel[3] = {};  // velocity to reach
    CrowdNeighbour neighbours[kMaxNeighbours] = {};

    dtPathCorridor corridor;
    dtPolyRef cornerPolys[kMaxCorners] = {};
    CornerEnd cornerEnd;

    // The corridor's first polygons as last found valid, by position in the path: refs that stay
    // valid, as the mesh stays as it is, so that a path that starts alike is not checked again.
    static constexpr int kCheckedPolys = 10;
    dtPolyRef checkedPath[kCheckedPolys] = {};
    int checkedCount = 0;

    dtPolyRef targetRef = 0;
    float targetPos[3] = {};
    dtPathQueueRef targetQueueRef = DT_PATHQ_INVALID;
    bool targetReplan = false;
    float targetReplanTime = 0.0f;  // seconds since the path was last planned
};

class Crowd {
public:
    Crowd();
    ~Crowd();
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    // False when the mesh has off-mesh links or memory runs out. The mesh must stay as it is while
    // the crowd uses it.
    bool init(int maxAgents, float maxAgentRadius, const dtNavMesh* mesh);

    const dtQueryFilter* filter() const { return &filter_; }
    int maxAgents() const { return static_cast<int>(agents_.size()); }
    CrowdAgent& agent(int slot) { return agents_[static_cast<std::size_t>(slot)]; }
    const CrowdAgent& agent(int slot) const { return agents_[static_cast<std::size_t>(slot)]; }

    // The lowest free slot, the agent placed at the nearest mesh point within reach of `pos`
    // (Invalid when there is none); -1 when the crowd is full.
    int addAgent(const float* pos, const CrowdAgentParams& params);
    void removeAgent(int slot);
    void setParams(int slot, const CrowdAgentParams& params);
    bool requestMoveTarget(int slot, dtPolyRef ref, const float* pos);
    void resetMoveTarget(int slot);
    // Moves the agent along the mesh towards `pos`, as its corridor's movePosition would.
    void moveAgent(int slot, const float* pos);

    void update(float dt);

private:
    // Whether `ref` names a polygon of the mesh that the filter lets through: what
    // dtNavMeshQuery::isValidPolyRef answers, read from a table made once per mesh.
    bool validPoly(dtPolyRef ref) const {
        const int polygon = corners_.polygonIndex(ref);
        return polygon >= 0 && passes_[static_cast<std::size_t>(polygon)] != 0;
    }
    bool validCorridorStart(CrowdAgent& ag) const;
    void requestReplan(CrowdAgent& ag);
    void checkPathValidity(float dt);
    void updateMoveRequests();
    void startPathRequest(CrowdAgent& ag);
    void applyPathResult(CrowdAgent& ag);
    void findNeighbours();
    void steer(CrowdAgent& ag) const;
    void resolveCollisions();

    std::vector<unsigned char> passes_;  // per polygon of the corner search: 1 when the filter lets it through
    std::vector<CrowdAgent> agents_;
    std::vector<int> active_;       // slots of the active agents, in slot order
    std::vector<float> groundPos_;  // x and z of each slot, while collisions resolve
    std::vector<float> heights_;    // the height of each slot and its agent's, while neighbours are found
    CollisionRounds collisions_;
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query_;
    dtPathQueue pathQueue_;
    dtQueryFilter filter_;
    NeighbourGrid grid_;
    CornerSearch corners_;
    std::vector<dtPolyRef> pathResult_;
    std::vector<dtPolyRef> moveScratch_;
    float placementExtents_[3] = {};
};

}  // namespace engine
