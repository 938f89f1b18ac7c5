#pragma once
// A directional or point light as data for the window renderer.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Color.h"

namespace engine {

class Light : public Component {
public:
    enum class Kind { Directional, Point };

    Light() = default;
    Light(Vec3 lightDirection, Color lightColor) : direction(lightDirection), color(lightColor) {}

    Kind kind = Kind::Directional;
    Vec3 direction{0.0f, -1.0f, 0.0f};  // world direction the light travels (directional lights)
    Color color = kWhite;
    float intensity = 1.0f;
    float range = 10.0f;  // point lights
};

}  // namespace engine
