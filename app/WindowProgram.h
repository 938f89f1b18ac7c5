#pragma once
// The window program, stick-legion-window: the same commands as stick-legion and window mode,
// built with the window's libraries (SDL2, OpenGL, Dear ImGui). It lies beside stick-legion in a
// build folder and in ../libexec from it once installed.

#include <filesystem>
#include <string>
#include <vector>

namespace app {

// Where the window program of this executable is; empty when there is none.
std::filesystem::path windowProgram();

// Replaces this process by the window program with the same arguments. Returns only when that
// fails, with exit status 1 and the reason on standard error.
int runWindowProgram(const std::vector<std::string>& args);

}  // namespace app
