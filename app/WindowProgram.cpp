/*
 * Finds the separate window program near the running executable and replaces this process with it,
 * passing the arguments on. If it cannot be found or started, a message and a failure status come
 * back.
 */
#include "app/WindowProgram.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <system_error>

#include "app/CommandLine.h"

namespace app {

namespace {
constexpr const char* kWindowProgramName = "stick-legion-window";
}

std::filesystem::path windowProgram() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !executable.has_parent_path()) return {};
    // For /opt/bin/stick-legion this tries /opt/bin first and then /opt/libexec.
    for (const std::filesystem::path& candidate :
         {executable.parent_path() / kWindowProgramName,
          executable.parent_path().parent_path() / "libexec" / kWindowProgramName}) {
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

int runWindowProgram(const std::vector<std::string>& args) {
    const std::filesystem::path program = windowProgram();
    if (program.empty()) {
        std::cerr << "stick-legion: the window program " << kWindowProgramName
                  << " is not installed beside stick-legion (only the headless commands work: see stick-legion "
                     "--help)\n";
        return kExitFailure;
    }
    std::vector<std::string> words{"stick-legion"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must not change from here on.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // A successful exec discards unflushed output and never returns; the lines after it run only
    // on failure.
    std::cout.flush();
    ::execv(program.c_str(), argv.data());
    std::cerr << "stick-legion: cannot start " << program.string() << ": " << std::strerror(errno) << '\n';
    return kExitFailure;
}

}  // namespace app
