#pragma once
// An offscreen framebuffer: an RGBA8 colour texture (linearly filtered, clamped at the edges,
// optionally with mipmaps) and, when asked, a 24-bit depth buffer. Needs a current GL context for
// its whole life.

#include "engine/window/GlApi.h"

namespace engine {

struct RenderTarget {
    GLuint framebuffer = 0, texture = 0, depth = 0;
    int width = 0, height = 0;
    bool mipmapped = false;

    RenderTarget(int w, int h, bool withDepth, bool withMipmaps = false);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // After drawing into a mipmapped target: fills its smaller levels from the picture.
    void updateMipmaps() const;
};

}  // namespace engine
