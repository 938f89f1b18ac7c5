// The crowd step: it must move every agent exactly as DetourCrowd's dtCrowd does in the
// configuration the engine uses (battles replay bit for bit), and its neighbour search must yield
// what Detour's proximity grid yields, in the same order.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourProximityGrid.h>

#include "engine/nav/Crowd.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NeighbourGrid.h"

using engine::Crowd;
using engine::CrowdAgent;
using engine::CrowdAgentParams;
using engine::CrowdTarget;

namespace {

// Detour creates its objects through its own allocator, so they have to go back through the
// matching dtFree function; a plain delete would not match.
struct CrowdFree {
    void operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }
};
// The same for the grid, which comes from dtAllocProximityGrid.
struct GridFree {
    void operator()(dtProximityGrid* grid) const { dtFreeProximityGrid(grid); }
};

// Stricter than comparing with ==: 0.0 and -0.0 count as different, and a NaN equals one of the
// same bits. A replay needs the same bits, since a tiny difference grows from step to step.
bool sameBits(const float* a, const float* b, int n) { return std::memcmp(a, b, sizeof(float) * n) == 0; }

dtCrowdAgentParams detourParams(const CrowdAgentParams& p) {
    // The fields not set below stay zero. With separation as the sole flag, Detour's obstacle
    // avoidance, turn anticipation and path optimisations are off, so pathOptimizationRange is
    // filled in without steering anything.
    dtCrowdAgentParams d{};
    d.radius = p.radius;
    d.height = p.height;
    d.maxAcceleration = p.maxAcceleration;
    d.maxSpeed = p.maxSpeed;
    d.collisionQueryRange = p.collisionQueryRange;
    d.pathOptimizationRange = 30.0f * p.radius;
    d.separationWeight = p.separationWeight;
    d.updateFlags = p.separation ? DT_CROWD_SEPARATION : 0;
    return d;
}

// Translated case by case, so the two enums need not share their numbers. Detour also has a
// velocity target, which has no counterpart here and would show up as a difference.
int targetCode(CrowdTarget t) {
    switch (t) {
        case CrowdTarget::None: return DT_CROWDAGENT_TARGET_NONE;
        case CrowdTarget::Failed: return DT_CROWDAGENT_TARGET_FAILED;
        case CrowdTarget::Valid: return DT_CROWDAGENT_TARGET_VALID;
        case CrowdTarget::Requesting: return DT_CROWDAGENT_TARGET_REQUESTING;
        case CrowdTarget::WaitingForQueue: return DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE;
        case CrowdTarget::WaitingForPath: return DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    }
    return -1;
}

// Everything either crowd computes of an agent, compared bit for bit; empty when equal.
std::string difference(const CrowdAgent& a, const dtCrowdAgent& d) {
    if (a.active != d.active) return "active";
    // A free slot may still hold values from its last agent, which mean nothing, so the comparison
    // ends here.
    if (!a.active) return "";
    // Detour has a third state, for crossing off-mesh links; the test asks merely whether both
    // sides walk.
    if ((a.state == engine::CrowdAgentState::Walking) != (d.state == DT_CROWDAGENT_STATE_WALKING)) return "state";
    if (!sameBits(a.npos, d.npos, 3)) return "position";
    if (!sameBits(a.vel, d.vel, 3)) return "velocity";
    if (!sameBits(a.dvel, d.dvel, 3)) return "desired velocity";
    if (!sameBits(a.nvel, d.nvel, 3)) return "new velocity";
    if (!sameBits(&a.desiredSpeed, &d.desiredSpeed, 1)) return "desired speed";
    if (targetCode(a.target) != d.targetState) {
        return "target state " + std::to_string(targetCode(a.target)) + " against " + std::to_string(d.targetState);
    }
    if (a.targetRef != d.targetRef || !sameBits(a.targetPos, d.targetPos, 3)) return "target";
    if (!sameBits(&a.targetReplanTime, &d.targetReplanTime, 1) || a.targetReplan != d.targetReplan) {
        return "replan timer";
    }
    // The path lengths are compared first, because std::equal reads as many entries from Detour's
    // path as ours has.
    const dtPathCorridor& ca = a.corridor;
    const dtPathCorridor& cd = d.corridor;
    if (ca.getPathCount() != cd.getPathCount() ||
        !std::equal(ca.getPath(), ca.getPath() + ca.getPathCount(), cd.getPath()) ||
        !sameBits(ca.getPos(), cd.getPos(), 3) || !sameBits(ca.getTarget(), cd.getTarget(), 3)) {
        return "corridor";
    }
    // Detour looks for corners just for walking agents that have a target; for others the arrays
    // keep what an earlier step left, and comparing that would report false differences.
    if (a.state == engine::CrowdAgentState::Walking && a.target != CrowdTarget::None) {
        if (a.cornerCount != d.ncorners || !sameBits(a.cornerVerts, d.cornerVerts, 3 * a.cornerCount) ||
            !std::equal(a.cornerFlags, a.cornerFlags + a.cornerCount, d.cornerFlags)) {
            return "corners";
        }
    }
    // Order matters as well as membership, because forces and pushes are summed over the
    // neighbours in this order and float sums depend on it. Detour's dist holds the squared
    // distance, like ours.
    if (a.neighbourCount != d.nneis) return "neighbour count";
    for (int i = 0; i < a.neighbourCount; ++i) {
        if (a.neighbours[i].slot != d.neis[i].idx || !sameBits(&a.neighbours[i].distanceSquared, &d.neis[i].dist, 1)) {
            return "neighbours";
        }
    }
    return "";
}

// Both crowds on one mesh, driven alike the way the engine drives its crowd.
struct TwinCrowds {
    // EXPECT is used because ASSERT returns from the function, which a constructor does not allow.
    explicit TwinCrowds(const engine::NavMeshSource& source, int maxAgents) {
        std::string error;
        mesh = engine::buildDetourNavMesh(source, error);
        EXPECT_TRUE(mesh) << error;
        EXPECT_TRUE(ours.init(maxAgents, 0.5f, mesh.get()));
        theirs.reset(dtAllocCrowd());
        EXPECT_TRUE(theirs->init(maxAgents, 0.5f, mesh.get()));
        query = dtAllocNavMeshQuery();
        query->init(mesh.get(), 512);
    }
    ~TwinCrowds() { dtFreeNavMeshQuery(query); }

    dtPolyRef nearest(const float* p, float* out) const {
        // Half sizes: the search box reaches 5 to each side of the point. The result is 0 when no
        // polygon lies in it.
        const float extents[3] = {5.0f, 5.0f, 5.0f};
        dtPolyRef ref = 0;
        query->findNearestPoly(p, extents, ours.filter(), &ref, out);
        return ref;
    }

    int add(const float* p, const CrowdAgentParams& params) {
        const dtCrowdAgentParams d = detourParams(params);
        const int a = ours.addAgent(p, params);
        // Both crowds have to pick the same slot, as the test addresses an agent in both by this
        // one number.
        EXPECT_EQ(a, theirs->addAgent(p, &d));
        return a;
    }
    void setParams(int slot, const CrowdAgentParams& params) {
        const dtCrowdAgentParams d = detourParams(params);
        ours.setParams(slot, params);
        theirs->updateAgentParameters(slot, &d);
    }
    // As the engine freezes a standing unit and lets it walk again.
    void freeze(int slot, float x, float z) {
        CrowdAgent& a = ours.agent(slot);
        dtCrowdAgent& d = *theirs->getEditableAgent(slot);
        dtVset(a.vel, 0, 0, 0), dtVset(a.dvel, 0, 0, 0), dtVset(a.nvel, 0, 0, 0), a.desiredSpeed = 0;
        dtVset(d.vel, 0, 0, 0), dtVset(d.dvel, 0, 0, 0), dtVset(d.nvel, 0, 0, 0), d.desiredSpeed = 0;
        // An agent that is not walking is left out of steering and movement by Detour's step but
        // stays in its grid, so others still find it as a neighbour.
        a.state = engine::CrowdAgentState::Invalid, d.state = DT_CROWDAGENT_STATE_INVALID;
        // The step gathers neighbours for walking agents, so without this the old list would
        // remain.
        a.neighbourCount = d.nneis = 0;
        // Moves the visible position alone; the corridor stays where the agent stopped.
        a.npos[0] = d.npos[0] = x;
        a.npos[2] = d.npos[2] = z;
    }
    void thaw(int slot) {
        CrowdAgent& a = ours.agent(slot);
        dtCrowdAgent& d = *theirs->getEditableAgent(slot);
        a.state = engine::CrowdAgentState::Walking, d.state = DT_CROWDAGENT_STATE_WALKING;
        // Puts the agent back on its corridor, which did not follow the move made while it was
        // frozen. Walking on from elsewhere would start it off its path.
        dtVcopy(a.npos, a.corridor.getPos());
        dtVcopy(d.npos, d.corridor.getPos());
    }
    void update(float dt) {
        ours.update(dt);
        theirs->update(dt, nullptr);
    }
    std::string difference(int maxAgents) const {
        for (int slot = 0; slot < maxAgents; ++slot) {
            // The :: is needed, as this member hides the free function of the same name. The first
            // differing slot is reported.
            const std::string what = ::difference(ours.agent(slot), *theirs->getAgent(slot));
            if (!what.empty()) return "slot " + std::to_string(slot) + ": " + what;
        }
        return "";
    }

    // Declared before the crowds so that it is destroyed after them, since both keep using it. The
    // query is freed in the destructor's body, which runs before any member goes.
    engine::DetourNavMeshPtr mesh;
    Crowd ours;
    std::unique_ptr<dtCrowd, CrowdFree> theirs;
    dtNavMeshQuery* query = nullptr;
};

}  // namespace

TEST(Crowd, MovesEveryAgentExactlyAsDetourCrowd) {
    // A field with walls, so that paths wind, end short and are planned again, in a crowd dense
    // enough for the neighbour cut-offs; agents stop, stand, walk on, leave and join.
    engine::NavMeshSource field;
    // Blocks 1 wide and 1.5 deep, 4 apart along x and 3.5 along z. Odd rows are shifted by 1.5, so
    // there is no straight lane through the field along z.
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 6; ++j) {
            const float x = -15.0f + 4.0f * static_cast<float>(i) + (j % 2 == 0 ? 0.0f : 1.5f);
            const float z = -9.0f + 3.5f * static_cast<float>(j);
            field.obstacles.push_back({engine::Vec3(x, 0.0f, z), engine::Vec3(x + 1.0f, 2.0f, z + 1.5f)});
        }
    }
    field.obstacles.push_back({engine::Vec3(-1.0f, 0.0f, -12.0f), engine::Vec3(0.0f, 2.0f, 8.0f)});
    // A walled yard no path leads into: paths towards it end short and are planned again.
    field.obstacles.push_back({engine::Vec3(13.0f, 0.0f, 5.0f), engine::Vec3(20.0f, 2.0f, 5.6f)});
    field.obstacles.push_back({engine::Vec3(13.0f, 0.0f, 5.0f), engine::Vec3(13.6f, 2.0f, 12.0f)});
    // Each run has its own fixed seed, so a failure comes back at the same step when the test is
    // repeated.
    for (const bool separation : {true, false}) {
        SCOPED_TRACE(separation);
        constexpr int kMaxAgents = 48;
        TwinCrowds twins(field, kMaxAgents);
        std::mt19937 random(separation ? 11u : 5u);
        auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
        auto paramsFor = [&] {
            CrowdAgentParams p;
            p.radius = uniform(0.2f, 0.6f);
            p.height = uniform(1.0f, 2.0f);
            p.maxAcceleration = uniform(2.0f, 10.0f);
            p.maxSpeed = uniform(0.0f, 5.0f);
            // Three radii, but at least 1.2: a radius of 0.5 gives 1.5, one of 0.3 gives 1.2.
            p.collisionQueryRange = std::max(1.2f, 3.0f * p.radius);
            p.separationWeight = separation ? 1.0f : 0.0f;
            p.separation = separation;
            return p;
        };
        // The test's own record, so that an agent is frozen and thawed in turn and not twice in a
        // row.
        std::vector<bool> frozen(kMaxAgents, false);
        std::set<CrowdTarget> reached;
        bool replanned = false;
        int mostNeighbours = 0;
        // Leaves 4 of the 48 slots free, so agents can join from the start.
        for (int i = 0; i < 44; ++i) {
            // Half of them packed into a small square, on top of each other now and then.
            const float spread = i % 2 == 0 ? 1.5f : 10.0f;
            float p[3] = {-12.0f + uniform(-spread, spread), 0.0f, uniform(-spread, spread)};
            // Agents 3, 14, 25 and 36 start on exactly the same point, which tries the case of
            // zero distance between neighbours.
            if (i % 11 == 3) p[0] = -12.0f, p[2] = 0.0f;
            twins.add(p, paramsFor());
        }
        auto goalFor = [&](float* onMesh) {
            // About a quarter of the goals fall at x 15 to 19 and z 7 to 11, behind the two yard
            // walls.
            const bool yard = random() % 4 == 0;
            const float goal[3] = {yard ? uniform(15.0f, 19.0f) : uniform(-19.0f, 19.0f), 0.0f,
                                   yard ? uniform(7.0f, 11.0f) : uniform(-11.0f, 11.0f)};
            return twins.nearest(goal, onMesh);
        };
        for (int step = 0; step < 400; ++step) {
            if (step % 50 == 0) {  // a charge: every agent at once, more than the path queue takes
                // Those that find no room in the path queue have to wait for it, one of the states
                // looked for after the run.
                for (int slot = 0; slot < kMaxAgents; ++slot) {
                    if (!twins.ours.agent(slot).active) continue;
                    float onMesh[3];
                    const dtPolyRef ref = goalFor(onMesh);
                    EXPECT_EQ(twins.ours.requestMoveTarget(slot, ref, onMesh),
                              twins.theirs->requestMoveTarget(slot, ref, onMesh));
                }
            }
            for (int k = 0; k < 6; ++k) {
                const int slot = static_cast<int>(random() % kMaxAgents);
                const unsigned action = random() % 10;
                if (!twins.ours.agent(slot).active) {
                    float p[3] = {uniform(-19.0f, 19.0f), 0.0f, uniform(-11.0f, 11.0f)};
                    // The agent goes into a free slot of the crowd's choice, which need not be the
                    // slot drawn here. That is why removal clears the frozen mark: the next agent
                    // in that slot starts out walking.
                    if (action < 3) twins.add(p, paramsFor());
                    continue;
                }
                if (action < 4) {
                    float onMesh[3];
                    const dtPolyRef ref = goalFor(onMesh);
                    EXPECT_EQ(twins.ours.requestMoveTarget(slot, ref, onMesh),
                              twins.theirs->requestMoveTarget(slot, ref, onMesh));
                } else if (action == 4) {
                    twins.ours.resetMoveTarget(slot);
                    twins.theirs->resetMoveTarget(slot);
                } else if (action == 5) {
                    twins.setParams(slot, paramsFor());
                } else if (action == 6 && !frozen[slot]) {
                    // Points into the agent that freeze changes, but the new coordinates are
                    // worked out and passed by value before freeze runs.
                    const float* at = twins.ours.agent(slot).npos;
                    twins.freeze(slot, at[0] + uniform(-0.2f, 0.2f), at[2] + uniform(-0.2f, 0.2f));
                    frozen[slot] = true;
                } else if (action == 7 && frozen[slot]) {
                    twins.thaw(slot);
                    frozen[slot] = false;
                } else if (action == 9) {
                    // A target that names no polygon (a stale one, say): found again near its point.
                    float onMesh[3];
                    const dtPolyRef ref = goalFor(onMesh);
                    const dtPolyRef stale[] = {ref ^ (1u << 20), ref + 5000u, ref | 0x7fffffu, 0x9a5c3e1u};
                    // The point stays a good one while the reference is wrong. Both crowds have to
                    // give the same answer to the request and then recover in the same way during
                    // the steps.
                    const dtPolyRef bad = stale[random() % 4];
                    EXPECT_EQ(twins.ours.requestMoveTarget(slot, bad, onMesh),
                              twins.theirs->requestMoveTarget(slot, bad, onMesh));
                } else if (action == 8 && random() % 4 == 0) {
                    // Picks of a live agent remove it one time in 40, and picks of a free slot
                    // fill it three times in 10. The two balance at about 44 agents (44 / 40 is
                    // near 4 * 0.3), so the crowd stays dense to the end.
                    twins.ours.removeAgent(slot);
                    twins.theirs->removeAgent(slot);
                    frozen[slot] = false;
                }
            }
            twins.update(1.0f / 15.0f);
            const std::string what = twins.difference(kMaxAgents);
            // Stops at the first difference, as later ones would merely follow from it.
            ASSERT_EQ(what, "") << "after step " << step;
            for (int slot = 0; slot < kMaxAgents; ++slot) {
                const CrowdAgent& ag = twins.ours.agent(slot);
                if (!ag.active) continue;
                reached.insert(ag.target);
                replanned = replanned || ag.targetReplan;
                mostNeighbours = std::max(mostNeighbours, ag.neighbourCount);
            }
        }
        // The run went through what it is meant to cover.
        EXPECT_TRUE(reached.count(CrowdTarget::WaitingForPath) && reached.count(CrowdTarget::WaitingForQueue) &&
                    reached.count(CrowdTarget::Valid));
        // The comparison would also pass in a run where little happens. These checks fail if a
        // change of seeds, field or numbers makes the run too tame to prove anything.
        EXPECT_TRUE(replanned);
        // At least one agent filled its neighbour list, so the cut-off was reached.
        EXPECT_EQ(mostNeighbours, CrowdAgent::kMaxNeighbours);
    }
}

TEST(Crowd, RefusesAMeshWithOffMeshLinksItCouldNotCross) {
    // Only the mesh's header is read for this: a built mesh without links is accepted.
    std::string error;
    engine::DetourNavMeshPtr mesh = engine::buildDetourNavMesh(engine::NavMeshSource{}, error);
    ASSERT_TRUE(mesh) << error;
    Crowd crowd;
    EXPECT_TRUE(crowd.init(8, 0.5f, mesh.get()));
    // Seen as const, the mesh offers the public getTile; the other overload is private. Raising
    // the count without adding a link is enough, since init reads the header alone for this.
    const_cast<dtMeshHeader*>(static_cast<const dtNavMesh&>(*mesh).getTile(0)->header)->offMeshConCount = 1;
    EXPECT_FALSE(crowd.init(8, 0.5f, mesh.get()));
    // Makes the header agree with the tile's data again.
    const_cast<dtMeshHeader*>(static_cast<const dtNavMesh&>(*mesh).getTile(0)->header)->offMeshConCount = 0;
}

TEST(NeighbourGrid, YieldsWhatDetoursProximityGridYieldsInTheSameOrder) {
    // Random crowds, dense ones with more than 32 candidates and boxes on cell edges (ties), a
    // pool too small for all entries, and queries of every size, some far outside.
    std::mt19937 random(3);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    for (int round = 0; round < 200; ++round) {
        const int agents = 1 + static_cast<int>(random() % 160);
        // An item takes one pool entry for each cell its box touches. With one entry per agent the
        // pool runs out, and both grids have to lose the same entries.
        const int capacity = round % 5 == 0 ? agents : agents * 4;
        const float cellSize = round % 3 == 0 ? 1.5f : uniform(0.3f, 3.0f);
        const float spread = round % 4 == 0 ? 2.0f : uniform(2.0f, 40.0f);
        engine::NeighbourGrid ours;
        std::unique_ptr<dtProximityGrid, GridFree> theirs(dtAllocProximityGrid());
        // 160 is the largest number of agents a round can draw.
        ASSERT_TRUE(ours.init(capacity, cellSize, 160));
        ASSERT_TRUE(theirs->init(capacity, cellSize));
        // The second pass shows that clear leaves no item behind and gives the pool back.
        for (int pass = 0; pass < 2; ++pass) {  // cleared and filled again
            ours.clear();
            theirs->clear();
            std::vector<float> addedAt(2 * static_cast<std::size_t>(agents));
            for (int id = 0; id < agents; ++id) {
                float x = uniform(-spread, spread);
                float z = uniform(-spread, spread);
                // Cuts to a whole multiple of the cell size, towards zero: with cells of 1.5, x =
                // -4.0 gives -2.67, then -2, then -3.0.
                if (id % 7 == 0) x = cellSize * static_cast<float>(static_cast<int>(x / cellSize));  // on an edge
                // With a radius of up to two cells an item lies in many cells at once, yet a query
                // has to yield it a single time.
                const float r = round % 6 == 0 ? uniform(0.0f, 2.0f * cellSize) : 0.3f;
                ours.add(static_cast<unsigned short>(id), x, z, r);
                addedAt[2 * id] = x, addedAt[2 * id + 1] = z;
                theirs->addItem(static_cast<unsigned short>(id), x - r, z - r, x + r, z + r);
            }
            for (int q = 0; q < 40; ++q) {
                const float x = uniform(-spread * 1.5f, spread * 1.5f);
                const float z = uniform(-spread * 1.5f, spread * 1.5f);
                const float range = q % 10 == 0 ? uniform(0.0f, 10.0f) : uniform(0.5f, 2.0f);
                // 64 is the most that can be asked for, and the array b below has just that room.
                const int maxIds = q % 3 == 0 ? 32 : 1 + static_cast<int>(random() % 64);
                // Every one found, or those near the centre (a disc inside the box, or reaching
                // past it).
                const float near = q % 4 == 0 ? std::numeric_limits<float>::infinity() : uniform(0.0f, 1.5f * range);
                // Infinity squared stays infinity, and no distance is greater, so such a query
                // drops nothing.
                const float nearSquared = near * near;
                std::vector<unsigned short> a;
                bool wherever = true;  // each at its distance from the position it was added at
                auto distanceSquared = [&](unsigned short id) {
                    const float dx = x - addedAt[2 * id];
                    const float dz = z - addedAt[2 * id + 1];
                    return dx * dx + dz * dz;
                };
                // The returned count covers what the box search found, before the disc leaves some
                // out; that is why na is compared with nb and not with the size of a. Items
                // outside the disc therefore use up maxIds too.
                const int na = ours.forEachNear(x, z, range, nearSquared, maxIds, [&](unsigned short id, float d) {
                    a.push_back(id);
                    wherever = wherever && d == distanceSquared(id);
                });
                unsigned short b[64];
                const int nb = theirs->queryItems(x - range, z - range, x + range, z + range, b, maxIds);
                std::vector<unsigned short> nearB;
                for (int i = 0; i < nb; ++i) {
                    // Applies the same disc to Detour's result afterwards, keeping its order. An
                    // item exactly at the limit stays in.
                    if (!(distanceSquared(b[i]) > nearSquared)) nearB.push_back(b[i]);
                }
                ASSERT_EQ(na, nb) << "round " << round << " query " << q;
                ASSERT_EQ(a, nearB) << "round " << round << " query " << q;
                ASSERT_TRUE(wherever) << "round " << round << " query " << q;
            }
        }
    }
}

TEST(NeighbourGrid, FarApartCrowdsAndEmptyOnesStillAnswer) {
    engine::NeighbourGrid grid;
    ASSERT_TRUE(grid.init(64, 1.5f, 8));
    unsigned short ids[8];
    EXPECT_EQ(grid.query(0.0f, 0.0f, 1.0f, ids, 8), 0);
    // The box from -0.3 to 0.3 crosses zero on both axes and so lies in four cells, but the query
    // below counts it once.
    grid.add(0, 0.0f, 0.0f, 0.3f);
    // 1e6 / 1.5 is a cell number near 666,667, where a 16-bit short ends at 32,767. Storage for
    // every cell between the agents would be huge, so the grid has to cope without it.
    grid.add(1, 1e6f, 1e6f, 0.3f);  // beyond a dense layout, and Detour's shorts
    grid.add(2, 0.4f, 0.4f, 0.3f);
    ASSERT_EQ(grid.query(0.0f, 0.0f, 1.0f, ids, 8), 2);
    EXPECT_EQ(ids[0], 0) << "cell (-1, -1) first";
    // Agent 2's box, 0.1 to 0.7, lies in cell (0, 0) alone, which is visited after (-1, -1).
    EXPECT_EQ(ids[1], 2);
    grid.clear();
    grid.add(3, 0.25f, 0.25f, 0.25f);
    // Just the new agent may be found; a count above 1 would mean that entries survived clear.
    ASSERT_EQ(grid.query(0.0f, 0.0f, 1.0f, ids, 8), 1);
    EXPECT_EQ(ids[0], 3);
}
