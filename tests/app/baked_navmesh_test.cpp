// The battlefield's navigation-mesh tile baked into the build's data folder is the tile Recast
// builds from the battle scene's geometry now (a stale or missing bake would slow every battle's
// start, or worse, fight it on another mesh).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/BattleScene.h"
#include "engine/nav/NavMeshBake.h"
#include "engine/nav/NavMeshBuilder.h"

TEST(BakedNavMesh, TheBuildsBattlefieldTileIsTheOneRecastBuilds) {
    const engine::NavMeshSource source = content::battlefieldNavMeshSource();
    const auto folder = std::filesystem::path(STICK_LEGION_BINARY).parent_path() / "data" / "navmesh";
    const std::vector<unsigned char> baked = engine::readBakedTile(folder / engine::bakedTileName(source), source);
    ASSERT_FALSE(baked.empty()) << "no baked battlefield tile in " << folder.string();
    std::string error;
    EXPECT_EQ(baked, engine::buildNavMeshTile(source, error)) << error;
}
