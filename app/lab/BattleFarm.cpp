#include "app/lab/BattleFarm.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <type_traits>
#include <vector>

namespace app {

namespace {

static_assert(std::is_trivially_copyable_v<BattleReport>, "a report crosses the pipe as its bytes");

// What a worker writes on its pipe: one tag byte, then the report's bytes or a message.
constexpr char kReportTag = 'R';
constexpr char kProblemTag = 'E';

struct Worker {
    pid_t pid = -1;
    int fd = -1;
    std::size_t index = 0;
    std::string received;
};

void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

[[noreturn]] void workerMain(int fd, pid_t parent, std::size_t index, const FarmCallbacks& callbacks) {
    // Ctrl-C reaches the whole process group; the parent alone decides what stops.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);

    std::string message;
    try {
        const BattleReport report = callbacks.battle(index);
        std::string bytes(1, kReportTag);
        bytes.append(reinterpret_cast<const char*>(&report), sizeof report);
        writeAll(fd, bytes.data(), bytes.size());
        _exit(0);  // no destructors, no flushing of the parent's stdio buffers
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
        message = "unknown error";
    }
    message.insert(message.begin(), kProblemTag);
    writeAll(fd, message.data(), message.size());
    _exit(3);
}

bool spawn(std::size_t index, const FarmCallbacks& callbacks, std::vector<Worker>& running) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
        workerMain(fds[1], parent, index, callbacks);
    }
    ::close(fds[1]);
    running.push_back({pid, fds[0], index, {}});
    return true;
}

int waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

FarmOutcome outcomeOf(const Worker& worker, int status) {
    FarmOutcome outcome;
    const std::string& bytes = worker.received;
    if (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && bytes.size() == 1 + sizeof(BattleReport) &&
        bytes[0] == kReportTag) {
        outcome.ok = true;
        std::memcpy(&outcome.report, bytes.data() + 1, sizeof(BattleReport));
    } else if (!bytes.empty() && bytes[0] == kProblemTag) {
        outcome.problem = bytes.substr(1);
    } else if (status != -1 && WIFSIGNALED(status)) {
        outcome.problem =
            "the worker died of signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    } else {
        outcome.problem = "the worker ended without a result (status " + std::to_string(status) + ")";
    }
    return outcome;
}

void stopAll(std::vector<Worker>& running) {
    for (Worker& worker : running) kill(worker.pid, SIGKILL);
    for (Worker& worker : running) {
        ::close(worker.fd);
        waitFor(worker.pid);
    }
    running.clear();
}

}  // namespace

bool runBattleFarm(std::size_t count, int jobs, const FarmCallbacks& callbacks,
                   const volatile std::sig_atomic_t& stop) {
    const std::size_t limit = static_cast<std::size_t>(jobs < 1 ? 1 : jobs);
    std::vector<Worker> running;
    std::size_t next = 0;
    while (!stop) {
        while (running.size() < limit && next < count && !stop) {
            if (!spawn(next, callbacks, running)) {
                // Out of processes or pipes for now: go on with fewer workers, unless there are none.
                if (running.empty())
                    throw std::system_error(errno, std::generic_category(), "cannot start a worker process");
                break;
            }
            ++next;
        }
        if (running.empty()) break;

        std::vector<pollfd> polled;
        for (const Worker& worker : running) polled.push_back({worker.fd, POLLIN, 0});
        const int ready = poll(polled.data(), polled.size(), 100);
        if (ready < 0 && errno != EINTR) throw std::system_error(errno, std::generic_category(), "poll");
        if (stop) break;

        std::vector<Worker> still;
        for (std::size_t i = 0; i < running.size(); ++i) {
            Worker& worker = running[i];
            bool ended = false;
            if (ready > 0 && polled[i].revents != 0) {
                char buffer[4096];
                const ssize_t got = ::read(worker.fd, buffer, sizeof buffer);
                if (got > 0) {
                    worker.received.append(buffer, static_cast<std::size_t>(got));
                } else if (got == 0 || errno != EINTR) {
                    ended = true;
                }
            }
            if (!ended) {
                still.push_back(std::move(worker));
                continue;
            }
            ::close(worker.fd);
            const FarmOutcome outcome = outcomeOf(worker, waitFor(worker.pid));
            callbacks.done(worker.index, outcome);
        }
        running = std::move(still);
        if (callbacks.tick) callbacks.tick();
    }
    if (running.empty() && next >= count) return true;  // all fought, even if stop came last
    stopAll(running);
    return false;
}

}  // namespace app
