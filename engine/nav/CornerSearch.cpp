/*
 * Finds the next corners along a Detour path corridor, working on its own flat copy of the
 * navigation mesh. init makes that copy, so it must run first and again after the mesh changes.
 * findCorners clamps the position and the target onto the first and last polygons, lets pullString
 * tighten a funnel through the portals between them, and drops the corners the agent already
 * stands on. The caller's CornerEnd carries the clamped target from call to call, so it is worked
 * out again only when the target or last polygon changes. detailHeight answers height queries from
 * the same copy.
 */
#include "engine/nav/CornerSearch.h"

#include <bitset>
#include <cmath>
#include <cstring>

#include <recastnavigation/DetourCommon.h>

namespace engine {

namespace {

constexpr float kMinCornerDistance = 0.01f;  // corners nearer the position than this are passed
constexpr float kPortalAdvance = 0.001f;     // a start this near the first portal is past it
constexpr float kFlatTriangle = 1e-6f;       // the least scaled area of a detail triangle that holds points

// The corners found so far, appended as dtNavMeshQuery's appendVertex does: a corner on top of the
// last one only takes over its flags and polygon.
struct CornerList {
    float* verts;
    unsigned char* flags;
    dtPolyRef* polys;
    int max;
    int count = 0;

    // False once the list is full or holds the end.
    bool add(const float* pos, unsigned char flag, dtPolyRef ref) {
        if (count > 0 && dtVequal(&verts[(count - 1) * 3], pos)) {
            flags[count - 1] = flag;
            polys[count - 1] = ref;
            return true;
        }
        // Writes before looking at the room left, so max must be at least 1 and a caller must stop
        // adding after a false. With max 1 the start alone fills the list.
        dtVcopy(&verts[count * 3], pos);
        flags[count] = flag;
        polys[count] = ref;
        ++count;
        return count < max && flag != DT_STRAIGHTPATH_END;
    }
};

}  // namespace

void CornerSearch::init(const dtNavMesh& mesh) {
    // The masks of a reference's parts: the parts of the reference with every bit set.
    unsigned int saltMask = 0, tileMask = 0, polyMask = 0;
    mesh.decodePolyId(~static_cast<dtPolyRef>(0), saltMask, tileMask, polyMask);
    polyMask_ = polyMask;
    tileMask_ = tileMask;
    saltMask_ = saltMask;
    // A mask's bit count is the width of its field. The polygon index sits lowest in a reference,
    // the tile index above it and the salt on top, so 8 polygon bits and 6 tile bits put the salt
    // at bit 14.
    polyBits_ = static_cast<unsigned int>(std::bitset<32>(polyMask).count());
    saltShift_ = polyBits_ + static_cast<unsigned int>(std::bitset<32>(tileMask).count());
    tiles_.assign(static_cast<std::size_t>(mesh.getMaxTiles()), Tile{});
    polygons_.clear();
    verts_.clear();
    portals_.clear();
    edges_.clear();
    triangles_.clear();
    int polygonCount = 0;
    // Numbers the polygons of all tiles before any portal is built, because a link may lead to a
    // tile that comes later. Tiles of 10, 7 and 5 polygons start at 0, 10 and 17.
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (!tile || !tile->header) continue;
        Tile& t = tiles_[static_cast<std::size_t>(i)];
        t.salt = tile->salt;
        t.firstPolygon = polygonCount;
        t.polygonCount = tile->header->polyCount;
        polygonCount += t.polygonCount;
    }
    polygons_.reserve(static_cast<std::size_t>(polygonCount));
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (!tile || !tile->header) continue;
        for (int ip = 0; ip < tile->header->polyCount; ++ip) {
            const dtPoly& poly = tile->polys[ip];
            const dtPolyDetail& detail = tile->detailMeshes[ip];
            // The current array sizes become this polygon's first indices, so its vertices,
            // portals and triangles must be appended before the next polygon begins.
            Polygon p{static_cast<int>(verts_.size() / 3), poly.vertCount, static_cast<int>(portals_.size()), 0,
                      static_cast<int>(triangles_.size()), detail.triCount};
            for (int j = 0; j < detail.triCount; ++j) {
                const unsigned char* tri = &tile->detailTris[(detail.triBase + static_cast<unsigned int>(j)) * 4];
                const float* corner[3];
                for (int k = 0; k < 3; ++k) {
                    // An index below the vertex count names a corner of the polygon, a higher one
                    // an extra detail vertex: with 4 corners, index 5 is detail vertex vertBase +
                    // 1.
                    corner[k] = tri[k] < poly.vertCount
                                    ? &tile->verts[poly.verts[tri[k]] * 3]
                                    : &tile->detailVerts[(detail.vertBase + (tri[k] - poly.vertCount)) * 3];
                }
                DetailTriangle t{};
                dtVcopy(t.a, corner[0]);
                dtVsub(t.ca, corner[2], corner[0]);
                dtVsub(t.ba, corner[1], corner[0]);
                t.denominator = t.ca[0] * t.ba[2] - t.ca[2] * t.ba[0];
                // Flat triangles stay in the array so that the polygon's triangle count still
                // fits; detailHeight skips them and so avoids dividing by almost zero.
                t.flat = std::fabs(t.denominator) < kFlatTriangle;
                triangles_.push_back(t);
            }
            for (int v = 0; v < poly.vertCount; ++v) {
                const float* at = &tile->verts[poly.verts[v] * 3];
                const float* previous = &tile->verts[poly.verts[(v + poly.vertCount - 1) % poly.vertCount] * 3];
                // One edge per corner, back to the corner before it, which keeps edges_ parallel
                // to the vertices. Corner 0 of 4 wraps to (0 + 3) % 4 = 3.
                edges_.push_back(Edge{at[0], at[2], previous[2], previous[0] - at[0], previous[2] - at[2]});
                verts_.insert(verts_.end(), at, at + 3);
            }
            // In link order, so that the first link to a neighbour is the one found.
            for (unsigned int k = poly.firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
                const dtLink& link = tile->links[k];
                if (!link.ref) continue;
                unsigned int salt = 0, it = 0, itp = 0;
                mesh.decodePolyId(link.ref, salt, it, itp);
                Portal portal{};
                portal.to = link.ref;
                // Polygon 3 of a tile that starts at 17 is number 20. This holds because polygons_
                // is filled in the same tile and polygon order as the count above.
                portal.toPolygon = tiles_[it].firstPolygon + static_cast<int>(itp);
                const float* v0 = &tile->verts[poly.verts[link.edge] * 3];
                const float* v1 = &tile->verts[poly.verts[(link.edge + 1) % static_cast<int>(poly.vertCount)] * 3];
                dtVcopy(portal.left, v0);
                dtVcopy(portal.right, v1);
                // A link on the tile's border may cover a part of the edge only.
                if (link.side != 0xff && (link.bmin != 0 || link.bmax != 255)) {
                    // bmin and bmax are fractions of the edge in 255ths: 51 and 204 leave the
                    // stretch from 0.2 to 0.8 between v0 and v1.
                    const float s = 1.0f / 255.0f;
                    const float tmin = link.bmin * s;
                    const float tmax = link.bmax * s;
                    dtVlerp(portal.left, v0, v1, tmin);
                    dtVlerp(portal.right, v0, v1, tmax);
                }
                portals_.push_back(portal);
                ++p.portalCount;
            }
            polygons_.push_back(p);
        }
    }
}

// Null means that the two polygons are not linked, at which pullString ends the path early.
const CornerSearch::Portal* CornerSearch::portal(const Polygon& from, dtPolyRef to) const {
    const Portal* portal = &portals_[static_cast<std::size_t>(from.firstPortal)];
    for (const Portal* end = portal + from.portalCount; portal != end; ++portal) {
        if (portal->to == to) return portal;
    }
    return nullptr;
}

// Gives the height of the first detail triangle over or under the position. On false, height is
// left as it was.
bool CornerSearch::detailHeight(int polygon, const float* pos, float& height) const {
    const Polygon& p = polygons_[static_cast<std::size_t>(polygon)];
    const DetailTriangle* t = &triangles_[static_cast<std::size_t>(p.firstTriangle)];
    // dtClosestHeightPointTriangle's test, with the differences of the corners worked out once.
    for (const DetailTriangle* end = t + p.triangleCount; t != end; ++t) {
        if (t->flat) continue;
        const float toX = pos[0] - t->a[0];
        const float toZ = pos[2] - t->a[2];
        float denominator = t->denominator;
        float u = t->ba[2] * toX - t->ba[0] * toZ;
        float v = t->ca[0] * toZ - t->ca[2] * toX;
        // The sign depends on the triangle's winding; flipping all three values lets one test
        // serve both.
        if (denominator < 0.0f) {
            denominator = -denominator;
            u = -u;
            v = -v;
        }
        if (u >= 0.0f && v >= 0.0f && (u + v) <= denominator) {
            // With ca = (2, 0.4, 0), ba = (0, 0, 2) and a position 0.5 along x and z from a, the
            // denominator is 4 and u and v are 1, so the height is a's plus 0.4 / 4 = 0.1.
            height = t->a[1] + (t->ca[1] * u + t->ba[1] * v) / denominator;
            return true;
        }
    }
    return false;
}

// poly must be an element of polygons_, not a copy, since its index comes from its address. A
// position inside keeps its own height; one outside gets the height of the nearest edge point.
void CornerSearch::closestPointOnBoundary(const Polygon& poly, const float* pos, float* closest) const {
    const float* verts = &verts_[static_cast<std::size_t>(poly.firstVert) * 3];
    const int nv = poly.vertCount;
    float edged[DT_VERTS_PER_POLYGON];
    float edget[DT_VERTS_PER_POLYGON];
    // The edges' distances only when they are needed: a position inside is its own closest point.
    if (contains(static_cast<int>(&poly - polygons_.data()), pos) ||
        dtDistancePtPolyEdgesSqr(pos, verts, nv, edged, edget)) {
        dtVcopy(closest, pos);
        return;
    }
    int imin = 0;
    float dmin = edged[0];
    for (int i = 1; i < nv; ++i) {
        if (edged[i] < dmin) {
            dmin = edged[i];
            imin = i;
        }
    }
    // Edge imin runs from corner imin to the next, the last one back to corner 0; edget is how far
    // along it the nearest point lies.
    dtVlerp(closest, &verts[imin * 3], &verts[((imin + 1) % nv) * 3], edget[imin]);
}

// Keeps a funnel from the apex to the narrowest left and right points so far. When one side
// crosses the other, the crossed side's point is a corner and a new funnel starts there. goal is
// the target clamped to the last polygon; the raw target serves where the path breaks off.
int CornerSearch::pullString(const dtPolyRef* path, int pathSize, const Polygon& first, const float* start,
                             const float* goal, const float* target, float* verts, unsigned char* flags,
                             dtPolyRef* polys, int maxCorners) const {
    CornerList corners{verts, flags, polys, maxCorners};
    if (!corners.add(start, DT_STRAIGHTPATH_START, path[0])) return corners.count;
    if (pathSize > 1) {
        float apex[3], portalLeft[3], portalRight[3];
        dtVcopy(apex, start);
        dtVcopy(portalLeft, apex);
        dtVcopy(portalRight, apex);
        int apexIndex = 0;
        int leftIndex = 0;
        int rightIndex = 0;
        dtPolyRef leftRef = path[0];
        dtPolyRef rightRef = path[0];
        // One side crossed the other: the corner of the side crossed is the new apex, the pull
        // starts again from it. False once the corner list is done.
        auto restartAt = [&](const float* corner, int cornerIndex, dtPolyRef cornerRef) {
            // corner points at portalLeft or portalRight itself, so it is copied before both are
            // reset to the apex.
            dtVcopy(apex, corner);
            apexIndex = cornerIndex;
            // A zero reference marks a side point that is the goal, so that corner gets the end
            // flag.
            if (!corners.add(apex, cornerRef ? 0 : DT_STRAIGHTPATH_END, cornerRef)) return false;
            dtVcopy(portalLeft, apex);
            dtVcopy(portalRight, apex);
            leftIndex = apexIndex;
            rightIndex = apexIndex;
            return true;
        };
        const Polygon* at = &first;  // the polygon of path[atIndex]
        int atIndex = 0;
        for (int i = 0; i < pathSize; ++i) {
            // The last step has no portal ahead: both sides become the goal, which closes the
            // funnel on it.
            const float* left = goal;
            const float* right = goal;
            if (i + 1 < pathSize) {
                if (atIndex != i) {  // after a restart at the apex
                    at = polygon(path[i]);
                    atIndex = i;
                }
                const Portal* next = at ? portal(*at, path[i + 1]) : nullptr;
                if (!next) {
                    // Not linked to the next polygon: the path so far, to the target clamped here.
                    if (!at) return corners.count;
                    float clamped[3];
                    closestPointOnBoundary(*at, target, clamped);
                    // Stored without the end flag, so the caller can tell that the path stops
                    // short of the goal.
                    corners.add(clamped, 0, path[i]);
                    return corners.count;
                }
                left = next->left;
                right = next->right;
                at = &polygons_[static_cast<std::size_t>(next->toPolygon)];
                atIndex = i + 1;
                if (i == 0) {
                    float t;
                    // A start lying on the first portal would give areas near zero with unreliable
                    // signs, so that portal is passed over.
                    if (dtDistancePtSegSqr2D(apex, left, right, t) < dtSqr(kPortalAdvance)) continue;
                }
            }

            // With the apex at (0, 0) in x and z, left (-4, 10) and right (4, 10), a new right of
            // (2, 20) gives -60 and then 100, so the side moves in. A new right of (-12, 20) gives
            // -200 and then -40: it has crossed the left side, and (-4, 10) becomes the corner.
            if (dtTriArea2D(apex, portalRight, right) <= 0.0f) {
                if (dtVequal(apex, portalRight) || dtTriArea2D(apex, portalLeft, right) > 0.0f) {
                    dtVcopy(portalRight, right);
                    rightRef = (i + 1 < pathSize) ? path[i + 1] : 0;
                    rightIndex = i;
                } else {
                    if (!restartAt(portalLeft, leftIndex, leftRef)) return corners.count;
                    // The loop's increment follows, so the scan resumes at the step after the one
                    // that set this corner, going over later portals again with the new apex.
                    i = apexIndex;
                    continue;
                }
            }

            // The mirror image of the right side, with the signs reversed. A side still equal to
            // the apex has not been set since the last restart and takes the new point.
            if (dtTriArea2D(apex, portalLeft, left) >= 0.0f) {
                if (dtVequal(apex, portalLeft) || dtTriArea2D(apex, portalRight, left) < 0.0f) {
                    dtVcopy(portalLeft, left);
                    leftRef = (i + 1 < pathSize) ? path[i + 1] : 0;
                    leftIndex = i;
                } else {
                    if (!restartAt(portalRight, rightIndex, rightRef)) return corners.count;
                    i = apexIndex;
                    continue;
                }
            }
        }
    }
    // Also the whole of the work for a path of one polygon, where the way from start to goal is
    // straight.
    corners.add(goal, DT_STRAIGHTPATH_END, 0);
    return corners.count;
}

int CornerSearch::findCorners(const dtPathCorridor& corridor, CornerEnd& end, float* verts, unsigned char* flags,
                              dtPolyRef* polys, int maxCorners) const {
    const float* pos = corridor.getPos();
    const float* target = corridor.getTarget();
    const dtPolyRef* path = corridor.getPath();
    const int pathSize = corridor.getPathCount();
    // pullString relies on these checks: it reads path[0] and writes the start without testing for
    // room.
    if (!dtVisfinite(pos) || !dtVisfinite(target) || pathSize <= 0 || !path[0] || maxCorners <= 0) return 0;
    // The caller may already know that this polygon holds this exact x and z; then both the lookup
    // and the clamping are skipped. The comparison is by bits, so the slightest move takes the
    // full way.
    const bool knownInside = path[0] == end.insidePoly && end.insidePoly != 0 &&
                             std::memcmp(&pos[0], &end.insideX, sizeof(float)) == 0 &&
                             std::memcmp(&pos[2], &end.insideZ, sizeof(float)) == 0;
    const Polygon* first = knownInside ? &polygons_[static_cast<std::size_t>(end.insidePolygon)] : polygon(path[0]);
    if (!first) return 0;
    const dtPolyRef lastRef = path[pathSize - 1];
    if (!end.poly || end.poly != lastRef || std::memcmp(end.target, target, sizeof(end.target)) != 0) {
        const Polygon* last = polygon(lastRef);
        if (!last) {
            // Clears the stored end, so that a later call does not take the old clamped point for
            // a valid one.
            end.poly = 0;
            return 0;
        }
        closestPointOnBoundary(*last, target, end.clamped);
        end.poly = lastRef;
        dtVcopy(end.target, target);
    }
    float start[3];
    if (knownInside) {
        dtVcopy(start, pos);  // its own closest point
    } else {
        closestPointOnBoundary(*first, pos, start);
    }
    int count = pullString(path, pathSize, *first, start, end.clamped, target, verts, flags, polys, maxCorners);

    // Drop the corners at the position itself (the start, mostly).
    int dropped = 0;
    while (dropped < count && dtVdist2DSqr(&verts[dropped * 3], pos) <= dtSqr(kMinCornerDistance)) ++dropped;
    // The distance is on the ground only, and the end can be dropped too, so a result of 0 may
    // also mean that the goal is within 0.01. Copying forward is sound because each corner moves
    // to a lower index.
    if (dropped > 0) {
        count -= dropped;
        // A few corners at most: moved one by one, cheaper than calls to memmove.
        for (int i = 0; i < count; ++i) {
            flags[i] = flags[i + dropped];
            polys[i] = polys[i + dropped];
            dtVcopy(&verts[i * 3], &verts[(i + dropped) * 3]);
        }
    }
    return count;
}

}  // namespace engine
