#pragma once
// Builds a Detour navigation mesh from battlefield geometry with Recast (one tile). Internal to
// engine/nav: it is the only header outside the .cpp files that names Detour types.

#include <memory>
#include <string>
#include <vector>

#include <recastnavigation/DetourNavMesh.h>

#include "engine/nav/NavMeshSource.h"

namespace engine {

struct DetourNavMeshDeleter {
    void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};
using DetourNavMeshPtr = std::unique_ptr<dtNavMesh, DetourNavMeshDeleter>;

// Cell size of the voxel grid: the clearance radius, so a radius of 0.3 erodes exactly one cell
// and a 40 x 24 field is 134 x 80 cells, built in under 2 ms (half the radius: ~7 ms with
// monotone regions, ~13 ms with watershed ones). Box outlines come out within a cell; on a flat
// field of boxes nothing needs more.
float navMeshCellSize(const NavMeshSource& source);

// The data of the mesh's one tile as Recast and Detour build it; empty with a message in `error`
// when the geometry is unusable.
std::vector<unsigned char> buildNavMeshTile(const NavMeshSource& source, std::string& error);

// The mesh, or null with a message in `error` when the geometry is unusable. The tile of the latest
// build is kept (process-wide), so a build from the same geometry only copies it; the first build
// of a process takes the tile baked for that geometry (NavMeshBake.h) when there is one.
DetourNavMeshPtr buildDetourNavMesh(const NavMeshSource& source, std::string& error);

}  // namespace engine
