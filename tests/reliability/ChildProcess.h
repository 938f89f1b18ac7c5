#pragma once
// The game's executable as a child process that a test can kill at any moment, feed a script on
// standard input, or start with a file-size limit (a full disk as the process sees it).

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace reliability {

struct ChildSetup {
    std::string input;                            // standard input (empty: /dev/null)
    std::optional<long long> fileSizeLimitBytes;  // RLIMIT_FSIZE, with SIGXFSZ ignored
    std::optional<unsigned> user;                 // run as this user and group id (needs root)
    bool feedInput = false;                       // standard input is a pipe the test writes to (send())
};

struct ChildExit {
    bool killed = false;  // ended by SIGKILL
    int signal = 0;       // the signal that ended it, 0 when it exited
    int code = -1;        // the exit status, -1 when a signal ended it
    std::string out;
    std::string err;
    std::chrono::steady_clock::duration runTime{};
};

// One run of the executable. Its output comes through pipes (a file-size limit would cut output
// files short) and is collected by wait(); a child that prints more than a pipe holds waits for it.
class ChildProcess {
public:
    // `scratch` holds the standard input file while the child runs.
    ChildProcess(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                 const ChildSetup& setup = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // True once the process has ended (it is reaped then); never blocks.
    bool finished();
    void kill();
    // With feedInput: writes to the child's standard input, or closes it (the child reads its end).
    void send(const std::string& text);
    void closeInput();
    // The next line the child prints on standard output (without its line end), or nothing when
    // none came within the time or the output ended.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    // Waits for the end and collects what it printed (what readLine took aside).
    ChildExit wait();
    std::chrono::steady_clock::duration elapsed() const { return std::chrono::steady_clock::now() - started_; }

private:
    pid_t pid_ = -1;
    int status_ = 0;
    bool reaped_ = false;
    int outPipe_ = -1, errPipe_ = -1, inPipe_ = -1;
    std::string out_, err_;  // read so far and not yet handed out
    std::filesystem::path inFile_;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point ended_;
};

// Runs the executable to its end.
ChildExit runToEnd(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                   const ChildSetup& setup = {});

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace reliability
