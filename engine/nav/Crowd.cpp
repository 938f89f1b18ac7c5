/*
 * Moves a fixed pool of agents over a navigation mesh, one step per call of update. A step repairs
 * corridors and targets, advances path requests, collects neighbours, sets a wanted velocity for
 * each walking agent, integrates it, pushes overlapping agents apart and puts the result back on
 * the mesh. Requests go from Requesting to Valid when a short search reaches the target, otherwise
 * through WaitingForQueue and WaitingForPath to Valid or Failed. The sorted list active_ drives
 * the loops, and per-slot arrays carry positions and heights between the stages. init must succeed
 * before agents are added.
 */
#include "engine/nav/Crowd.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <recastnavigation/DetourCommon.h>

#include "engine/nav/CorridorMove.h"

namespace engine {

namespace {

constexpr int kPathLength = 256;            // polygons of a corridor, and of a merged path
constexpr int kPathQueueNodes = 4096;       // search nodes of the path queue
constexpr int kQueryNodes = 512;            // search nodes of the crowd's local queries
constexpr int kQueueIterations = 100;       // path queue search iterations per step
constexpr int kQuickSearchIterations = 20;  // of the first search after a move request
constexpr int kQuickSearchPath = 32;
constexpr int kMaxQueued = 8;        // path queue requests per step
constexpr int kGridCandidates = 32;  // agents the neighbour grid yields per query
constexpr int kCheckLookahead = 10;  // corridor polygons checked, and the "near the end" mark
// validCorridorStart writes checkedPath at indices up to kCheckLookahead - 1, so the agent's array
// has to match this length.
static_assert(CrowdAgent::kCheckedPolys == kCheckLookahead);
constexpr float kReplanDelay = 1.0f;  // seconds before a path ending short is planned again
constexpr int kCollisionRounds = 4;
// resolveCollisions hands over up to a whole neighbour list per agent, so the collision rounds
// must have room for one.
static_assert(CollisionRounds::kMaxNeighbours >= CrowdAgent::kMaxNeighbours);

void freeQuery(dtNavMeshQuery* query) { dtFreeNavMeshQuery(query); }

// A tile slot without a header is empty and is passed over. One link anywhere is enough for init
// to refuse the mesh, because the corner search does not prune corners that start such a link.
bool hasOffMeshLinks(const dtNavMesh& mesh) {
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile && tile->header && tile->header->offMeshConCount > 0) return true;
    }
    return false;
}

// Inserts by distance into the nearest-first list of at most `max`: before the first one as far or
// farther, or after the last when as far as that (the last of a full list drops out).
inline int insertNeighbour(int slot, float distanceSquared, CrowdNeighbour* list, int count, int max) {
    int at = count;
    if (count > 0 && distanceSquared >= list[count - 1].distanceSquared) {
        if (count >= max) return count;
    } else {
        // In a full list this starts at the last entry, which the shift or the insertion then
        // overwrites; with room left it starts one past the end.
        at = std::min(count, max - 1);
        while (at > 0 && list[at - 1].distanceSquared >= distanceSquared) {
            list[at] = list[at - 1];
            --at;
        }
    }
    list[at] = CrowdNeighbour{slot, distanceSquared};
    return std::min(count + 1, max);
}

// Inserts by waiting time into the longest-waiting-first list of at most `max`.
int insertQueued(CrowdAgent* agent, CrowdAgent** list, int count, int max) {
    int at = count;
    if (count > 0 && agent->targetReplanTime <= list[count - 1]->targetReplanTime) {
        if (count >= max) return count;
    } else if (count > 0) {
        at = 0;
        while (at < count && agent->targetReplanTime < list[at]->targetReplanTime) ++at;
        // Limits the shift to what still fits behind the new entry. With 8 of 8 taken and at = 3,
        // min(5, 4) = 4 pointers move to places 4 to 7, and the one that waited least falls out.
        const int moved = std::min(count - at, max - (at + 1));
        if (moved > 0) std::memmove(&list[at + 1], &list[at], sizeof(CrowdAgent*) * static_cast<std::size_t>(moved));
    }
    list[at] = agent;
    return std::min(count + 1, max);
}

// Brings vel towards nvel by at most maxAcceleration * dt, then advances npos. With an
// acceleration of 8 and dt 0.1 the limit is 0.8, so a wanted change of length 2 is scaled by 0.4.
// A remaining speed of 0.0001 or less is set to zero and the position stays put, which ends slow
// creeping. npos may leave the mesh here; update brings it back through the corridor.
void integrate(CrowdAgent& ag, float dt) {
    const float maxDelta = ag.params.maxAcceleration * dt;
    float dv[3];
    dtVsub(dv, ag.nvel, ag.vel);
    const float ds = dtVlen(dv);
    if (ds > maxDelta) dtVscale(dv, dv, maxDelta / ds);
    dtVadd(ag.vel, ag.vel, dv);
    if (dtVlen(ag.vel) > 0.0001f) {
        dtVmad(ag.npos, ag.npos, ag.vel, dt);
    } else {
        dtVset(ag.vel, 0.0f, 0.0f, 0.0f);
    }
}

}  // namespace

Crowd::Crowd() : query_(nullptr, freeQuery) {}
Crowd::~Crowd() = default;

// Builds everything that depends on the mesh or on the number of agents; false means the crowd
// must not be used. The mesh has to outlive the crowd's use of it and stay unchanged, since the
// corner tables and passes_ are worked out from it once, here.
bool Crowd::init(int maxAgents, float maxAgentRadius, const dtNavMesh* mesh) {
    agents_.clear();
    active_.clear();
    if (!mesh || maxAgents <= 0 || hasOffMeshLinks(*mesh)) return false;
    dtNavMesh* editable = const_cast<dtNavMesh*>(mesh);  // Detour's queries take it so but only read it
    // How far findNearestPoly looks to each side of a point: a largest radius of 0.5 gives 1.0
    // across the ground and 0.75 up and down.
    dtVset(placementExtents_, maxAgentRadius * 2.0f, maxAgentRadius * 1.5f, maxAgentRadius * 2.0f);
    if (!grid_.init(maxAgents * 4, maxAgentRadius * 3.0f, maxAgents)) return false;
    pathResult_.assign(kPathLength, 0);
    moveScratch_.assign(kPathLength, 0);
    if (!pathQueue_.init(kPathLength, kPathQueueNodes, editable)) return false;
    agents_ = std::vector<CrowdAgent>(static_cast<std::size_t>(maxAgents));
    for (CrowdAgent& ag : agents_) {
        if (!ag.corridor.init(kPathLength)) return false;
    }
    // Slots in the list are distinct and below maxAgents, so addAgent's insertions stay within
    // this reservation.
    active_.reserve(static_cast<std::size_t>(maxAgents));
    // Two floats per slot, at 2 * slot and 2 * slot + 1: x and z here, the position's y and the
    // agent's height in heights_.
    groundPos_.assign(2 * static_cast<std::size_t>(maxAgents), 0.0f);
    heights_.assign(2 * static_cast<std::size_t>(maxAgents), 0.0f);
    collisions_.reserve(maxAgents);
    corners_.init(*mesh);
    passes_.assign(static_cast<std::size_t>(corners_.polygonCount()), 0);
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        if (!tile || !tile->header) continue;
        const dtPolyRef base = mesh->getPolyRefBase(tile);
        // The default filter's test (the library keeps its passFilter to itself).
        for (int ip = 0; ip < tile->header->polyCount; ++ip) {
            // The polygon's index fills the lowest bits of a reference, so or-ing it into the
            // tile's base gives the full reference.
            const int polygon = corners_.polygonIndex(base | static_cast<dtPolyRef>(ip));
            const unsigned short flags = tile->polys[ip].flags;
            if (polygon >= 0) {
                // One include flag is enough to pass and one exclude flag enough to fail. With
                // include 0x0f and exclude 0x08, flags 0x01 pass while 0x09 and 0 do not.
                passes_[static_cast<std::size_t>(polygon)] =
                    (flags & filter_.getIncludeFlags()) != 0 && (flags & filter_.getExcludeFlags()) == 0;
            }
        }
    }
    query_.reset(dtAllocNavMeshQuery());
    return query_ && !dtStatusFailed(query_->init(editable, kQueryNodes));
}

// Places an agent on the polygon nearest to pos and returns its slot, or -1 when all are taken. If
// no polygon is found the agent still gets a slot, but in state Invalid, which the stages of
// update leave out of planning and movement.
int Crowd::addAgent(const float* pos, const CrowdAgentParams& params) {
    // The lowest slot missing from the sorted list of those taken.
    const auto free = std::adjacent_find(active_.begin(), active_.end(), [](int a, int b) { return b != a + 1; });
    // adjacent_find stops at the entry before the first gap. Slots 0, 1, 3 give 2; 1, 2 give 0, as
    // the front is not 0; 0, 1, 2 have no gap and give 3.
    const int slot = active_.empty() || active_.front() != 0 ? 0 : (free == active_.end() ? active_.back() : *free) + 1;
    if (slot >= maxAgents()) return -1;
    CrowdAgent& ag = agent(slot);
    ag.params = params;
    float nearest[3];
    dtVcopy(nearest, pos);
    dtPolyRef ref = 0;
    if (dtStatusFailed(query_->findNearestPoly(pos, placementExtents_, &filter_, &ref, nearest))) {
        dtVcopy(nearest, pos);
        ref = 0;
    }
    ag.corridor.reset(ref, nearest);
    ag.targetReplanTime = 0.0f;
    ag.neighbourCount = 0;
    dtVset(ag.dvel, 0.0f, 0.0f, 0.0f);
    dtVset(ag.nvel, 0.0f, 0.0f, 0.0f);
    dtVset(ag.vel, 0.0f, 0.0f, 0.0f);
    dtVcopy(ag.npos, nearest);
    ag.desiredSpeed = 0.0f;
    ag.state = ref ? CrowdAgentState::Walking : CrowdAgentState::Invalid;
    ag.target = CrowdTarget::None;
    ag.active = true;
    // Inserting at the lower bound keeps the list ascending, which the search for a free slot
    // above and the lookup in removeAgent both rely on.
    active_.insert(std::lower_bound(active_.begin(), active_.end(), slot), slot);
    return slot;
}

void Crowd::removeAgent(int slot) {
    if (slot < 0 || slot >= maxAgents() || !agent(slot).active) return;
    agent(slot).active = false;
    // An active agent's slot is in the list exactly once, so the lower bound is that entry and not
    // merely a place near it.
    active_.erase(std::lower_bound(active_.begin(), active_.end(), slot));
}

void Crowd::setParams(int slot, const CrowdAgentParams& params) {
    if (slot >= 0 && slot < maxAgents()) agent(slot).params = params;
}

// Only records the request; the search starts in the next update. Dropping the queue reference
// means that the answer to an earlier request is no longer read. The reference is not checked
// against the mesh here: checkPathValidity does that and moves the target to a nearby polygon if
// needed.
bool Crowd::requestMoveTarget(int slot, dtPolyRef ref, const float* pos) {
    if (slot < 0 || slot >= maxAgents() || !ref) return false;
    CrowdAgent& ag = agent(slot);
    ag.targetRef = ref;
    dtVcopy(ag.targetPos, pos);
    ag.targetQueueRef = DT_PATHQ_INVALID;
    ag.targetReplan = false;
    ag.target = CrowdTarget::Requesting;
    return true;
}

// Keeps the current corridor, unlike a fresh request: targetReplan makes startPathRequest finish
// its search along the existing path. Without a target polygon there is nothing to search for, so
// the request fails at once.
void Crowd::requestReplan(CrowdAgent& ag) {
    ag.targetQueueRef = DT_PATHQ_INVALID;
    ag.targetReplan = true;
    ag.target = ag.targetRef ? CrowdTarget::Requesting : CrowdTarget::Failed;
}

void Crowd::resetMoveTarget(int slot) {
    if (slot < 0 || slot >= maxAgents()) return;
    CrowdAgent& ag = agent(slot);
    ag.targetRef = 0;
    dtVset(ag.targetPos, 0.0f, 0.0f, 0.0f);
    // steer does not run for an agent without a target, yet update still copies dvel to nvel.
    // Zeroing it here makes the agent brake within its acceleration limit instead of keeping its
    // last wanted velocity.
    dtVset(ag.dvel, 0.0f, 0.0f, 0.0f);
    ag.targetQueueRef = DT_PATHQ_INVALID;
    ag.targetReplan = false;
    ag.target = CrowdTarget::None;
}

void Crowd::moveAgent(int slot, const float* pos) {
    if (slot < 0 || slot >= maxAgents()) return;
    CrowdAgent& ag = agent(slot);
    moveCorridor(ag.corridor, pos, corners_, *query_, filter_, kPathLength, moveScratch_, ag.cornerEnd);
    // The corridor's position is the one reached on the mesh, which can differ from the position
    // asked for.
    dtVcopy(ag.npos, ag.corridor.getPos());
}

// The first polygons of the corridor, those dtPathCorridor::isValid checks.
bool Crowd::validCorridorStart(CrowdAgent& ag) const {
    const int n = std::min(ag.corridor.getPathCount(), kCheckLookahead);
    const dtPolyRef* path = ag.corridor.getPath();
    for (int i = 0; i < n; ++i) {
        // A polygon that passed at this place before is not tested again, so an unchanged corridor
        // costs only comparisons.
        if (i < ag.checkedCount && path[i] == ag.checkedPath[i]) continue;
        if (!validPoly(path[i])) {
            // Entries before i have just passed, and older ones beyond it passed in an earlier
            // call, so the count never needs to shrink.
            ag.checkedCount = std::max(ag.checkedCount, i);
            return false;
        }
        ag.checkedPath[i] = path[i];
    }
    ag.checkedCount = std::max(ag.checkedCount, n);
    return true;
}

// Repairs in a fixed order: the agent's own polygon, the target's polygon, then the start of the
// corridor. Each step relies on the one before, and the replans it asks for are taken up by
// updateMoveRequests in the same update.
void Crowd::checkPathValidity(float dt) {
    for (const int slot : active_) {
        CrowdAgent& ag = agent(slot);
        if (ag.state != CrowdAgentState::Walking) continue;
        ag.targetReplanTime += dt;
        bool replan = false;

        dtPolyRef agentRef = ag.corridor.getFirstPoly();
        float agentPos[3];
        dtVcopy(agentPos, ag.npos);
        if (!validPoly(agentRef)) {
            float nearest[3];
            dtVcopy(nearest, agentPos);
            // Cleared first, so that a query that finds nothing leaves 0, which is tested below in
            // place of the status.
            agentRef = 0;
            query_->findNearestPoly(ag.npos, placementExtents_, &filter_, &agentRef, nearest);
            dtVcopy(agentPos, nearest);
            if (!agentRef) {
                ag.corridor.reset(0, agentPos);
                ag.state = CrowdAgentState::Invalid;
                continue;
            }
            ag.corridor.fixPathStart(agentRef, agentPos);
            dtVcopy(ag.npos, agentPos);
            replan = true;
        }
        if (ag.target == CrowdTarget::None) continue;

        // A failed target is not looked up again, but a broken corridor start further down still
        // gives it a new request.
        if (ag.target != CrowdTarget::Failed) {
            if (!validPoly(ag.targetRef)) {
                float nearest[3];
                dtVcopy(nearest, ag.targetPos);
                ag.targetRef = 0;
                query_->findNearestPoly(ag.targetPos, placementExtents_, &filter_, &ag.targetRef, nearest);
                dtVcopy(ag.targetPos, nearest);
                replan = true;
            }
            if (!ag.targetRef) {
                // No polygon lies near the target, so it is given up and the corridor shrinks to
                // where the agent stands. The test for None at the end keeps an earlier replan
                // flag from reviving it.
                ag.corridor.reset(agentRef, agentPos);
                ag.target = CrowdTarget::None;
            }
        }
        if (!validCorridorStart(ag)) replan = true;
        // Plans again when a corridor that ends short of the target is nearly used up: 6 polygons
        // left after 1.2 seconds qualify, while 10 or more wait until the agent has come closer.
        if (ag.target == CrowdTarget::Valid && ag.targetReplanTime > kReplanDelay &&
            ag.corridor.getPathCount() < kCheckLookahead && ag.corridor.getLastPoly() != ag.targetRef) {
            replan = true;
        }
        if (replan && ag.target != CrowdTarget::None) requestReplan(ag);
    }
}

// The first, short search of a new request: the corridor then leads towards the target, all the
// way when the search reached it; otherwise the agent waits for the path queue.
void Crowd::startPathRequest(CrowdAgent& ag) {
    const dtPolyRef* path = ag.corridor.getPath();
    const int pathCount = ag.corridor.getPathCount();
    float reqPos[3];
    dtPolyRef reqPath[kQuickSearchPath];
    int reqCount = 0;
    query_->initSlicedFindPath(path[0], ag.targetRef, ag.npos, ag.targetPos, &filter_);
    query_->updateSlicedFindPath(kQuickSearchIterations, nullptr);
    // A replan reuses the present path as far as the search got along it; a new request takes the
    // search's own best path, which may also end short without counting as failed.
    const dtStatus status =
        ag.targetReplan ? query_->finalizeSlicedFindPathPartial(path, pathCount, reqPath, &reqCount, kQuickSearchPath)
                        : query_->finalizeSlicedFindPath(reqPath, &reqCount, kQuickSearchPath);
    if (!dtStatusFailed(status) && reqCount > 0) {
        if (reqPath[reqCount - 1] != ag.targetRef) {
            // Ends short: aim at the point of the last polygon nearest the target.
            if (dtStatusFailed(query_->closestPointOnPoly(reqPath[reqCount - 1], ag.targetPos, reqPos, nullptr))) {
                reqCount = 0;
            }
        } else {
            dtVcopy(reqPos, ag.targetPos);
        }
    } else {
        reqCount = 0;
    }
    // No usable path: the corridor becomes the agent's own polygon with its own position as
    // target, so it does not head off along an outdated path while it waits.
    if (reqCount == 0) {
        dtVcopy(reqPos, ag.npos);
        reqPath[0] = path[0];
        reqCount = 1;
    }
    ag.corridor.setCorridor(reqPos, reqPath, reqCount);
    if (reqPath[reqCount - 1] == ag.targetRef) {
        ag.target = CrowdTarget::Valid;
        ag.targetReplanTime = 0.0f;
    } else {
        // targetReplanTime is left running, because it decides who goes first into the path queue.
        ag.target = CrowdTarget::WaitingForQueue;
    }
}

// The queue's path continues the corridor from its last polygon (where it was asked from): the
// corridor so far, then the new path, with back-and-forth steps taken out.
void Crowd::applyPathResult(CrowdAgent& ag) {
    const dtPolyRef* path = ag.corridor.getPath();
    const int pathCount = ag.corridor.getPathCount();
    float targetPos[3];
    dtVcopy(targetPos, ag.targetPos);
    dtPolyRef* res = pathResult_.data();
    const int maxResult = static_cast<int>(pathResult_.size());
    int count = 0;
    const dtStatus status = pathQueue_.getPathResult(ag.targetQueueRef, res, &count, maxResult);
    // The result can only be joined if it begins with the polygon the corridor ends on now; a
    // corridor changed since the request makes it useless.
    bool valid = !dtStatusFailed(status) && count > 0 && path[pathCount - 1] == res[0];
    if (valid) {
        if (pathCount > 1) {
            // The shared polygon is counted once. With 5 corridor polygons and a result of 254 in
            // a buffer of 256, 4 are kept in front and the result is cut to 252.
            if ((pathCount - 1) + count > maxResult) count = maxResult - (pathCount - 1);
            // The result has to move back before the corridor is copied in front of it, as both
            // share this buffer; the ranges may overlap, hence memmove.
            std::memmove(res + pathCount - 1, res, sizeof(dtPolyRef) * static_cast<std::size_t>(count));
            std::memcpy(res, path, sizeof(dtPolyRef) * static_cast<std::size_t>(pathCount - 1));
            count += pathCount - 1;
            // Removes a step out to a polygon and straight back, then looks again one place
            // earlier, since the cut can bring another such pair together. A B C B A D becomes A B
            // A D at j = 2, then A D at j = 1.
            for (int j = 1; j + 1 < count; ++j) {
                if (res[j - 1] == res[j + 1]) {
                    std::memmove(res + (j - 1), res + (j + 1),
                                 sizeof(dtPolyRef) * static_cast<std::size_t>(count - (j + 1)));
                    count -= 2;
                    j -= 2;
                    if (j < 0) j = 0;  // the loop steps on to 1, as a restart from 0 would
                }
            }
        }
        // The path ends short, so the corridor's target becomes the point of its last polygon
        // nearest the real one. ag.targetPos is untouched, and checkPathValidity can plan the rest
        // later.
        if (res[count - 1] != ag.targetRef) {
            float nearest[3];
            if (dtStatusSucceed(query_->closestPointOnPoly(res[count - 1], targetPos, nearest, nullptr))) {
                dtVcopy(targetPos, nearest);
            } else {
                valid = false;
            }
        }
    }
    if (valid) {
        ag.corridor.setCorridor(targetPos, res, count);
        ag.target = CrowdTarget::Valid;
    } else {
        ag.target = CrowdTarget::Failed;
    }
    ag.targetReplanTime = 0.0f;
}

void Crowd::updateMoveRequests() {
    CrowdAgent* queue[kMaxQueued];
    int queued = 0;
    for (const int slot : active_) {
        CrowdAgent& ag = agent(slot);
        if (ag.state == CrowdAgentState::Invalid || ag.target == CrowdTarget::None) continue;
        if (ag.target == CrowdTarget::Requesting) startPathRequest(ag);
        // Tested after the quick search rather than instead of it, so an agent whose search ended
        // short can join the queue in the same step.
        if (ag.target == CrowdTarget::WaitingForQueue) queued = insertQueued(&ag, queue, queued, kMaxQueued);
    }
    for (int i = 0; i < queued; ++i) {
        CrowdAgent& ag = *queue[i];
        // Asked from the corridor's end and not from the agent, so that applyPathResult can append
        // the answer while the agent already walks.
        ag.targetQueueRef = pathQueue_.request(ag.corridor.getLastPoly(), ag.targetRef, ag.corridor.getTarget(),
                                               ag.targetPos, &filter_);
        // A refused request leaves the agent in WaitingForQueue, and it is considered again in the
        // next step.
        if (ag.targetQueueRef != DT_PATHQ_INVALID) ag.target = CrowdTarget::WaitingForPath;
    }
    pathQueue_.update(kQueueIterations);
    // Frozen agents too: a path asked for before an agent stopped is still taken in.
    for (const int slot : active_) {
        CrowdAgent& ag = agent(slot);
        if (ag.target != CrowdTarget::WaitingForPath) continue;
        const dtStatus status = pathQueue_.getRequestStatus(ag.targetQueueRef);
        // A failed search begins again with the quick search in the next update, its waiting time
        // back at zero. A request that has neither failed nor succeeded is simply left for a later
        // step.
        if (dtStatusFailed(status)) {
            ag.targetQueueRef = DT_PATHQ_INVALID;
            ag.target = ag.targetRef ? CrowdTarget::Requesting : CrowdTarget::Failed;
            ag.targetReplanTime = 0.0f;
        } else if (dtStatusSucceed(status)) {
            applyPathResult(ag);
        }
    }
}

// Every active agent enters the grid before the first query, including those that are not walking,
// so that walking agents also keep clear of them. Only walking agents get a fresh list.
void Crowd::findNeighbours() {
    grid_.clear();
    for (const int slot : active_) {
        const CrowdAgent& ag = agent(slot);
        grid_.add(static_cast<unsigned short>(slot), ag.npos[0], ag.npos[2], ag.params.radius);
        heights_[2 * static_cast<std::size_t>(slot)] = ag.npos[1];
        heights_[2 * static_cast<std::size_t>(slot) + 1] = ag.params.height;
    }
    for (const int slot : active_) {
        CrowdAgent& ag = agent(slot);
        if (ag.state != CrowdAgentState::Walking) continue;
        const float range = ag.params.collisionQueryRange;
        const float rangeSquared = dtSqr(range);
        int count = 0;
        // Near: the squared length of the offset with its height left out, (dx, 0, dz).
        grid_.forEachNear(ag.npos[0], ag.npos[2], range, rangeSquared, kGridCandidates,
                          [&](unsigned short id, float distanceSquared) {
                              if (id == slot) return;
                              const float otherY = heights_[2 * static_cast<std::size_t>(id)];
                              const float otherHeight = heights_[2 * static_cast<std::size_t>(id) + 1];
                              // Agents on different floors do not count as neighbours: with
                              // heights 2 and 1 they are kept only while their positions differ by
                              // less than 1.5 in height.
                              if (std::fabs(ag.npos[1] - otherY) >= (ag.params.height + otherHeight) / 2.0f) return;
                              count = insertNeighbour(id, distanceSquared, ag.neighbours, count,
                                                      CrowdAgent::kMaxNeighbours);
                          });
        ag.neighbourCount = count;
    }
}

void Crowd::steer(CrowdAgent& ag) const {
    float dvel[3] = {0.0f, 0.0f, 0.0f};
    if (ag.cornerCount > 0) {
        dtVsub(dvel, &ag.cornerVerts[0], ag.npos);
        dvel[1] = 0.0f;
        dtVnormalize(dvel);
    }
    // Slow down over the last two radii of the path.
    const float slowDownRadius = ag.params.radius * 2.0f;
    // Stays at the full radius unless the last corner found is the end of the path, so the scale
    // is 1 on the way. With radius 0.5 the slowdown covers 1.0, and an end 0.25 away gives a
    // quarter of the speed.
    float toGoal = slowDownRadius;
    if (ag.cornerCount > 0 && (ag.cornerFlags[ag.cornerCount - 1] & DT_STRAIGHTPATH_END) != 0) {
        toGoal = dtMin(dtVdist2D(ag.npos, &ag.cornerVerts[(ag.cornerCount - 1) * 3]), slowDownRadius);
    }
    const float speedScale = toGoal / slowDownRadius;
    ag.desiredSpeed = ag.params.maxSpeed;
    dtVscale(dvel, dvel, ag.desiredSpeed * speedScale);

    if (ag.params.separation) {
        const float separationDist = ag.params.collisionQueryRange;
        const float invSeparationDist = 1.0f / separationDist;
        float w = 0.0f;
        float disp[3] = {0.0f, 0.0f, 0.0f};
        for (int j = 0; j < ag.neighbourCount; ++j) {
            const CrowdAgent& other = agent(ag.neighbours[j].slot);
            float diff[3];
            dtVsub(diff, ag.npos, other.npos);
            diff[1] = 0.0f;
            const float distSqr = dtVlenSqr(diff);
            // Agents in practically the same place give no direction to part in, and the division
            // by the distance below needs it above zero.
            if (distSqr < 0.00001f || distSqr > dtSqr(separationDist)) continue;
            const float dist = std::sqrt(distSqr);
            // Falls with the square of the distance to zero at the edge of the range: weight 2,
            // range 4 and distance 2 give 2 * (1 - 0.25) = 1.5.
            const float weight = ag.params.separationWeight * (1.0f - dtSqr(dist * invSeparationDist));
            dtVmad(disp, disp, diff, weight / dist);
            w += 1.0f;
        }
        if (w > 0.0001f) {
            // The average push, not the sum, so a dense group does not push harder merely by its
            // number.
            dtVmad(dvel, dvel, disp, 1.0f / w);
            const float speedSqr = dtVlenSqr(dvel);
            const float desiredSqr = dtSqr(ag.desiredSpeed);
            if (speedSqr > desiredSqr) dtVscale(dvel, dvel, desiredSqr / speedSqr);
        }
    }
    dtVcopy(ag.dvel, dvel);
}

// Worked on copies: the positions on the ground (collisions never move an agent up or down) and,
// per neighbour, the sum of both radii, which no round changes.
void Crowd::resolveCollisions() {
    collisions_.clear();
    for (const int slot : active_) {
        const CrowdAgent& ag = agent(slot);
        // Positions of agents that do not walk are needed too, since they may be neighbours of
        // those that do; they are not written back below.
        groundPos_[2 * static_cast<std::size_t>(slot)] = ag.npos[0];
        groundPos_[2 * static_cast<std::size_t>(slot) + 1] = ag.npos[2];
        if (ag.state != CrowdAgentState::Walking) continue;
        // The announced count must match the neighbours added right after it, in the loop below.
        collisions_.addAgent(slot, ag.dvel[0], ag.dvel[2], ag.neighbourCount);
        for (int j = 0; j < ag.neighbourCount; ++j) {
            const int otherSlot = ag.neighbours[j].slot;
            collisions_.addNeighbour(otherSlot, ag.params.radius + agent(otherSlot).params.radius);
        }
    }
    collisions_.resolve(groundPos_.data(), kCollisionRounds);
    for (const int slot : active_) {
        CrowdAgent& ag = agent(slot);
        if (ag.state != CrowdAgentState::Walking) continue;
        ag.npos[0] = groundPos_[2 * static_cast<std::size_t>(slot)];
        // Only a negative zero is changed by this: -0.0f + 0.0f is 0.0f.
        ag.npos[1] += 0.0f;  // as the displacements' zero heights were added
        ag.npos[2] = groundPos_[2 * static_cast<std::size_t>(slot) + 1];
    }
}

// Runs one step. The order matters: corridors are valid before searches and corners use them,
// neighbours are known before steering and collisions, and the mesh has the last word on each
// walking agent's position.
void Crowd::update(float dt) {
    checkPathValidity(dt);
    updateMoveRequests();
    findNeighbours();
    // Steering reads an agent's own corners only (and its neighbours' positions), so each agent's
    // corners are found right before it steers.
    for (const int slot : active_) {
        CrowdAgent& ag = agent(slot);
        if (ag.state != CrowdAgentState::Walking) continue;
        if (ag.target != CrowdTarget::None) {
            ag.cornerCount = corners_.findCorners(ag.corridor, ag.cornerEnd, ag.cornerVerts, ag.cornerFlags,
                                                  ag.cornerPolys, CrowdAgent::kMaxCorners);
            steer(ag);
        }
        dtVcopy(ag.nvel, ag.dvel);
    }
    // A loop of its own, so that each agent has steered by its neighbours' positions from before
    // the move, whatever the order of the slots.
    for (const int slot : active_) {
        CrowdAgent& ag = agent(slot);
        if (ag.state == CrowdAgentState::Walking) integrate(ag, dt);
    }
    resolveCollisions();
    for (const int slot : active_) {
        CrowdAgent& ag = agent(slot);
        if (ag.state != CrowdAgentState::Walking) continue;
        // Integration and collisions moved npos freely; this carries the corridor along and
        // returns a position on the mesh, with the height of the surface.
        moveCorridor(ag.corridor, ag.npos, corners_, *query_, filter_, kPathLength, moveScratch_, ag.cornerEnd);
        dtVcopy(ag.npos, ag.corridor.getPos());
        // Without a target, the polygons crossed while being pushed about are of no use, so the
        // corridor is cut back to the one the agent stands on.
        if (ag.target == CrowdTarget::None) ag.corridor.reset(ag.corridor.getFirstPoly(), ag.npos);
    }
}

}  // namespace engine
