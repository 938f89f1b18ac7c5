#pragma once
// The commands of stick-legion read from the command line and run. The headless program
// (stick-legion) runs the battle, the lab, the save inspector and headless scripts itself, and
// hands every command that opens a window or plays sound over to the window program
// (stick-legion-window, WindowProgram.h), so a headless run never loads the window's libraries.

#include <functional>
#include <string>
#include <vector>

#include "app/driver/PlayCommand.h"

namespace app {

// The commands only the window program has.
struct WindowCommands {
    std::function<int(const std::vector<std::string>&)> windowMode;
    std::function<int(const std::vector<std::string>&)> replay;
    std::function<int(const std::vector<std::string>&)> sounds;
    PlayWindowOpener openPlayWindow;
};

// Runs the command of `args` (argv without the program name) and returns the exit status; usage
// errors and failures are reported on standard error. Without `windowSide` (the headless
// program), a command that needs it replaces this process by the window program.
int runCommandLine(const std::vector<std::string>& args, const WindowCommands* windowSide);

}  // namespace app
