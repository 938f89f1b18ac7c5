#pragma once
// A brief shake of an object (a health bar at a hit), started by setting `shakeTrigger`. The shake
// is visual only: the transform is left alone and the window renderer adds offset() to the drawn
// position of the object and its children. It runs on the game clock and fades out over
// `duration` seconds. An engine that nobody draws leaves it still.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Shake : public Component {
public:
    bool shakeTrigger = false;
    float duration = 0.25f;
    float amplitude = 0.05f;
    float frequency = 30.0f;  // oscillations per second

    bool isShaking() const { return remaining_ > 0.0f; }
    int shakeCount() const { return shakeCount_; }
    Vec3 offset() const { return offset_; }

    void Update() override;

private:
    float remaining_ = 0.0f;
    int shakeCount_ = 0;
    Vec3 offset_{0.0f};
};

}  // namespace engine
