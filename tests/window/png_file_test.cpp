/*
 * Checks that a picture survives being written to a PNG file and read back, and that failures
 * return false, with a message where the test looks for one.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/window/PngFile.h"
#include "support/RunProgram.h"

namespace {

TEST(PngFile, WritesAndReadsBackEveryPixel) {
    test_support::TempDir dir;
    engine::Picture picture;
    picture.width = 37;
    picture.height = 5;
    // The 185 pixels get differing channels, so swapped channels or shifted rows would show. The
    // cast wraps the second one: i = 37 gives 259, stored as 3.
    for (int i = 0; i < picture.width * picture.height; ++i) {
        picture.rgba.insert(picture.rgba.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 7),
                                                 static_cast<std::uint8_t>(255 - i), 255});
    }
    std::string problem;
    ASSERT_TRUE(engine::writePng(dir.path() / "p.png", picture, problem)) << problem;
    engine::Picture back;
    ASSERT_TRUE(engine::readPng(dir.path() / "p.png", back, problem)) << problem;
    EXPECT_EQ(back.width, 37);
    EXPECT_EQ(back.height, 5);
    EXPECT_EQ(back.rgba, picture.rgba);
}

TEST(PngFile, ReportsFilesItCannotWriteOrRead) {
    test_support::TempDir dir;
    engine::Picture picture{1, 1, {1, 2, 3, 255}};
    std::string problem;
    // The directory "missing" is never created, so the file cannot be opened.
    EXPECT_FALSE(engine::writePng(dir.path() / "missing" / "p.png", picture, problem));
    EXPECT_NE(problem.find("cannot write"), std::string::npos);
    EXPECT_FALSE(engine::writePng(dir.path() / "empty.png", engine::Picture{}, problem));
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // readPng opens it.
    std::ofstream(dir.path() / "text.png") << "not a picture";
    engine::Picture read;
    EXPECT_FALSE(engine::readPng(dir.path() / "text.png", read, problem));
    EXPECT_NE(problem.find("not a PNG"), std::string::npos);
}

}  // namespace
