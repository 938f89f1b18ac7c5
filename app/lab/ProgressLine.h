#pragma once
// A progress line on standard error, rewritten in place ("\r"): done / total, who fights them
// ("on 4 jobs"), battles per second and the time left, at most ten times a second.

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

namespace app {

class ProgressLine {
public:
    ProgressLine(std::size_t total, bool enabled, std::ostream& out, std::string workers = {});

    void update(std::size_t done);
    // The final state of the line and the end of it.
    void finish(std::size_t done);

    // "12 s", "3 min 05 s", "2 h 07 min"
    static std::string duration(double seconds);

private:
    void show(std::size_t done);

    std::size_t total_;
    bool enabled_;
    std::string workers_;
    std::ostream& out_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastShown_;
    std::size_t shownWidth_ = 0;
    bool shown_ = false;
};

}  // namespace app
