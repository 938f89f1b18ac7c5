// stick-legion-window: the game in a window and every command of stick-legion, with the window's
// libraries linked in. stick-legion starts it for the commands that open a window or play sound.

#include <string>
#include <vector>

#include "app/CommandDispatch.h"
#include "app/window/WindowMode.h"
#include "app/replay/ReplayCommand.h"
#include "app/sound/SoundsCommand.h"

int main(int argc, char** argv) {
    const app::WindowCommands windowSide{app::runWindowMode, app::runReplayCommand, app::runSoundsCommand,
                                         app::openPlayWindow};
    return app::runCommandLine({argv + 1, argv + argc}, &windowSide);
}
