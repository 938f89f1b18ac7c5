#pragma once
// The ground's colours painted once into textures instead of for every pixel of every frame: the
// noise between the grass and the dry tone, the bare patches, the worn paths and the fine grain,
// unlit. A detailed texture covers the middle of the ground, a coarse one all of it; both are
// painted again only when the ground's setup changes. Needs a current GL context for its life.

#include <memory>

#include "engine/window/GlProgram.h"
#include "engine/window/RenderTarget.h"
#include "engine/window/SceneDrawList.h"

namespace engine {

class GroundTexture {
public:
    // Half the size of the square round the origin the detailed texture covers, in metres.
    static constexpr float kNearHalfSize = 64.0f;

    GroundTexture();
    ~GroundTexture();
    GroundTexture(const GroundTexture&) = delete;
    GroundTexture& operator=(const GroundTexture&) = delete;

    // Paints the textures for this ground unless they already show it. Changes the bound
    // framebuffer and viewport.
    void prepare(const GroundSetup& ground);
    // Binds the detailed texture to unit `nearUnit` and the coarse one to `nearUnit + 1`.
    void bind(int nearUnit) const;
    // Times the textures were painted (the setup of a scene is painted once).
    int paintings() const { return paintings_; }

private:
    void paint(RenderTarget& target, float halfSize, const GroundSetup& ground);

    GlProgram paintProgram_;
    std::unique_ptr<RenderTarget> near_, far_;
    GLuint emptyVao_ = 0;
    GroundSetup painted_;
    bool valid_ = false;
    int paintings_ = 0;
};

}  // namespace engine
