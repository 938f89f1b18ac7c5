#pragma once
// One frame of a scene as the GPU draws it: the view, the light, and flat lists of instances
// (boxes, capsules, camera-facing cards). Built from the scene's components by SceneCollector,
// drawn by SceneRenderer; no GL here, so what a frame holds can be checked without a window.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Color.h"

namespace engine {

struct BoxInstance {
    Mat4 model{1.0f};
    Color color{1.0f};
};

// A capsule from a to b of radius a.w; b.w is 1 for an unlit (glowing) one.
struct CapsuleInstance {
    glm::vec4 a{0.0f};
    glm::vec4 b{0.0f};
    Color color{1.0f};
};

// A flat card: centre, the half-extent axes, a fill style and a colour.
struct CardInstance {
    enum Style { Solid = 0, Disc = 1, Flare = 2, Ring = 3 };
    glm::vec4 centre{0.0f};  // w: style
    glm::vec4 right{0.0f};
    glm::vec4 up{0.0f};
    Color color{1.0f};
};

struct ImagePass {
    enum class Kind { ColorGrading, Glitch };
    Kind kind = Kind::ColorGrading;
    // Grading: saturation, contrast, brightness; glitch: intensity, colour split.
    float a = 1.0f, b = 1.0f, c = 1.0f;
    Color tint{1.0f};
};

struct ViewSetup {
    bool hasCamera = false;
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Vec3 eye{0.0f};
    float nearClip = 0.3f;
    Vec3 right{1.0f, 0.0f, 0.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};
    Color clear{0.19f, 0.30f, 0.47f, 1.0f};
    Vec3 shake{0.0f};               // how far a blast's shake moves the picture this frame (already in `view`)
    std::vector<ImagePass> passes;  // the camera's enabled image effects, in component order
};

struct LightSetup {
    Vec3 toLight{0.4f, 1.0f, 0.3f};  // unit vector towards the light
    Color color{1.0f};
    Color sky{0.62f, 0.66f, 0.76f, 1.0f};
    Color ground{0.40f, 0.38f, 0.34f, 1.0f};
    // The sun's shadow map covers a square of this half size round the focus, on the ground.
    bool shadows = true;
    Vec3 shadowFocus{0.0f};
    float shadowRadius = 32.0f;
};

// The dome behind everything: a gradient from the horizon up, and the haze that distant things
// fade into (from hazeStart metres from the eye, fully hazed hazeDepth beyond).
struct SkySetup {
    Color zenith{0.30f, 0.42f, 0.62f, 1.0f};
    Color horizon{0.72f, 0.76f, 0.80f, 1.0f};
    Color below{0.30f, 0.32f, 0.28f, 1.0f};  // under the horizon, where no ground reaches
    Color sunGlow{1.0f, 0.85f, 0.6f, 1.0f};
    float hazeStart = 30.0f;
    float hazeDepth = 160.0f;
    float hazeMax = 0.85f;
};

// A worn strip across the ground, from a to b (x, z), of the half width.
struct GroundPath {
    Vec2 a{0.0f};
    Vec2 b{0.0f};
    float halfWidth = 1.0f;
};

// The ground as one large plane at height y, coloured by noise between two tones, with worn
// paths and patches of the bare colour.
struct GroundSetup {
    static constexpr int kMaxPaths = 8;
    bool shown = false;
    float y = 0.0f;
    float extent = 400.0f;  // half size of the plane round the origin
    Color grass{0.36f, 0.45f, 0.27f, 1.0f};
    Color dry{0.47f, 0.46f, 0.30f, 1.0f};
    Color bare{0.42f, 0.35f, 0.26f, 1.0f};
    std::vector<GroundPath> paths;  // at most kMaxPaths are drawn
};

// A figure as the frame shows it: its kind (the mesh it is drawn as), its side, whether it still
// lives (not dying or dead), whether feet and head are both in the picture, and its height on the
// picture as a share of the picture's height.
struct DrawnFigure {
    std::string kind;
    std::string side;
    bool living = true;
    bool inFrame = false;
    float height = 0.0f;
};

inline void addCapsule(std::vector<CapsuleInstance>& into, const Vec3& a, const Vec3& b, float radius,
                       const Color& color, bool glow) {
    into.push_back(CapsuleInstance{glm::vec4(a, radius), glm::vec4(b, glow ? 1.0f : 0.0f), color});
}

inline void addCard(std::vector<CardInstance>& into, const Vec3& centre, const Vec3& right, const Vec3& up,
                    const Color& color, CardInstance::Style style) {
    into.push_back(
        CardInstance{glm::vec4(centre, static_cast<float>(style)), glm::vec4(right, 0.0f), glm::vec4(up, 0.0f), color});
}

struct SceneDrawList {
    ViewSetup view;
    LightSetup light;
    SkySetup sky;
    GroundSetup ground;
    // Lit solids, each a unit shape (see GlMeshes) placed by its matrix.
    std::vector<BoxInstance> boxes;
    std::vector<BoxInstance> prisms;                    // eight-sided: posts, trunks, barrels
    std::vector<BoxInstance> cones;                     // eight-sided: firs, roofs, spikes
    std::vector<BoxInstance> rocks;                     // lumps: rocks, hills, crowns, bushes
    std::vector<CapsuleInstance> capsules;              // figures of their own, bullets, sparks
    std::vector<std::vector<CapsuleInstance>> batches;  // each combined batch: one draw
    std::vector<CardInstance> shadows;                  // on the ground, blended
    std::vector<CardInstance> cards;                    // blended (bars, chunks, smoke)
    std::vector<CardInstance> glows;                    // added (flashes, fire)
    std::vector<DrawnFigure> drawnFigures;
    int figures = 0;       // figures posed this frame
    int batchFigures = 0;  // of them, in combined batches

    void clear() {
        boxes.clear();
        prisms.clear();
        cones.clear();
        rocks.clear();
        ground.shown = false;
        ground.paths.clear();
        capsules.clear();
        for (auto& batch : batches) batch.clear();
        batches.clear();
        shadows.clear();
        cards.clear();
        glows.clear();
        view.passes.clear();
        view.hasCamera = false;
        view.shake = Vec3(0.0f);
        drawnFigures.clear();
        figures = 0;
        batchFigures = 0;
    }
};

}  // namespace engine
