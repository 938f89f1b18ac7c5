#pragma once
// Navigation-mesh tiles baked into files at build time, so that a process does not run Recast for
// a field whose mesh the build has made already. A file holds the geometry it was built from and
// a checksum of the tile: a file for other geometry, or a damaged one, is never used.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/nav/NavMeshSource.h"

namespace engine {

// The file name of the tile of that geometry ("navmesh-<hash of the geometry>.tile").
std::string bakedTileName(const NavMeshSource& source);

// Where a run finds its baked tiles: navmesh/ in the read-only data folder.
std::filesystem::path bakedTileFolder();

bool writeBakedTile(const std::filesystem::path& file, const NavMeshSource& source,
                    const std::vector<unsigned char>& tile, std::string& error);

// The tile of the file when it was built from exactly that geometry and is whole; else empty.
std::vector<unsigned char> readBakedTile(const std::filesystem::path& file, const NavMeshSource& source);

}  // namespace engine
