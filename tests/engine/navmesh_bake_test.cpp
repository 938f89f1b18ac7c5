// Baked navigation-mesh tiles: a tile read back is the one Recast builds, and a file for other
// geometry, a damaged one or none at all is never used.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/nav/NavMeshBake.h"
#include "engine/nav/NavMeshBuilder.h"
#include "support/RunProgram.h"

namespace {

// The box is given as its two corners, {min, max}. All other settings keep their defaults, so a
// change to a copy of this source is the single difference from the original.
engine::NavMeshSource fieldWithABox() {
    engine::NavMeshSource field;
    field.obstacles.push_back({{-1.0f, 0.0f, -1.0f}, {1.0f, 1.0f, 1.0f}});
    return field;
}

// Builds the tile at once, with no file involved. The check is an EXPECT because gtest's ASSERT
// macros cannot be used in a function that returns a value: after a failure the caller still gets
// the empty tile.
std::vector<unsigned char> freshTile(const engine::NavMeshSource& source) {
    std::string error;
    std::vector<unsigned char> tile = engine::buildNavMeshTile(source, error);
    EXPECT_FALSE(tile.empty()) << error;
    return tile;
}

}  // namespace

TEST(NavMeshBake, AFileHoldsTheTileOfItsGeometryAndNoOther) {
    const test_support::TempDir folder;
    const engine::NavMeshSource source = fieldWithABox();
    const std::vector<unsigned char> tile = freshTile(source);
    const auto file = folder.path() / engine::bakedTileName(source);
    std::string error;
    ASSERT_TRUE(engine::writeBakedTile(file, source, tile, error)) << error;
    EXPECT_EQ(engine::readBakedTile(file, source), tile);

    engine::NavMeshSource moved = source;
    // A shift of one ten-thousandth must already count as other geometry. The old path is read on
    // purpose, so the refusal has to come from the file's contents and not from its name.
    moved.obstacles[0].max.x = 1.0001f;
    EXPECT_NE(engine::bakedTileName(moved), engine::bakedTileName(source));
    EXPECT_TRUE(engine::readBakedTile(file, moved).empty());
    engine::NavMeshSource wider = source;
    // Here the boxes stay the same and an agent setting differs, which must be enough to refuse
    // the tile.
    wider.agentRadius = 0.4f;
    EXPECT_TRUE(engine::readBakedTile(file, wider).empty());
    engine::NavMeshSource moreBoxes = source;
    moreBoxes.obstacles.push_back({{5.0f, 0.0f, 5.0f}, {6.0f, 1.0f, 6.0f}});
    EXPECT_TRUE(engine::readBakedTile(file, moreBoxes).empty());
    EXPECT_TRUE(engine::readBakedTile(folder.path() / "none.tile", source).empty());
}

TEST(NavMeshBake, ADamagedOrCutFileIsNotUsed) {
    const test_support::TempDir folder;
    const engine::NavMeshSource source = fieldWithABox();
    const auto file = folder.path() / "tile";
    std::string error;
    ASSERT_TRUE(engine::writeBakedTile(file, source, freshTile(source), error)) << error;
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Replaces the whole file with the given bytes and reads it back for the unchanged source, so
    // a refusal can come only from the bytes.
    const auto rewritten = [&](const std::string& content) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
        return engine::readBakedTile(file, source);
    };
    std::string flipped = bytes;
    // Flips one bit and leaves the length as it was, so a check of the size alone would miss it.
    flipped[flipped.size() - 7] = static_cast<char>(flipped[flipped.size() - 7] ^ 0x10);
    EXPECT_TRUE(rewritten(flipped).empty());
    EXPECT_TRUE(rewritten(bytes.substr(0, bytes.size() - 1)).empty());
    EXPECT_TRUE(rewritten(bytes + "x").empty());
    EXPECT_TRUE(rewritten(bytes.substr(0, 5)).empty());
    EXPECT_TRUE(rewritten("").empty());
    // The undamaged bytes go through the same rewriting last. This shows that the damage caused
    // the empty results above, and not the way the file was written.
    EXPECT_FALSE(rewritten(bytes).empty());
}
