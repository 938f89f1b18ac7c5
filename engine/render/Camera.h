#pragma once
// A camera as data: the window renderer draws the scene through every enabled camera on an active
// object. Its image effects are the ImageEffect components on the same object.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Color.h"
#include "engine/render/ImageEffects.h"

namespace engine {

class Camera : public Component {
public:
    Camera() = default;
    Camera(float fieldOfViewDegrees, float nearPlane, float farPlane)
        : fieldOfView(fieldOfViewDegrees), nearClip(nearPlane), farClip(farPlane) {}

    float fieldOfView = 60.0f;  // vertical, in degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Color clearColor{0.19f, 0.30f, 0.47f, 1.0f};

    std::vector<ImageEffect*> imageEffects() const { return gameObject().getComponents<ImageEffect>(); }
    template <class T>
    T* imageEffect() const {
        return gameObject().getComponent<T>();
    }
};

}  // namespace engine
