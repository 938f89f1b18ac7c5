#include "engine/nav/CorridorMove.h"

#include <algorithm>

#include <recastnavigation/DetourCommon.h>

namespace engine {

void moveCorridor(dtPathCorridor& corridor, const float* npos, const CornerSearch& mesh, dtNavMeshQuery& query,
                  const dtQueryFilter& filter, int maxPath, std::vector<dtPolyRef>& scratch) {
    const dtPolyRef first = corridor.getFirstPoly();
    const int pathCount = corridor.getPathCount();
    int vertCount = 0;
    const float* verts = mesh.polygonVerts(first, vertCount);
    if (!verts || pathCount <= 0 || pathCount >= maxPath || !dtVisfinite(corridor.getPos()) || !dtVisfinite(npos) ||
        !dtPointInPolygon(npos, verts, vertCount)) {
        corridor.movePosition(npos, &query, &filter);
        return;
    }
    // The surface search would stop at once, having visited the first polygon only; the corridor
    // then starts at its last visit to that polygon.
    const dtPolyRef* path = corridor.getPath();
    int lastVisit = pathCount - 1;
    while (path[lastVisit] != first) --lastVisit;
    scratch[0] = first;
    std::copy(path + lastVisit + 1, path + pathCount, scratch.begin() + 1);
    const int count = pathCount - lastVisit;

    float result[3];
    dtVcopy(result, npos);
    // Inside the polygon (tested above on the same x and z), so its detail surface has the height
    // unless the point is on a detail edge, which Detour's own search settles.
    float height = corridor.getPos()[1];
    if (!mesh.detailHeight(first, result, height)) query.getPolyHeight(first, result, &height);
    result[1] = height;
    float target[3];
    dtVcopy(target, corridor.getTarget());
    corridor.reset(first, result);
    corridor.setCorridor(target, scratch.data(), count);
}

}  // namespace engine
