// stick-legion runs the headless commands without the window's libraries and hands window mode
// over to stick-legion-window; without that program the window's commands say what is missing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/RunProgram.h"

using test_support::runProgram;
using test_support::TempDir;

namespace {

// The shared libraries the dynamic loader brings in for the program (as ldd lists them).
std::string loadedLibraries(const std::string& program) {
    const auto result = runProgram("/usr/bin/env", {"LD_TRACE_LOADED_OBJECTS=1", program});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
}

}  // namespace

TEST(WindowProgram, OnlyTheWindowProgramLoadsTheWindowLibraries) {
    const std::string headless = loadedLibraries(STICK_LEGION_BINARY);
    EXPECT_NE(headless.find("libbox2d"), std::string::npos) << headless;
    for (const char* windowLibrary : {"libSDL2", "libOpenGL", "libGL", "libX11", "libpng", "libasound", "libpulse"}) {
        EXPECT_EQ(headless.find(windowLibrary), std::string::npos) << windowLibrary << " in\n" << headless;
    }
    // Linked from their static libraries: loading each shared one costs every process before main().
    for (const char* staticLibrary : {"libsqlite3", "libpugixml", "libcrypto"}) {
        EXPECT_EQ(headless.find(staticLibrary), std::string::npos) << staticLibrary << " in\n" << headless;
    }
    // The C++ runtime is the first library loaded (ldd lists them in the loader's order), where
    // the loader's symbol lookups look first.
    const std::size_t arrow = headless.find(" => ");
    const std::size_t lineStart = headless.rfind('\n', arrow) + 1;
    EXPECT_NE(headless.substr(lineStart, arrow - lineStart).find("libstdc++.so"), std::string::npos) << headless;
    const std::string window = loadedLibraries(STICK_LEGION_WINDOW_BINARY);
    EXPECT_NE(window.find("libSDL2"), std::string::npos) << window;
}

TEST(WindowProgram, WithoutTheWindowProgramOnlyTheHeadlessCommandsWork) {
    // stick-legion alone in a folder of its own (a link to the build's executable).
    const TempDir folder;
    const std::filesystem::path lone = folder.path() / "stick-legion";
    std::error_code error;
    std::filesystem::create_hard_link(STICK_LEGION_BINARY, lone, error);
    if (error) std::filesystem::copy_file(STICK_LEGION_BINARY, lone);
    const std::string data = (folder.path() / "player").string();

    const auto battle =
        runProgram(lone, {"battle", "--data-dir", data, "--stage", "1_1", "--seed", "3", "--army", "foot=6"});
    EXPECT_EQ(battle.exitCode, 0) << battle.err;
    EXPECT_NE(battle.out.find("\"won\":true"), std::string::npos) << battle.out;

    const std::vector<std::vector<std::string>> windowCommands = {
        {"--data-dir", data, "--window", "640x480"},
        {"play", "--data-dir", data, "--script", "-"},
        {"replay", "--stage", "1_1", "--seed", "3", "--army", "foot=6"},
        {"sounds", "--out", data},
    };
    for (const auto& args : windowCommands) {
        const auto result = runProgram(lone, args);
        EXPECT_EQ(result.exitCode, 1) << args[0];
        EXPECT_NE(result.err.find("stick-legion-window"), std::string::npos) << args[0] << ": " << result.err;
    }
}
