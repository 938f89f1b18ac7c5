#pragma once
// A renderer of an animated, skinned figure, with the lighting options a combined batch switches
// off (shadows, probes, motion vectors).

#include <string>

#include "engine/render/Renderer.h"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
public:
    SkinnedMeshRenderer() = default;
    explicit SkinnedMeshRenderer(std::string figure) : Renderer(std::move(figure)) {}

    bool shadowCasting = true;
    bool receiveShadows = true;
    bool lightProbes = true;
    bool reflectionProbes = true;
    bool skinnedMotionVectors = true;
};

}  // namespace engine
