#pragma once
// Full-screen image effects placed on a camera's object; the window renderer applies the enabled
// ones in component order. The effect's enabled flag is the component's.

#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace engine {

class ImageEffect : public Component {
protected:
    ImageEffect() = default;
};

// Scan-line jitter and colour split.
class GlitchEffect : public ImageEffect {
public:
    float intensity = 0.5f;
    float colorSplit = 0.02f;
};

class ColorGrading : public ImageEffect {
public:
    float saturation = 1.0f;
    float contrast = 1.0f;
    float brightness = 1.0f;
    Color tint = kWhite;
};

}  // namespace engine
