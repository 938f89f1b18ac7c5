#pragma once
// Stills of posed figures drawn offscreen: the pictures the screens show in place of a sprite
// (each drawn once into a texture of its own and kept), and read-back stills for contact sheets.
// Needs the GL context of the renderer for its whole life.

#include <map>
#include <memory>
#include <string>

#include "engine/window/FigurePose.h"
#include "engine/window/GlApi.h"
#include "engine/window/Looks.h"
#include "engine/window/PngFile.h"
#include "engine/window/RenderTarget.h"

namespace engine {

class SceneRenderer;

class FigurePictures {
public:
    FigurePictures(const Looks& looks, SceneRenderer& renderer, int size = 384);
    ~FigurePictures();
    FigurePictures(const FigurePictures&) = delete;
    FigurePictures& operator=(const FigurePictures&) = delete;

    // The texture of the looks' picture of that name (rows from the bottom, transparent around
    // the figure, the figure filling it), drawn on first use; 0 when the looks have no such picture.
    GLuint texture(const std::string& name);
    int pictureSize() const { return size_; }

    // The figure in that motion, turned by the yaw, on a plain background, as a picture (rows from
    // the top). The frame is the same for every motion of one shape: room for it to lie down,
    // leap and stretch.
    Picture still(const FigureShape& shape, const MotionState& motion, float yawDegrees, int size,
                  const Color& background);

private:
    enum class Framing { Tight, RoomToMove };
    void draw(const FigureShape& shape, const MotionState& motion, float yawDegrees, Framing framing,
              RenderTarget& target, const Color& background);

    const Looks& looks_;
    SceneRenderer& renderer_;
    int size_;
    std::map<std::string, std::unique_ptr<RenderTarget>> pictures_;
    std::unique_ptr<RenderTarget> scratch_;
};

}  // namespace engine
