#pragma once
// Easing curves of tweens: progress t in [0, 1] to the share of the change applied.

namespace engine {

enum class Ease { Linear, BackOut };

// Overshoot of the back-out curve: it peaks about 10 % past the end value before settling.
inline constexpr float kBackOutOvershoot = 1.70158f;

inline float evaluateEase(Ease ease, float t) {
    switch (ease) {
        case Ease::BackOut: {
            const float s = kBackOutOvershoot;
            const float u = t - 1.0f;
            return u * u * ((s + 1.0f) * u + s) + 1.0f;
        }
        case Ease::Linear: break;
    }
    return t;
}

}  // namespace engine
