// stick-legion-navmesh OUTDIR: bakes the battlefield's navigation-mesh tile into OUTDIR (the
// navmesh/ folder of the read-only data), so that a battle does not run Recast as it starts. Run
// by the build.

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "content/BattleScene.h"
#include "engine/nav/NavMeshBake.h"
#include "engine/nav/NavMeshBuilder.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: stick-legion-navmesh OUTDIR\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    const engine::NavMeshSource source = content::battlefieldNavMeshSource();
    std::string error;
    const std::vector<unsigned char> tile = engine::buildNavMeshTile(source, error);
    if (tile.empty() || !engine::writeBakedTile(folder / engine::bakedTileName(source), source, tile, error)) {
        std::cerr << "stick-legion-navmesh: " << error << '\n';
        return 1;
    }
    return 0;
}
