/*
 * Turns flat ground and box obstacles into a one-tile Detour mesh. buildDetourNavMesh validates
 * the geometry, then takes the tile from the kept latest build, else from a baked file, else from
 * buildNavMeshTile, and gives the new mesh its own copy. buildNavMeshTile runs the Recast stages
 * in order, each fed by earlier ones: voxels, compact heightfield, regions, contours, polygons,
 * detail, Detour data. The kept tile is shared by the whole process under a mutex. Failures return
 * empty or null with a message in error.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include "engine/nav/NavMeshBake.h"

namespace engine {

namespace {

// These settings are not part of a baked file, which is matched by geometry alone; after changing
// one, bake the tiles again.
constexpr float kCellHeight = 0.1f;
constexpr float kMaxClimb = 0.3f;
constexpr float kMaxFieldSide = 500.0f;
constexpr double kMaxCells = 4.0e6;  // keeps the voxel grid's memory and build time bounded
constexpr unsigned short kWalkableFlag = 1;

// Recast objects must go back through their own free functions; this deleter and the four below do
// that on early returns as well.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

bool finite(float v) { return std::isfinite(v); }

// Returns the first problem found, or an empty string. Finiteness is tested before order, since a
// NaN obstacle corner would pass the min-above-max test.
std::string checkSource(const NavMeshSource& s) {
    if (!finite(s.minX) || !finite(s.maxX) || !finite(s.minZ) || !finite(s.maxZ)) {
        return "ground bounds are not finite numbers";
    }
    if (!(s.minX < s.maxX) || !(s.minZ < s.maxZ)) return "ground rectangle is empty (min must be below max)";
    if (s.maxX - s.minX > kMaxFieldSide || s.maxZ - s.minZ > kMaxFieldSide) return "ground rectangle is too large";
    if (!finite(s.agentRadius) || s.agentRadius <= 0.0f || s.agentRadius > 5.0f) {
        return "agent radius must be above 0 and at most 5";
    }
    if (!finite(s.agentHeight) || s.agentHeight <= 0.0f) return "agent height must be above 0";
    // A 500 by 500 field with radius 0.25 makes 2000 by 2000 cells, exactly 4 million, and passes;
    // radius 0.2 makes 6.25 million and is refused.
    const double cell = navMeshCellSize(s);
    if ((s.maxX - s.minX) / cell * ((s.maxZ - s.minZ) / cell) > kMaxCells) {
        return "ground rectangle is too large for the agent radius";
    }
    for (const NavBox& box : s.obstacles) {
        for (int i = 0; i < 3; ++i) {
            if (!finite(box.min[i]) || !finite(box.max[i])) return "an obstacle has coordinates that are not finite";
            if (box.min[i] > box.max[i]) return "an obstacle has a min corner above its max corner";
        }
    }
    return {};
}

bool sameBox(const NavBox& a, const NavBox& b) { return a.min == b.min && a.max == b.max; }

bool sameSource(const NavMeshSource& a, const NavMeshSource& b) {
    // Values must match exactly, and so must the number and order of obstacles; a reordered list
    // merely causes another file lookup or build.
    return a.minX == b.minX && a.maxX == b.maxX && a.minZ == b.minZ && a.maxZ == b.maxZ &&
           a.agentRadius == b.agentRadius && a.agentHeight == b.agentHeight &&
           std::equal(a.obstacles.begin(), a.obstacles.end(), b.obstacles.begin(), b.obstacles.end(), sameBox);
}

// Every battle is fought on the same field: the tile data of the latest build is kept, and a build
// from the same geometry copies it instead of running Recast again.
struct BuiltTile {
    // Guards source and data, which describe the same build and change together.
    std::mutex mutex;
    NavMeshSource source;
    std::vector<unsigned char> data;
};

BuiltTile& lastBuild() {
    static BuiltTile built;
    return built;
}

}  // namespace

std::vector<unsigned char> buildNavMeshTile(const NavMeshSource& source, std::string& error) {
    error = checkSource(source);
    if (!error.empty()) return {};
    const float cs = navMeshCellSize(source);
    // The grid reaches at least 1 above the highest obstacle: a box top at 3 gives 4, and no
    // obstacles give 2.
    float top = 2.0f;
    for (const NavBox& box : source.obstacles) top = std::max(top, box.max.y + 1.0f);

    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = kCellHeight;
    cfg.walkableSlopeAngle = 45.0f;
    // Recast wants these three in cells: height 1.8 becomes 18, climb 0.3 becomes 3, and the
    // radius over the cell size becomes 1. The 1e-4 keeps a quotient a hair above 1 from rounding
    // up to 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(source.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(kMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(source.agentRadius / cs - 1e-4f));
    cfg.maxEdgeLen = 0;  // long straight edges stay whole: the open field is one polygon
    cfg.maxSimplificationError = 1.3f;
    // Areas count cells: at a cell size of 0.3, 64 cells are 5.76 square units. An isolated region
    // smaller than that is dropped; regions under 400 cells are merged into neighbours where
    // possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6.0f * cs;
    cfg.detailSampleMaxError = cfg.ch;
    // The ground's voxels top out at the first cell boundary above the ground's height, so the
    // grid starts just under a boundary below y = 0: the mesh then lies at y = 0.001, not 0.1.
    const float bmin[3] = {source.minX, -10.0f * kCellHeight + 0.01f * kCellHeight, source.minZ};
    const float bmax[3] = {source.maxX, top, source.maxZ};
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    // Two triangles share the diagonal from corner 0 to corner 2; both are marked walkable
    // outright, as flat ground needs no slope test.
    const float ground[12] = {source.minX, 0.0f, source.minZ, source.minX, 0.0f, source.maxZ,
                              source.maxX, 0.0f, source.maxZ, source.maxX, 0.0f, source.minZ};
    const int triangles[6] = {0, 1, 2, 0, 2, 3};
    unsigned char areas[2] = {RC_WALKABLE_AREA, RC_WALKABLE_AREA};

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) ||
        !rcRasterizeTriangles(&ctx, ground, 4, triangles, areas, 2, *solid, cfg.walkableClimb)) {
        error = "could not rasterise the ground";
        return {};
    }
    std::unique_ptr<rcCompactHeightfield, CompactDeleter> compact(rcAllocCompactHeightfield());
    if (!compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact)) {
        error = "could not build the compact heightfield";
        return {};
    }
    // The compact heightfield holds its own data, so the voxels' memory is released before the
    // later stages.
    solid.reset();
    // Obstacles cut holes before erosion, so the clearance applies around them too.
    for (const NavBox& box : source.obstacles) {
        // The lower face is taken down to at least y = -1, below the ground, so a box floating
        // from y = 2 to 3 still cuts out the ground beneath it.
        const float lo[3] = {box.min.x, std::min(box.min.y, -1.0f), box.min.z};
        const float hi[3] = {box.max.x, std::max(box.max.y, 0.0f), box.max.z};
        rcMarkBoxArea(&ctx, lo, hi, RC_NULL_AREA, *compact);
    }
    // Monotone partitioning: no distance field, several times faster than watershed, and on an
    // open field with a few boxes the polygons it makes are as good for paths.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact) ||
        !rcBuildRegionsMonotone(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "could not build walkable regions";
        return {};
    }
    std::unique_ptr<rcContourSet, ContourDeleter> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        error = "could not trace the walkable outlines";
        return {};
    }
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys)) {
        error = "could not build the polygon mesh";
        return {};
    }
    // Having no polygons is tested apart from stage failures, before the detail mesh is tried, so
    // that the message can name the likely causes.
    if (polys->npolys == 0) {
        error = "nothing is walkable: the ground is too small for the agent radius or covered by obstacles";
        return {};
    }
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail(rcAllocPolyMeshDetail());
    if (!detail ||
        !rcBuildPolyMeshDetail(&ctx, *polys, *compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail)) {
        error = "could not build the detail mesh";
        return {};
    }
    // Detour's default query filter skips polygons without a flag, so a walkable polygon left at 0
    // could not be found.
    for (int i = 0; i < polys->npolys; ++i) {
        polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // World units here, unlike the cell counts in cfg; Navigation reads the climb back from the
    // tile's header.
    params.walkableHeight = source.agentHeight;
    params.walkableRadius = source.agentRadius;
    params.walkableClimb = kMaxClimb;
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "could not create the navigation mesh data";
        return {};
    }
    std::vector<unsigned char> tile(data, data + size);
    dtFree(data);
    return tile;
}

float navMeshCellSize(const NavMeshSource& source) { return source.agentRadius; }

DetourNavMeshPtr buildDetourNavMesh(const NavMeshSource& source, std::string& error) {
    error = checkSource(source);
    if (!error.empty()) return nullptr;
    BuiltTile& built = lastBuild();
    // Held through the build, so a second thread asking for the same geometry waits and then
    // copies the tile.
    const std::lock_guard<std::mutex> lock(built.mutex);
    if (built.data.empty() || !sameSource(built.source, source)) {
        std::vector<unsigned char> tile = readBakedTile(bakedTileFolder() / bakedTileName(source), source);
        if (tile.empty()) tile = buildNavMeshTile(source, error);
        // The kept tile is replaced only after success, so a failed build leaves the previous one
        // usable.
        if (tile.empty()) return nullptr;
        built.source = source;
        built.data = std::move(tile);
    }
    // Detour links the tile in place, so the mesh owns a copy.
    const int size = static_cast<int>(built.data.size());
    // DT_TILE_FREE_DATA below makes the mesh free this buffer with dtFree, so it has to come from
    // dtAlloc.
    auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    if (!data) {
        error = "could not create the navigation mesh data";
        return nullptr;
    }
    std::memcpy(data, built.data.data(), built.data.size());
    DetourNavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        // After a failure the mesh has not taken the buffer over, so it is released here.
        dtFree(data);
        error = "could not initialise the navigation mesh";
        return nullptr;
    }
    return mesh;
}

}  // namespace engine
