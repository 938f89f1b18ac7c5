/*
 * Keeps one status line up to date on a stream by returning to its start and writing over it.
 * update() is for frequent calls and drops those that come too soon, while finish() shows the last
 * count regardless and ends the line. Both draw through show(), which remembers the time and width
 * of what it wrote for the next call.
 */
#include "app/lab/ProgressLine.h"

#include <cstdio>
#include <utility>

namespace app {

ProgressLine::ProgressLine(std::size_t total, bool enabled, std::ostream& out, std::string workers)
    : total_(total),
      enabled_(enabled),
      workers_(std::move(workers)),
      out_(out),
      start_(std::chrono::steady_clock::now()),
      lastShown_(start_) {}

std::string ProgressLine::duration(double seconds) {
    // Rounded before the unit is chosen, so 59.6 gives "1 min 00 s" and not "60 s".
    const long long whole = seconds < 0 ? 0 : static_cast<long long>(seconds + 0.5);
    char buffer[48];
    if (whole < 60) {
        std::snprintf(buffer, sizeof buffer, "%lld s", whole);
    } else if (whole < 3600) {
        std::snprintf(buffer, sizeof buffer, "%lld min %02lld s", whole / 60, whole % 60);
    } else {
        std::snprintf(buffer, sizeof buffer, "%lld h %02lld min", whole / 3600, (whole % 3600) / 60);
    }
    return buffer;
}

void ProgressLine::update(std::size_t done) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    // The first call shows the line at once, whatever the time since construction.
    if (shown_ && now - lastShown_ < std::chrono::milliseconds(100)) return;
    show(done);
}

void ProgressLine::finish(std::size_t done) {
    if (!enabled_) return;
    show(done);
    out_ << '\n' << std::flush;
}

void ProgressLine::show(std::size_t done) {
    const auto now = std::chrono::steady_clock::now();
    lastShown_ = now;
    shown_ = true;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    char head[96];
    std::snprintf(head, sizeof head, "simulate: %zu/%zu battles (%.0f%%)", done, total_,
                  total_ ? 100.0 * static_cast<double>(done) / static_cast<double>(total_) : 100.0);
    std::string line = head;
    if (!workers_.empty()) line += " on " + workers_;
    if (done > 0 && elapsed > 0) {
        // The average since construction: 25 of 100 battles after 10 s give 2.5 a second, so 75 /
        // 2.5 = 30 s left.
        const double rate = static_cast<double>(done) / elapsed;
        char speed[48];
        std::snprintf(speed, sizeof speed, ", %.1f battles/s", rate);
        line += speed;
        line += done < total_ ? ", " + duration(static_cast<double>(total_ - done) / rate) + " left"
                              : ", " + duration(elapsed) + " in all";
    }
    const std::size_t width = line.size();
    if (width < shownWidth_) line += std::string(shownWidth_ - width, ' ');  // wipe a longer earlier line
    // The width without the padding, as the blanks need no wiping next time.
    shownWidth_ = width;
    out_ << '\r' << line << std::flush;
}

}  // namespace app
