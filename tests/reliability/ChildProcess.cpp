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

std::atomic<unsigned> childNumber{0};

// Reads both pipes to their ends.
void drain(int outFd, int errFd, std::string& out, std::string& err) {
    std::array<pollfd, 2> fds{pollfd{outFd, POLLIN, 0}, pollfd{errFd, POLLIN, 0}};
    int open = 2;
    char buffer[8192];
    while (open > 0) {
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? out : err).append(buffer, static_cast<std::size_t>(n));
            }
        }
    }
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
    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        throw std::runtime_error("pipe failed");
    }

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
        const int in = open(inPath.c_str(), O_RDONLY);
        if (in < 0 || dup2(in, 0) < 0 || dup2(outPipe[1], 1) < 0 || dup2(errPipe[1], 2) < 0) _exit(126);
        if (setup.fileSizeLimitBytes) {
            signal(SIGXFSZ, SIG_IGN);  // an ignored signal stays ignored across exec: writes fail with EFBIG
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        }
        if (setup.user && (setgroups(0, nullptr) != 0 || setgid(*setup.user) != 0 || setuid(*setup.user) != 0)) _exit(126);
        execve(argv[0], argv.data(), environ);
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    outPipe_ = outPipe[0];
    errPipe_ = errPipe[0];
}

ChildProcess::~ChildProcess() {
    if (!reaped_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
    }
    if (outPipe_ >= 0) close(outPipe_);
    if (errPipe_ >= 0) close(errPipe_);
    if (inFile_ != "/dev/null") {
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
    if (!reaped_) ::kill(pid_, SIGKILL);
}

ChildExit ChildProcess::wait() {
    ChildExit exit;
    drain(outPipe_, errPipe_, exit.out, exit.err);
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

ChildExit runToEnd(const std::vector<std::string>& args, const std::filesystem::path& scratch, const ChildSetup& setup) {
    ChildProcess child(args, scratch, setup);
    return child.wait();
}

}  // namespace reliability
