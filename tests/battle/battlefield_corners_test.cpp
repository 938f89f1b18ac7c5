// The corners the crowd steers by and the moves along its corridors: the crowd's own corner search
// must find, bit for bit, the corners, flags and polygons Detour's dtPathCorridor::findCorners
// finds, and its corridor move leave the position and path dtPathCorridor::movePosition leaves
// (battles replay exactly), on the battlefield's mesh and on a field of pillars, whatever the
// corridor looks like.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourPathCorridor.h>

#include "content/BattleScene.h"
#include "engine/nav/CornerSearch.h"
#include "engine/nav/CorridorMove.h"
#include "engine/nav/NavMeshBuilder.h"

namespace {

struct QueryFree {
    void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};

engine::NavMeshSource pillarField() {
    engine::NavMeshSource field;
    for (int i = 0; i < 9; ++i) {
        for (int j = 0; j < 5; ++j) {
            const float x = -16.0f + 4.0f * static_cast<float>(i) + (j % 2 == 0 ? 0.0f : 2.0f);
            const float z = -8.0f + 4.0f * static_cast<float>(j);
            field.obstacles.push_back({engine::Vec3(x - 0.4f, 0.0f, z - 0.4f), engine::Vec3(x + 0.4f, 2.0f, z + 0.4f)});
        }
    }
    return field;
}

// Both searches on one corridor; empty when they agree.
std::string difference(engine::CornerSearch& ours, engine::CornerEnd& end, dtPathCorridor& corridor,
                       dtNavMeshQuery& query, const dtQueryFilter& filter, int maxCorners) {
    float va[8 * 3], vb[8 * 3];
    unsigned char fa[8], fb[8];
    dtPolyRef pa[8], pb[8];
    const int na = ours.findCorners(corridor, end, va, fa, pa, maxCorners);
    const int nb = corridor.findCorners(vb, fb, pb, maxCorners, &query, &filter);
    if (na != nb) return "count " + std::to_string(na) + " against " + std::to_string(nb);
    if (std::memcmp(va, vb, sizeof(float) * 3 * static_cast<std::size_t>(na)) != 0) return "corners";
    if (std::memcmp(fa, fb, static_cast<std::size_t>(na)) != 0) return "flags";
    if (std::memcmp(pa, pb, sizeof(dtPolyRef) * static_cast<std::size_t>(na)) != 0) return "polygons";
    return "";
}

// A point of the polygon's boundary: a vertex, or a point on an edge.
void boundaryPoint(const dtNavMesh& mesh, dtPolyRef ref, std::mt19937& random, float* out) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    mesh.getTileAndPolyByRefUnsafe(ref, &tile, &poly);
    const int v = static_cast<int>(random() % poly->vertCount);
    const float* a = &tile->verts[poly->verts[v] * 3];
    const float* b = &tile->verts[poly->verts[(v + 1) % poly->vertCount] * 3];
    const float t = random() % 2 == 0 ? 0.0f : std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
    dtVlerp(out, a, b, t);
}

}  // namespace

TEST(BattlefieldCorners, TheCrowdsCornersAndMovesAreWhatDetoursCorridorFindsAndDoes) {
    const std::vector<std::pair<std::string, engine::NavMeshSource>> fields = {
        {"battlefield", content::battlefieldNavMeshSource()}, {"pillars", pillarField()}};
    for (const auto& field : fields) {
        const engine::NavMeshSource& source = field.second;  // a plain name: lambdas below capture it
        SCOPED_TRACE(field.first);
        std::string error;
        engine::DetourNavMeshPtr mesh = engine::buildDetourNavMesh(source, error);
        ASSERT_TRUE(mesh) << error;
        std::unique_ptr<dtNavMeshQuery, QueryFree> query(dtAllocNavMeshQuery());
        ASSERT_TRUE(dtStatusSucceed(query->init(mesh.get(), 2048)));
        const dtQueryFilter filter;
        engine::CornerSearch ours;
        ours.init(*mesh);
        std::mt19937 random(field.first.size());
        auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
        auto onMesh = [&](float* out) {
            const float p[3] = {uniform(source.minX, source.maxX), 0.0f, uniform(source.minZ, source.maxZ)};
            const float extents[3] = {2.0f, 2.0f, 2.0f};
            dtPolyRef ref = 0;
            query->findNearestPoly(p, extents, &filter, &ref, out);
            return ref;
        };
        dtPathCorridor corridor;  // moved by Detour
        dtPathCorridor moved;     // moved by the crowd's own move
        ASSERT_TRUE(corridor.init(256) && moved.init(256));
        std::vector<dtPolyRef> scratch(256);
        int longest = 0, reachedEnd = 0, cut = 0, returns = 0, leftFirst = 0;
        for (int round = 0; round < 1500; ++round) {
            float start[3], goal[3];
            const dtPolyRef startRef = onMesh(start);
            const dtPolyRef goalRef = onMesh(goal);
            if (!startRef || !goalRef) continue;
            std::vector<dtPolyRef> path(256);
            int count = 0;
            query->findPath(startRef, goalRef, start, goal, &filter, path.data(), &count, 256);
            ASSERT_GT(count, 0);
            path.resize(static_cast<std::size_t>(count));
            const unsigned kind = random() % 8;
            if (kind == 0) boundaryPoint(*mesh, path.front(), random, start);  // on an edge or a vertex
            if (kind == 1) boundaryPoint(*mesh, path.back(), random, goal);
            if (kind == 2) start[0] += uniform(-1.0f, 1.0f), start[2] += uniform(-1.0f, 1.0f);  // off its polygon
            if (kind == 3) goal[0] += uniform(-3.0f, 3.0f), goal[2] += uniform(-3.0f, 3.0f);
            if (kind == 4 && path.size() > 2) path.resize(1 + random() % (path.size() - 1));  // ends short
            if (kind == 5 && path.size() > 3) {  // a polygon left out: not linked to the next one
                path.erase(path.begin() + 1 + static_cast<long>(random() % (path.size() - 2)));
                ++cut;
            }
            if (kind == 6 && path.size() > 1) path.back() ^= 1u << 20;  // a stale reference
            if (kind == 7 && path.size() > 1) {                         // back to the first polygon further on
                path.insert(path.begin() + 2, path.front());
                ++returns;
            }
            for (dtPathCorridor* c : {&corridor, &moved}) {
                c->reset(path.front(), start);
                c->setCorridor(goal, path.data(), static_cast<int>(path.size()));
            }
            longest = std::max(longest, static_cast<int>(path.size()));

            // Walked along for a few steps with the end kept, the target moved now and then.
            engine::CornerEnd end;
            for (int step = 0; step < 12; ++step) {
                const int maxCorners = step % 4 == 3 ? 1 + static_cast<int>(random() % 7) : 4;
                const std::string what = difference(ours, end, corridor, *query, filter, maxCorners);
                ASSERT_EQ(what, "") << "round " << round << " step " << step << " (kind " << kind << ")";
                float verts[4 * 3];
                unsigned char flags[4];
                dtPolyRef polys[4];
                const int n = corridor.findCorners(verts, flags, polys, 4, query.get(), &filter);
                if (n == 0) break;
                if (flags[n - 1] & DT_STRAIGHTPATH_END) ++reachedEnd;
                if (step == 6) {  // the target moved, the path kept
                    float shifted[3];
                    dtVcopy(shifted, corridor.getTarget());
                    shifted[0] += uniform(-0.5f, 0.5f);
                    const std::vector<dtPolyRef> kept(corridor.getPath(), corridor.getPath() + corridor.getPathCount());
                    corridor.setCorridor(shifted, kept.data(), static_cast<int>(kept.size()));
                    moved.setCorridor(shifted, kept.data(), static_cast<int>(kept.size()));
                }
                if (step == 8 && kind == 2) {  // put off its polygon, the path kept, as a relocation may
                    float off[3], target[3];
                    dtVcopy(off, corridor.getPos());
                    off[0] += uniform(-1.0f, 1.0f), off[2] += uniform(-1.0f, 1.0f);
                    dtVcopy(target, corridor.getTarget());
                    const std::vector<dtPolyRef> kept(corridor.getPath(), corridor.getPath() + corridor.getPathCount());
                    for (dtPathCorridor* c : {&corridor, &moved}) {
                        c->reset(kept.front(), off);
                        c->setCorridor(target, kept.data(), static_cast<int>(kept.size()));
                    }
                    const std::string after = difference(ours, end, corridor, *query, filter, 4);
                    ASSERT_EQ(after, "") << "round " << round << " put off its polygon";
                }
                float toward[3];
                dtVsub(toward, verts, corridor.getPos());
                const float length = dtVlen(toward);
                const float stride =
                    step % 3 == 0 ? length : std::min(length, uniform(0.1f, 1.5f));  // onto it now and then
                if (length > 0.0f) dtVmad(toward, corridor.getPos(), toward, stride / length);
                const dtPolyRef before = corridor.getFirstPoly();
                corridor.movePosition(toward, query.get(), &filter);
                // The next search starts from where this move found the position (the corridors agree).
                engine::moveCorridor(moved, toward, ours, *query, filter, 256, scratch, end);
                leftFirst += corridor.getFirstPoly() != before;
                ASSERT_EQ(std::memcmp(moved.getPos(), corridor.getPos(), sizeof(float) * 3), 0)
                    << "round " << round << " step " << step << " (kind " << kind << ")";
                ASSERT_EQ(std::vector<dtPolyRef>(moved.getPath(), moved.getPath() + moved.getPathCount()),
                          std::vector<dtPolyRef>(corridor.getPath(), corridor.getPath() + corridor.getPathCount()))
                    << "round " << round << " step " << step << " (kind " << kind << ")";
                ASSERT_EQ(std::memcmp(moved.getTarget(), corridor.getTarget(), sizeof(float) * 3), 0);
            }
        }
        // The rounds went through long winding paths, ends in sight and broken corridors.
        EXPECT_GE(longest, 4);
        EXPECT_GT(reachedEnd, 100);
        EXPECT_GT(cut, 5);
        EXPECT_GT(returns, 5);
        EXPECT_GT(leftFirst, 100);
    }
}

TEST(BattlefieldCorners, MovesWithinTheFirstPolygonTakeDetoursHeightOnUnevenGround) {
    // The pillar field with its vertices raised and lowered, so that each detail triangle has a
    // slope of its own; moves to points inside a polygon, on its edges and on its vertices.
    std::string error;
    engine::DetourNavMeshPtr mesh = engine::buildDetourNavMesh(pillarField(), error);
    ASSERT_TRUE(mesh) << error;
    dtMeshTile* tile = const_cast<dtMeshTile*>(static_cast<const dtNavMesh&>(*mesh).getTile(0));
    std::mt19937 random(9);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    for (int i = 0; i < tile->header->vertCount; ++i) tile->verts[i * 3 + 1] = uniform(-0.5f, 0.5f);
    for (int i = 0; i < tile->header->detailVertCount; ++i) tile->detailVerts[i * 3 + 1] = uniform(-0.5f, 0.5f);
    std::unique_ptr<dtNavMeshQuery, QueryFree> query(dtAllocNavMeshQuery());
    ASSERT_TRUE(dtStatusSucceed(query->init(mesh.get(), 512)));
    const dtQueryFilter filter;
    engine::CornerSearch ours;
    ours.init(*mesh);
    dtPathCorridor theirs, moved;
    ASSERT_TRUE(theirs.init(256) && moved.init(256));  // room for all a surface search visits
    std::vector<dtPolyRef> scratch(256);
    const dtPolyRef base = mesh->getPolyRefBase(tile);
    int sloped = 0;
    for (int round = 0; round < 3000; ++round) {
        const int ip = static_cast<int>(random() % static_cast<unsigned>(tile->header->polyCount));
        const dtPolyRef ref = base | static_cast<dtPolyRef>(ip);
        const dtPoly& poly = tile->polys[ip];
        float from[3], to[3];
        dtVcopy(from, &tile->verts[poly.verts[0] * 3]);
        if (round % 3 == 0) {
            boundaryPoint(*mesh, ref, random, to);
        } else {  // a point of a fan triangle of the polygon
            const int k = 1 + static_cast<int>(random() % static_cast<unsigned>(poly.vertCount - 2));
            const float a = uniform(0.0f, 1.0f), b = uniform(0.0f, 1.0f - a);
            const float* v0 = &tile->verts[poly.verts[0] * 3];
            const float* v1 = &tile->verts[poly.verts[k] * 3];
            const float* v2 = &tile->verts[poly.verts[k + 1] * 3];
            for (int c = 0; c < 3; ++c) to[c] = v0[c] + a * (v1[c] - v0[c]) + b * (v2[c] - v0[c]);
        }
        to[1] += uniform(-1.0f, 1.0f);
        for (dtPathCorridor* c : {&theirs, &moved}) c->reset(ref, from);
        theirs.movePosition(to, query.get(), &filter);
        engine::CornerEnd end;
        engine::moveCorridor(moved, to, ours, *query, filter, 256, scratch, end);
        ASSERT_EQ(std::memcmp(moved.getPos(), theirs.getPos(), sizeof(float) * 3), 0) << "round " << round;
        ASSERT_EQ(moved.getFirstPoly(), theirs.getFirstPoly()) << "round " << round;
        sloped += theirs.getPos()[1] != 0.0f;
    }
    EXPECT_GT(sloped, 2000);
}
