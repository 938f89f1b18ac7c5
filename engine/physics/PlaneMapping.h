#pragma once
// How the y-up world maps onto Box2D's plane: world (x, z) is plane (x, y); heights are not
// simulated. Box2D angles turn counter-clockwise in its plane, which seen from the world is a
// turn about -y, so a world yaw of +a (about +y, turning +z towards +x) is a plane angle of -a.
// Internal to the physics piece.

#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/Math.h"

namespace engine::plane {

inline b2Vec2 toPlane(const Vec3& v) { return b2Vec2(v.x, v.z); }
inline Vec3 toWorld(const b2Vec2& p, float height) { return Vec3(p.x, height, p.y); }

// The heading of a rotation about the vertical axis, in radians (0 faces +z, +pi/2 faces +x).
inline float yawOf(const Quat& rotation) {
    const Vec3 forward = rotation * Vec3(0.0f, 0.0f, 1.0f);
    if (forward.x * forward.x + forward.z * forward.z > 1e-12f) return std::atan2(forward.x, forward.z);
    const Vec3 right = rotation * Vec3(1.0f, 0.0f, 0.0f);  // facing straight up or down
    return std::atan2(-right.z, right.x);
}

inline float planeAngle(float yaw) { return -yaw; }
inline float yawFromPlaneAngle(float angle) { return -angle; }

}  // namespace engine::plane
