#pragma once
// The engine's vector and rotation types. The world is y-up; a yaw of +90 degrees turns the
// forward axis (+z) towards +x.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline Quat yawDegrees(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3(0.0f, 1.0f, 0.0f)); }
inline Quat identityRotation() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }
inline float distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

}  // namespace engine
