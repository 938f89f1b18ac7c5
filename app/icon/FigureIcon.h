#pragma once
// The game's icon: a soldier of the player's army as the battlefield draws him, his posed figure's
// capsules seen from the front, shaded and outlined on a rounded tile. Drawn by the CPU, so that
// the build makes the icons without a display.

#include "engine/window/FigurePose.h"
#include "engine/window/Looks.h"
#include "engine/window/PngFile.h"

namespace app {

// A square picture of `size` pixels: the figure of the shape in the picture's pose.
engine::Picture drawFigureIcon(const engine::FigureShape& shape, const engine::FigurePicture& pose, int size);

}  // namespace app
