#include "app/lab/BattleFarm.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <type_traits>
#include <vector>

namespace app {

namespace {

static_assert(std::is_trivially_copyable_v<BattleReport>, "a report crosses the socket as its bytes");

// The parent sends a battle's index as 8 bytes; the worker answers with one tag byte and the
// report's bytes, or with a tag byte and a message before it ends.
constexpr char kReportTag = 'R';
constexpr char kProblemTag = 'E';
constexpr std::size_t kReportFrame = 1 + sizeof(BattleReport);

struct Worker {
    pid_t pid = -1;
    int fd = -1;  // the parent's end of the worker's socket
    bool busy = false;
    std::size_t index = 0;  // the battle it fights while busy
    std::string received;
};

// Whole writes on a socket whose reader may be gone: no SIGPIPE, false instead.
bool sendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

// False at the end of the stream (the parent has no more battles) or on an error.
bool receiveIndex(int fd, std::uint64_t& index) {
    char bytes[sizeof index];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::recv(fd, bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    std::memcpy(&index, bytes, sizeof index);
    return true;
}

[[noreturn]] void workerMain(int fd, pid_t parent, const FarmCallbacks& callbacks) {
    // Ctrl-C reaches the whole process group; the parent alone decides what stops.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);

    std::uint64_t index = 0;
    while (receiveIndex(fd, index)) {
        std::string message;
        try {
            const BattleReport report = callbacks.battle(static_cast<std::size_t>(index));
            char frame[kReportFrame];
            frame[0] = kReportTag;
            std::memcpy(frame + 1, &report, sizeof report);
            if (!sendAll(fd, frame, sizeof frame)) _exit(1);
            continue;
        } catch (const std::exception& error) {
            message = error.what();
        } catch (...) {
            message = "unknown error";
        }
        // A battle that threw may have left process-wide state behind: this worker ends here.
        message.insert(message.begin(), kProblemTag);
        sendAll(fd, message.data(), message.size());
        _exit(3);
    }
    _exit(0);  // no destructors, no flushing of the parent's stdio buffers
}

bool spawn(const FarmCallbacks& callbacks, std::vector<Worker>& workers) {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
        // The sockets of the workers forked before are the parent's: let go of them here.
        for (const Worker& other : workers) ::close(other.fd);
        workerMain(fds[1], parent, callbacks);
    }
    ::close(fds[1]);
    workers.push_back({pid, fds[0], false, 0, {}});
    return true;
}

bool handOut(Worker& worker, std::size_t index) {
    const std::uint64_t wire = index;
    char bytes[sizeof wire];
    std::memcpy(bytes, &wire, sizeof wire);
    if (!sendAll(worker.fd, bytes, sizeof bytes)) return false;
    worker.busy = true;
    worker.index = index;
    return true;
}

int waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

// Takes the reports complete in what the worker sent; the worker is idle again after each.
void takeReports(Worker& worker, const FarmCallbacks& callbacks) {
    while (worker.busy && worker.received.size() >= kReportFrame && worker.received[0] == kReportTag) {
        FarmOutcome outcome;
        outcome.ok = true;
        std::memcpy(&outcome.report, worker.received.data() + 1, sizeof(BattleReport));
        worker.received.erase(0, kReportFrame);
        worker.busy = false;
        callbacks.done(worker.index, outcome);
    }
}

// The outcome of the battle a worker was fighting when it ended.
FarmOutcome failureOf(const Worker& worker, int status) {
    FarmOutcome outcome;
    const std::string& bytes = worker.received;
    if (!bytes.empty() && bytes[0] == kProblemTag) {
        outcome.problem = bytes.substr(1);
    } else if (status != -1 && WIFSIGNALED(status)) {
        outcome.problem =
            "the worker died of signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    } else {
        outcome.problem = "the worker ended without a result (status " + std::to_string(status) + ")";
    }
    return outcome;
}

void stopAll(std::vector<Worker>& workers) {
    for (Worker& worker : workers) kill(worker.pid, SIGKILL);
    for (Worker& worker : workers) {
        ::close(worker.fd);
        waitFor(worker.pid);
    }
    workers.clear();
}

}  // namespace

bool runBattleFarm(std::size_t count, int jobs, const FarmCallbacks& callbacks,
                   const volatile std::sig_atomic_t& stop) {
    const std::size_t limit = static_cast<std::size_t>(jobs < 1 ? 1 : jobs);
    std::vector<Worker> workers;
    std::size_t next = 0;
    while (!stop) {
        // A worker for each battle still to hand out, up to the limit.
        std::size_t idle = 0;
        for (const Worker& worker : workers) idle += worker.busy ? 0 : 1;
        while (workers.size() < limit && idle < count - next && !stop) {
            if (!spawn(callbacks, workers)) {
                // Out of processes or sockets for now: go on with fewer workers, unless there are none.
                if (workers.empty())
                    throw std::system_error(errno, std::generic_category(), "cannot start a worker process");
                break;
            }
            ++idle;
        }
        for (Worker& worker : workers) {
            if (!worker.busy && next < count && handOut(worker, next)) ++next;
        }
        // Workers with nothing left to fight are let go: they end at the end of their socket.
        std::vector<Worker> kept;
        for (Worker& worker : workers) {
            if (worker.busy || next < count) {
                kept.push_back(std::move(worker));
                continue;
            }
            ::close(worker.fd);
            waitFor(worker.pid);
        }
        workers = std::move(kept);
        if (workers.empty()) break;

        std::vector<pollfd> polled;
        for (const Worker& worker : workers) polled.push_back({worker.fd, POLLIN, 0});
        const int ready = poll(polled.data(), polled.size(), 100);
        if (ready < 0 && errno != EINTR) throw std::system_error(errno, std::generic_category(), "poll");
        if (stop) break;

        std::vector<Worker> still;
        for (std::size_t i = 0; i < workers.size(); ++i) {
            Worker& worker = workers[i];
            bool gone = false;
            if (ready > 0 && polled[i].revents != 0) {
                char buffer[4096];
                const ssize_t got = ::recv(worker.fd, buffer, sizeof buffer, 0);
                if (got > 0) {
                    worker.received.append(buffer, static_cast<std::size_t>(got));
                    takeReports(worker, callbacks);
                } else if (got == 0 || errno != EINTR) {
                    gone = true;
                }
            }
            if (!gone) {
                still.push_back(std::move(worker));
                continue;
            }
            ::close(worker.fd);
            const int status = waitFor(worker.pid);
            if (worker.busy) callbacks.done(worker.index, failureOf(worker, status));
        }
        workers = std::move(still);
        if (callbacks.tick) callbacks.tick();
    }
    if (workers.empty() && next >= count) return true;  // all fought, even if stop came last
    stopAll(workers);
    return false;
}

}  // namespace app
