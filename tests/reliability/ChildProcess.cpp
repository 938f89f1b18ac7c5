/*
 * Starts the executable as a child with its standard streams redirected, gathers what it prints
 * and reports how it ended. The constructor prepares pipes and arguments, then forks and execs;
 * later, readLine() and wait() both draw bytes through readPipes() into the same two buffers, so a
 * line taken by readLine() is missing from the final result. The process is reaped once, and
 * reaped_ tells the other methods that its id and status are settled. The free functions read and
 * write whole files and run a child from start to end.
 */
#include "reliability/ChildProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <atomic>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace reliability {

namespace {

// Together with the process id this keeps the input files of several children in one scratch
// folder apart.
std::atomic<unsigned> childNumber{0};

// Reads what the pipes hold within the time (-1: until both end); a pipe that ends is closed
// and set to -1. False when the time ran out.
bool readPipes(int& outFd, int& errFd, std::string& out, std::string& err, int timeoutMs) {
    char buffer[8192];
    while (outFd >= 0 || errFd >= 0) {
        // Both pipes are watched together, because a child blocked on a full standard error would
        // never end its standard output. poll() skips negative descriptors, so a closed pipe can
        // keep its place.
        std::array<pollfd, 2> fds{pollfd{outFd, POLLIN, 0}, pollfd{errFd, POLLIN, 0}};
        const int ready = poll(fds.data(), fds.size(), timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // A pipe that ends with nothing left may report just POLLHUP; the read must still
            // happen, since its 0 is what closes the descriptor.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            int& fd = i == 0 ? outFd : errFd;
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fd);
                fd = -1;
            } else {
                (i == 0 ? out : err).append(buffer, static_cast<std::size_t>(n));
            }
        }
        if (timeoutMs >= 0) return true;  // one round of reading is enough for a caller with a time limit
    }
    return true;
}

}  // namespace

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

ChildProcess::ChildProcess(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                           const ChildSetup& setup) {
    inFile_ = "/dev/null";
    if (!setup.input.empty()) {
        inFile_ = scratch / ("child-" + std::to_string(getpid()) + "-" + std::to_string(childNumber++) + ".in");
        writeFile(inFile_, setup.input);
    }
    int outPipe[2], errPipe[2], inPipe[2] = {-1, -1};
    // O_CLOEXEC closes the original ends at exec, while the dup2() copies stay open. Otherwise the
    // child would hold the write end of its own input and never see it end.
    if (pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (pipe2(errPipe, O_CLOEXEC) != 0 || (setup.feedInput && pipe2(inPipe, O_CLOEXEC) != 0)) {
        close(outPipe[0]);
        close(outPipe[1]);
        throw std::runtime_error("pipe failed");
    }
    const bool feed = setup.feedInput;
    if (feed) signal(SIGPIPE, SIG_IGN);  // a child that has gone makes send() fail, not end the test

    // Everything the child needs is prepared before fork(): after it only async-signal-safe calls.
    const std::string program = STICK_LEGION_BINARY;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const std::string inPath = inFile_.string();
    rlimit limit{};
    if (setup.fileSizeLimitBytes) limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(*setup.fileSizeLimitBytes);

    started_ = std::chrono::steady_clock::now();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // An ignored signal would survive exec, so the parent's SIG_IGN is undone for the
        // executable.
        signal(SIGPIPE, SIG_DFL);
        const int in = feed ? inPipe[0] : open(inPath.c_str(), O_RDONLY);
        // Status 126 means the set-up before exec failed, 127 that execve() itself did.
        if (in < 0 || dup2(in, 0) < 0 || dup2(outPipe[1], 1) < 0 || dup2(errPipe[1], 2) < 0) _exit(126);
        if (setup.fileSizeLimitBytes) {
            signal(SIGXFSZ, SIG_IGN);  // an ignored signal stays ignored across exec: writes fail with EFBIG
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        }
        // The user id goes last: once it is given up, the process may no longer change its groups.
        if (setup.user && (setgroups(0, nullptr) != 0 || setgid(*setup.user) != 0 || setuid(*setup.user) != 0))
            _exit(126);
        execve(argv[0], argv.data(), environ);
        _exit(127);
    }
    // While the parent held these write ends, its reads would never reach the end and wait() would
    // hang.
    close(outPipe[1]);
    close(errPipe[1]);
    outPipe_ = outPipe[0];
    errPipe_ = errPipe[0];
    if (feed) {
        close(inPipe[0]);
        inPipe_ = inPipe[1];
    }
}

void ChildProcess::send(const std::string& text) {
    // write() may take just part of the text, so the rest is offered again. Once the input is
    // closed, text is dropped silently.
    for (std::size_t done = 0; inPipe_ >= 0 && done < text.size();) {
        const ssize_t n = ::write(inPipe_, text.data() + done, text.size() - done);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            closeInput();  // the child has gone
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

void ChildProcess::closeInput() {
    if (inPipe_ >= 0) close(inPipe_);
    inPipe_ = -1;
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout) {
    // The deadline is fixed once: if half a line arrives after 30 of 100 ms, the next poll gets at
    // most 70.
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // Buffered lines come first, even with no time left or after the output ended. A last
        // piece without '\n' stays in out_ for wait().
        if (const std::size_t end = out_.find('\n'); end != std::string::npos) {
            std::string line = out_.substr(0, end);
            out_.erase(0, end + 1);
            return line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (outPipe_ < 0 || left.count() <= 0) return std::nullopt;
        readPipes(outPipe_, errPipe_, out_, err_, static_cast<int>(left.count()));
    }
}

ChildProcess::~ChildProcess() {
    // A test that leaves early must not leave a running child or an unreaped one behind.
    if (!reaped_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
    }
    if (outPipe_ >= 0) close(outPipe_);
    if (errPipe_ >= 0) close(errPipe_);
    closeInput();
    if (inFile_ != "/dev/null") {
        // The error_code form reports failure without throwing, which matters in a destructor.
        std::error_code ignored;
        std::filesystem::remove(inFile_, ignored);
    }
}

bool ChildProcess::finished() {
    if (reaped_) return true;
    const pid_t done = waitpid(pid_, &status_, WNOHANG);
    if (done == pid_) {
        reaped_ = true;
        ended_ = std::chrono::steady_clock::now();
    }
    return reaped_;
}

void ChildProcess::kill() {
    // After reaping, the system may give the id to another process, so no signal is sent.
    if (!reaped_) ::kill(pid_, SIGKILL);
}

ChildExit ChildProcess::wait() {
    ChildExit exit;
    // A child that reads its input to the end cannot finish until this closes.
    closeInput();
    // The pipes are drained before waitpid(), since a child blocked on a full pipe would not exit.
    readPipes(outPipe_, errPipe_, out_, err_, -1);
    exit.out = std::move(out_);
    exit.err = std::move(err_);
    if (!reaped_) {
        waitpid(pid_, &status_, 0);
        reaped_ = true;
        ended_ = std::chrono::steady_clock::now();
    }
    exit.runTime = ended_ - started_;
    if (WIFSIGNALED(status_)) {
        exit.signal = WTERMSIG(status_);
        exit.killed = exit.signal == SIGKILL;
    } else if (WIFEXITED(status_)) {
        exit.code = WEXITSTATUS(status_);
    }
    return exit;
}

ChildExit runToEnd(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                   const ChildSetup& setup) {
    ChildProcess child(args, scratch, setup);
    return child.wait();
}

}  // namespace reliability
