/*
 * Finds or creates the X display for this process. ensure() prefers DISPLAY and otherwise makes
 * one attempt at a server, keeping the server or the reason for failure in statics for later
 * calls. start() forks the server and learns its display number through a pipe; the destructor
 * terminates and reaps it.
 */
#include "support/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace test_support {

namespace {

constexpr const char* kServer = "/usr/bin/Xvfb";
// Milliseconds allowed for each wait on the pipe, so it limits the silence between bytes and not
// the whole start.
constexpr int kStartTimeoutMs = 20000;

}  // namespace

std::string VirtualDisplay::ensure(std::string& problem) {
    if (const char* shown = std::getenv("DISPLAY"); shown && *shown) return shown;
    static std::unique_ptr<VirtualDisplay> display;
    static std::string failure;
    // A recorded failure blocks another attempt, so later tests get the same reason at once and
    // don't wait out the timeout again.
    if (!display && failure.empty()) {
        auto started = std::unique_ptr<VirtualDisplay>(new VirtualDisplay);
        if (started->start(failure)) display = std::move(started);
    }
    if (!display) {
        problem = failure;
        return {};
    }
    // Libraries in this process and programs started with its environment find the display here,
    // and the next ensure() returns at its first line.
    setenv("DISPLAY", display->name_.c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    return display->name_;
}

bool VirtualDisplay::start(std::string& problem) {
    if (!std::filesystem::exists(kServer)) {
        problem = "Xvfb is not installed (Debian package xvfb): no virtual display";
        return false;
    }
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        problem = "cannot make a pipe for Xvfb";
        return false;
    }
    // Xvfb writes its display number into the inherited end (no close-on-exec).
    const int numberEnd = fcntl(ready[1], F_DUPFD, 3);
    // The duplicate, numbered 3 or higher, can't be overwritten when the child redirects 1 and 2.
    close(ready[1]);
    const std::string numberEndText = std::to_string(numberEnd);
    const pid_t parent = getpid();
    server_ = fork();
    if (server_ == 0) {
        // The server goes with the test process, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no death signal would come; a changed
        // parent id reveals that.
        if (getppid() != parent) _exit(1);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, 1);
            dup2(quiet, 2);
        }
        execl(kServer, "Xvfb", "-displayfd", numberEndText.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
              static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers and buffered output copied
        // from the parent.
        _exit(127);
    }
    // With this copy closed, a server that dies early gives end of file at once, not a full
    // timeout.
    close(numberEnd);
    if (server_ < 0) {
        close(ready[0]);
        problem = "cannot start Xvfb";
        return false;
    }
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    // Reads byte by byte up to the newline: "99" and a newline become the name ":99".
    while (poll(&wait, 1, kStartTimeoutMs) > 0) {
        char c = 0;
        if (read(ready[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(ready[0]);
    if (number.empty()) {
        problem = "Xvfb did not start";
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
        // Already reaped, so the destructor must not signal this id again.
        server_ = -1;
        return false;
    }
    name_ = ":" + number;
    return true;
}

VirtualDisplay::~VirtualDisplay() {
    // The guard matters: kill with -1 would signal every process this user may signal, and with 0
    // the whole process group.
    if (server_ <= 0) return;
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
}

}  // namespace test_support
