/*
 * Counts a shake down by game time and turns what is left into a fading offset.
 */
#include "engine/render/Shake.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

void Shake::Update() {
    if (!engine().drawn()) {
        Component::Update();  // the offset is only ever drawn: no more updates
        return;
    }
    if (shakeTrigger) {
        shakeTrigger = false;
        remaining_ = duration;
        ++shakeCount_;
    }
    if (remaining_ <= 0.0f) return;
    remaining_ -= engine().time().deltaTime();
    if (remaining_ <= 0.0f || duration <= 0.0f) {
        remaining_ = 0.0f;
        offset_ = Vec3(0.0f);
        return;
    }
    const float phase = (duration - remaining_) * frequency * 6.2831853f;
    // Halfway through 0.25 seconds, remaining_ is 0.125, so fade is 0.5 and an amplitude of 0.05
    // is scaled to 0.025.
    const float fade = remaining_ / duration;
    offset_ = Vec3(std::sin(phase), std::cos(phase * 1.3f), 0.0f) * (amplitude * fade);
}

}  // namespace engine
