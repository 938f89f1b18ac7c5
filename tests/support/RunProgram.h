#pragma once
// Runs the game's executable as a child process (no shell) and collects what it printed.

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

struct ProgramResult {
    int exitCode = -1;  // -1 when it did not exit normally
    std::string out;
    std::string err;
};

// `workingDir`: the folder the program starts in (empty: this process's).
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& workingDir = {});
// The stick-legion executable of this build.
ProgramResult runGame(const std::vector<std::string>& args);

// A fresh folder under the system's temporary folder, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

}  // namespace test_support
