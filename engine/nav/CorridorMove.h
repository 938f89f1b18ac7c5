#pragma once
// Moves a path corridor's position: what dtPathCorridor::movePosition does, with a short way for
// the usual step, one that ends inside the corridor's first polygon (no search along the surface,
// the path kept but for a return to that polygon further on). Any other move is Detour's own.
// Internal to engine/nav (the crowd calls it).

#include <vector>

#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourPathCorridor.h>

#include "engine/nav/CornerSearch.h"

namespace engine {

// `maxPath`: the corridor's path capacity; `scratch`: room for that many polygons. A move of the
// usual kind records in `end` where it found the position inside the first polygon.
void moveCorridor(dtPathCorridor& corridor, const float* npos, const CornerSearch& mesh, dtNavMeshQuery& query,
                  const dtQueryFilter& filter, int maxPath, std::vector<dtPolyRef>& scratch, CornerEnd& end);

}  // namespace engine
