#pragma once
// A view-only camera that keeps a group of figures in the picture: it looks the way the scene's
// camera looks (or at its own pitch), aims at the group and stands back far enough that the group
// fits, within a nearest and farthest distance, easing towards each new aim. The player's zoom
// and pan apply on top. The scene's camera objects are never moved.

#include <vector>

#include "engine/core/Math.h"

namespace engine {

// How a named camera is framed.
struct FramingLook {
    float pitchDegrees = 0.0f;  // how far it looks down; 0 keeps the scene camera's own direction
    float nearest = 6.0f;       // distances from the aim, metres
    float farthest = 40.0f;
    float margin = 0.12f;  // of the picture kept clear round the group
    // Aim at where the two sides meet (each figure weighted by how close its nearest opponent is),
    // fitting those in the fight; otherwise fit every figure.
    bool followFight = false;
    float ease = 2.5f;  // per second
};

// A figure the framing may keep in view: where its feet are, how tall it is and its side.
struct FramedFigure {
    Vec3 feet{0.0f};
    float height = 1.8f;
    int side = 0;
};

class CameraFraming {
public:
    // The view for this frame: rotation and eye. `sceneRotation`: the scene camera's; fovY in
    // degrees; `seconds`: real time since the last frame. `fresh`: a new camera or scene (no easing).
    void update(const FramingLook& look, const Quat& sceneRotation, float fovYDegrees, float aspect,
                const std::vector<FramedFigure>& figures, float seconds, bool fresh);
    Quat rotation() const { return rotation_; }
    Vec3 eye() const { return eye_; }

    // The player's zoom (steps of the wheel, out positive) and pan (metres, along the ground in
    // the picture's right and forward), kept until reset.
    void zoomBy(float steps);
    void panBy(Vec2 metres);
    void resetPlayer();
    float distance() const { return distance_; }

private:
    void aim(const FramingLook& look, float tanX, float tanY, const std::vector<FramedFigure>& figures, Vec3& centre,
             float& distance) const;

    Quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 centre_{0.0f};
    float distance_ = 20.0f;
    Vec3 eye_{0.0f};
    float zoom_ = 1.0f;
    Vec2 pan_{0.0f};
    bool placed_ = false;
};

}  // namespace engine
