#pragma once
// A virtual X display for the tests that draw: one Xvfb server (Mesa's software renderer draws
// into it), started for a test process and stopped with it. Xvfb picks a free display number
// itself (-displayfd), so tests run side by side never race for one.

#include <string>
#include <sys/types.h>

namespace test_support {

class VirtualDisplay {
public:
    // The display of this test process: the one in DISPLAY if set, else a virtual one started
    // on first use and kept until the process ends. Empty, with the reason in `problem`, when
    // there is none (Xvfb not installed, or it did not start).
    static std::string ensure(std::string& problem);

    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    ~VirtualDisplay();

private:
    VirtualDisplay() = default;
    bool start(std::string& problem);

    pid_t server_ = -1;
    std::string name_;  // ":N"
};

}  // namespace test_support
