/*
 * Hands a link to a separate opener process, or only appends it to a list, depending on a mode
 * shared by the whole program.
 */
#include "frontend/LinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace com::FarrowTK {

namespace {

LinkOpener::Mode currentMode = LinkOpener::Mode::Open;
std::vector<std::string> recordedLinks;

bool startOpener(const std::string& url) {
    // Local strings give the writable character pointers that argv needs.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    // Reaped off the main thread: the opener may take a while to hand the link over.
    std::thread([pid] {
        // Without this wait the finished child would stay a zombie; its exit status is dropped.
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    // True means the opener was started, not that it managed to show the link.
    return true;
}

}  // namespace

LinkOpener::Mode LinkOpener::mode() { return currentMode; }
void LinkOpener::setMode(Mode mode) { currentMode = mode; }

bool LinkOpener::open(const std::string& url) {
    if (url.empty() || url.front() == '-') return false;
    if (currentMode == Mode::Record) {
        recordedLinks.push_back(url);
        return true;
    }
    return startOpener(url);
}

const std::vector<std::string>& LinkOpener::recorded() { return recordedLinks; }
void LinkOpener::clearRecorded() { recordedLinks.clear(); }

}  // namespace com::FarrowTK
