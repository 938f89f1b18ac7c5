#pragma once
// Draws a SceneDrawList with OpenGL 3.3: the sun's shadow map (solids and capsules), then, nearest
// first, capsules (every combined batch in one instanced draw of its own), the solids, the ground
// and the sky; contact shadows, blended and glowing cards; then the camera's image effects as
// full-screen passes. Needs a
// current GL context for its whole life.

#include <memory>

#include "engine/window/GlMeshes.h"
#include "engine/window/GlProgram.h"
#include "engine/window/GroundTexture.h"
#include "engine/window/RenderTarget.h"
#include "engine/window/SceneDrawList.h"

namespace engine {

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws into the window's framebuffer (0) at the given pixel size. seconds: a running clock
    // for the animated effects. A list without a camera draws the backdrop gradient only.
    void draw(const SceneDrawList& list, int width, int height, float seconds, const Color& backdropTop,
              const Color& backdropBottom);

    // Draws the list's scene without sky or image effects into a framebuffer of that pixel size,
    // cleared to `clear` first (transparent for pictures the screens draw as images).
    void drawOffscreen(const SceneDrawList& list, GLuint framebuffer, int width, int height, const Color& clear);

    // Instanced draw calls issued by the last draw().
    int drawCalls() const { return drawCalls_; }

private:
    struct ShadowMap;
    void drawShadowMap(const SceneDrawList& list);
    void drawSolids(const SceneDrawList& list);
    void setLighting(GlProgram& program, const SceneDrawList& list, const Mat4& viewProj);
    void drawScene(const SceneDrawList& list, bool withSky);
    void drawPasses(const SceneDrawList& list, int width, int height, float seconds);
    void ensureTargets(int width, int height);

    GlProgram boxProgram_, groundProgram_, capsuleProgram_, cardProgram_, skyProgram_, backdropProgram_,
        gradingProgram_, glitchProgram_, shadowSolidProgram_, shadowCapsuleProgram_;
    InstancedMesh cube_, prism_, cone_, rock_, capsule_, card_, ground_;
    GLuint emptyVao_ = 0;
    std::unique_ptr<RenderTarget> targets_[2];
    std::unique_ptr<ShadowMap> shadowMap_;
    std::unique_ptr<GroundTexture> groundTexture_;
    Mat4 lightViewProj_{1.0f};
    bool shadowsDrawn_ = false;
    int drawCalls_ = 0;
};

}  // namespace engine
