// stick-legion: the headless driver and the command-line tools; window mode and the other
// commands that need the window are handed over to stick-legion-window (app/CommandDispatch.h).

#include <string>
#include <vector>

#include "app/CommandDispatch.h"
#include "app/ProcessHeap.h"

int main(int argc, char** argv) {
    app::preferLargePagesForTheHeap();
    return app::runCommandLine({argv + 1, argv + argc}, nullptr);
}
