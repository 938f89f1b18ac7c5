#pragma once
// One frame of a scene as the GPU draws it: the view, the light, and flat lists of instances
// (boxes, capsules, camera-facing cards). Built from the scene's components by SceneCollector,
// drawn by SceneRenderer; no GL here, so what a frame holds can be checked without a window.

#include <cstddef>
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
    enum Style { Solid = 0, Disc = 1, Flare = 2 };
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
    std::vector<ImagePass> passes;  // the camera's enabled image effects, in component order
};

struct LightSetup {
    Vec3 toLight{0.4f, 1.0f, 0.3f};  // unit vector towards the light
    Color color{1.0f};
    Color sky{0.62f, 0.66f, 0.76f, 1.0f};
    Color ground{0.40f, 0.38f, 0.34f, 1.0f};
};

struct SceneDrawList {
    ViewSetup view;
    LightSetup light;
    std::vector<BoxInstance> boxes;
    std::vector<CapsuleInstance> capsules;              // figures of their own, bullets, sparks
    std::vector<std::vector<CapsuleInstance>> batches;  // each combined batch: one draw
    std::vector<CardInstance> shadows;                  // on the ground, blended
    std::vector<CardInstance> cards;                    // blended (bars, chunks, smoke)
    std::vector<CardInstance> glows;                    // added (flashes, fire)
    int figures = 0;                                    // figures posed this frame
    int batchFigures = 0;                               // of them, in combined batches

    void clear() {
        boxes.clear();
        capsules.clear();
        for (auto& batch : batches) batch.clear();
        batches.clear();
        shadows.clear();
        cards.clear();
        glows.clear();
        view.passes.clear();
        view.hasCamera = false;
        figures = 0;
        batchFigures = 0;
    }
};

}  // namespace engine
