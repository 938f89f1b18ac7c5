#pragma once
// The next corners of a path corridor: what dtPathCorridor::findCorners finds (the string pulling
// of dtNavMeshQuery::findStraightPath without edge crossings, then the corners too close to the
// position dropped), float operation for float operation and in the same order, with fewer
// instructions: each polygon's vertices and its portals to its neighbours are read from tables
// made once per mesh instead of looking tiles and polygons up by reference on the way, and the
// path's end point (the target clamped to the last polygon) is kept per corridor while that
// polygon and the target stay as they are. Internal to engine/nav (the crowd calls it).
//
// For meshes without off-mesh links (the crowd refuses others): no corner is ever the start of
// one, so none of them is pruned for it. The mesh must stay as it is while the search uses it.

#include <vector>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourPathCorridor.h>

namespace engine {

// What the corner search keeps of one corridor from step to step: the path's end, and where the
// corridor's latest move (moveCorridor) found its position inside its first polygon.
struct CornerEnd {
    dtPolyRef poly = 0;  // 0: nothing kept
    float target[3] = {};
    float clamped[3] = {};
    dtPolyRef insidePoly = 0;  // 0: no position known inside
    int insidePolygon = -1;    // its index in the search's tables
    float insideX = 0.0f, insideZ = 0.0f;
};

class CornerSearch {
public:
    void init(const dtNavMesh& mesh);

    // At most maxCorners - 1 corners after the first is dropped, as dtPathCorridor::findCorners
    // returns them: the position, the corner flags (DT_STRAIGHTPATH_*) and the polygon entered.
    int findCorners(const dtPathCorridor& corridor, CornerEnd& end, float* verts, unsigned char* flags,
                    dtPolyRef* polys, int maxCorners) const;

    // The index of the polygon `ref` names, for the calls below; -1 when there is none.
    int polygonIndex(dtPolyRef ref) const {
        const Polygon* poly = polygon(ref);
        return poly ? static_cast<int>(poly - polygons_.data()) : -1;
    }
    int polygonCount() const { return static_cast<int>(polygons_.size()); }
    // The vertices of a polygon (`count` of them, x y z each).
    const float* polygonVerts(int polygon, int& count) const {
        const Polygon& poly = polygons_[static_cast<std::size_t>(polygon)];
        count = poly.vertCount;
        return &verts_[static_cast<std::size_t>(poly.firstVert) * 3];
    }

    // Whether `pos` lies inside the polygon on the ground, as dtPointInPolygon answers for its
    // vertices (from each edge's differences, worked out once).
    bool contains(int polygon, const float* pos) const {
        const Polygon& poly = polygons_[static_cast<std::size_t>(polygon)];
        const Edge* edge = &edges_[static_cast<std::size_t>(poly.firstVert)];
        bool inside = false;
        for (const Edge* end = edge + poly.vertCount; edge != end; ++edge) {
            if ((edge->z > pos[2]) != (edge->previousZ > pos[2]) &&
                pos[0] < (pos[2] - edge->z) * edge->dx / edge->dz + edge->x) {
                inside = !inside;
            }
        }
        return inside;
    }

    // The height of the detail surface of a polygon at `pos`, a point inside the polygon, as
    // dtNavMesh::getPolyHeight finds it on the first detail triangle that holds the point; false
    // when none does (on an edge of the detail mesh).
    bool detailHeight(int polygon, const float* pos, float& height) const;

private:
    struct Portal {
        dtPolyRef to;
        int toPolygon;  // index in polygons_
        float left[3];
        float right[3];
    };
    struct Edge {  // from the previous vertex of the polygon to this one
        float x, z;
        float previousZ;
        float dx, dz;  // the previous vertex less this one
    };
    struct DetailTriangle {  // corners a, b and c
        float a[3];
        float ca[3];        // c - a
        float ba[3];        // b - a
        float denominator;  // of the barycentric coordinates, scaled
        bool flat;          // too thin to hold a point
    };
    struct Polygon {
        int firstVert;
        int vertCount;
        int firstPortal;
        int portalCount;
        int firstTriangle;  // of its detail mesh, in triangles_
        int triangleCount;
    };
    struct Tile {
        unsigned int salt = 0;
        int firstPolygon = 0;
        int polygonCount = 0;  // 0 for an empty tile slot
    };

    // The polygon `ref` names, as dtNavMesh::getTileAndPolyByRef finds it; null when none. The
    // reference's parts are cut out as dtNavMesh::decodePolyId does, with its masks kept here.
    const Polygon* polygon(dtPolyRef ref) const {
        if (!ref) return nullptr;
        const unsigned int it = static_cast<unsigned int>((ref >> polyBits_) & tileMask_);
        if (it >= tiles_.size()) return nullptr;
        const Tile& tile = tiles_[it];
        const unsigned int ip = static_cast<unsigned int>(ref & polyMask_);
        const unsigned int salt = static_cast<unsigned int>((ref >> saltShift_) & saltMask_);
        if (tile.salt != salt || ip >= static_cast<unsigned int>(tile.polygonCount)) return nullptr;
        return &polygons_[static_cast<std::size_t>(tile.firstPolygon) + ip];
    }
    // The portal to `to` of the first link that leads there, as getPortalPoints finds it.
    const Portal* portal(const Polygon& from, dtPolyRef to) const;
    // dtNavMeshQuery::closestPointOnPolyBoundary of a finite position.
    void closestPointOnBoundary(const Polygon& poly, const float* pos, float* closest) const;
    // dtNavMeshQuery::findStraightPath with no options, from `start` on the first polygon to `goal`
    // on the last (`target` clamped to them); the number of corners.
    int pullString(const dtPolyRef* path, int pathSize, const Polygon& first, const float* start, const float* goal,
                   const float* target, float* verts, unsigned char* flags, dtPolyRef* polys, int maxCorners) const;

    dtPolyRef polyMask_ = 0, tileMask_ = 0, saltMask_ = 0;
    unsigned int polyBits_ = 0, saltShift_ = 0;
    std::vector<Tile> tiles_;
    std::vector<Polygon> polygons_;
    std::vector<float> verts_;
    std::vector<Portal> portals_;
    std::vector<Edge> edges_;  // per vertex of each polygon, as verts_
    std::vector<DetailTriangle> triangles_;
};

}  // namespace engine
