#include "engine/nav/CorridorMove.h"

#include <algorithm>

#include <recastnavigation/DetourCommon.h>

namespace engine {

void moveCorridor(dtPathCorridor& corridor, const float* npos, const CornerSearch& mesh, dtNavMeshQuery& query,
                  const dtQueryFilter& filter, int maxPath, std::vector<dtPolyRef>& scratch, CornerEnd& end) {
    const dtPolyRef first = corridor.getFirstPoly();
    const int pathCount = corridor.getPathCount();
    const int polygon = mesh.polygonIndex(first);
    int vertCount = 0;
    const float* verts = polygon >= 0 ? mesh.polygonVerts(polygon, vertCount) : nullptr;
    if (!verts || pathCount <= 0 || pathCount >= maxPath || !dtVisfinite(corridor.getPos()) || !dtVisfinite(npos) ||
        !mesh.contains(polygon, npos)) {
        corridor.movePosition(npos, &query, &filter);
        return;
    }
    // The surface search would stop at once, having visited the first polygon only; the corridor
    // then starts at its last visit to that polygon.
    const dtPolyRef* path = corridor.getPath();
    int lastVisit = pathCount - 1;
    while (path[lastVisit] != first) --lastVisit;

    float result[3];
    dtVcopy(result, npos);
    // Inside the polygon (tested above on the same x and z), so its detail surface has the height
    // unless the point is on a detail edge, which Detour's own search settles.
    float height = corridor.getPos()[1];
    if (!mesh.detailHeight(polygon, result, height)) query.getPolyHeight(first, result, &height);
    result[1] = height;
    end.insidePoly = first;
    end.insidePolygon = polygon;
    end.insideX = result[0];
    end.insideZ = result[2];
    if (lastVisit == 0) {
        // The path stays as it is: only the position moves. The corridor offers no setter for it
        // alone (reset and setCorridor would copy the path twice over to the same values).
        dtVcopy(const_cast<float*>(corridor.getPos()), result);
        return;
    }
    scratch[0] = first;
    std::copy(path + lastVisit + 1, path + pathCount, scratch.begin() + 1);
    const int count = pathCount - lastVisit;
    float target[3];
    dtVcopy(target, corridor.getTarget());
    corridor.reset(first, result);
    corridor.setCorridor(target, scratch.data(), count);
}

}  // namespace engine
