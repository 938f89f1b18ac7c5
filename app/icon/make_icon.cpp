// stick-legion-icon OUTDIR SIZE...: the game's icon at each size, as OUTDIR/SIZExSIZE/apps/
// stick-legion.png (the hicolor theme's layout). Run by the build; needs no display.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/window/WindowLooks.h"
#include "app/icon/FigureIcon.h"

// Checks the arguments, looks up the pose of one fixed kind, then draws and writes the sizes in
// the order given. It returns 2 for bad arguments and 1 when the pose is missing or a picture
// cannot be written. Sizes are checked one at a time, so icons written before a bad size stay on
// disk.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: stick-legion-icon OUTDIR SIZE...\n";
        return 2;
    }
    const engine::Looks looks = app::gameLooks();
    const std::string kind = "StickSoldierMachineGun";
    const auto picture = looks.pictures.find(kind);
    if (picture == looks.pictures.end()) {
        std::cerr << "stick-legion-icon: no picture of " << kind << '\n';
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        // Text that does not start with a number gives 0, which the range check below refuses.
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 1024) {
            std::cerr << "stick-legion-icon: a size from 16 to 1024, not \"" << argv[i] << "\"\n";
            return 2;
        }
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path file = std::filesystem::path(argv[1]) / folder / "apps" / "stick-legion.png";
        // The size's folders are made first, so that the picture's path has a place to go.
        std::filesystem::create_directories(file.parent_path());
        std::string problem;
        if (!engine::writePng(file, app::drawFigureIcon(looks.figure(kind), picture->second, size), problem)) {
            std::cerr << "stick-legion-icon: " << problem << '\n';
            return 1;
        }
    }
    return 0;
}
