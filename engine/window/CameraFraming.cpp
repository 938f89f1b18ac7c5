/*
 * Places the camera so that the figures fit the picture. Each update sets the rotation first, as
 * `aim()` measures along its axes, then eases the centre and distance towards what `aim()` asks
 * for, and lastly applies the player's zoom and pan to the eye alone. The framing therefore goes
 * on following the figures while the player's adjustments stay on top of it.
 */
#include "engine/window/CameraFraming.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr float kFightReach = 10.0f;  // metres to the nearest opponent that count as fighting

// Keeps only the heading of the scene's rotation and sets the pitch anew; a pitch of 0 means the
// scene's rotation is used unchanged.
Quat pitched(const Quat& sceneRotation, float pitchDegrees) {
    if (pitchDegrees == 0.0f) return sceneRotation;
    const Vec3 forward = sceneRotation * Vec3(0.0f, 0.0f, 1.0f);
    const float yaw = std::atan2(forward.x, forward.z);
    return glm::angleAxis(yaw, Vec3(0.0f, 1.0f, 0.0f)) *
           glm::angleAxis(glm::radians(pitchDegrees), Vec3(1.0f, 0.0f, 0.0f));
}

}  // namespace

// Needs at least one figure, since the extent starts out inverted; `update()` sees to that.
void CameraFraming::aim(const FramingLook& look, float tanX, float tanY, const std::vector<FramedFigure>& figures,
                        Vec3& centre, float& distance) const {
    // Stays at the maximum for a figure without an opponent, and for all of them when the fight
    // isn't followed, so none then counts as fighting.
    std::vector<float> nearestOpponent(figures.size(), std::numeric_limits<float>::max());
    if (look.followFight) {
        for (std::size_t i = 0; i < figures.size(); ++i) {
            for (std::size_t j = i + 1; j < figures.size(); ++j) {
                if (figures[i].side == figures[j].side) continue;
                const Vec3 d = figures[i].feet - figures[j].feet;
                // Measured on the ground; a difference in height doesn't count.
                const float apart = std::sqrt(d.x * d.x + d.z * d.z);
                nearestOpponent[i] = std::min(nearestOpponent[i], apart);
                nearestOpponent[j] = std::min(nearestOpponent[j], apart);
            }
        }
    }
    bool anyFighting = false;
    for (float d : nearestOpponent) anyFighting = anyFighting || d < kFightReach;
    auto framed = [&](std::size_t i) { return !look.followFight || !anyFighting || nearestOpponent[i] < kFightReach; };

    // The aim: the middle of the framed figures' extent on the ground, drawn towards the fight.
    Vec3 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
    Vec3 weighted(0.0f);
    float weights = 0.0f;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        if (!framed(i)) continue;
        low = glm::min(low, figures[i].feet);
        high = glm::max(high, figures[i].feet + Vec3(0.0f, figures[i].height, 0.0f));
        const float k = anyFighting ? nearestOpponent[i] / 4.0f : 0.0f;
        // Falls with the distance to the opponent: 1 at 0 m, 0.5 at 4 m, 0.2 at 8 m. Without a
        // fight every figure weighs 1.
        const float w = 1.0f / (1.0f + k * k);
        weighted += figures[i].feet * w;
        weights += w;
    }
    centre = 0.5f * (low + high);
    if (look.followFight && weights > 0.0f) centre = 0.5f * (centre + weighted / weights);
    // The pull towards the fight is for the ground only; the height goes back to the middle
    // between the lowest feet and the highest head.
    centre.y = 0.5f * (low.y + high.y);

    // Far enough back that every framed figure's feet and head are inside the margins.
    const Vec3 right = rotation_ * Vec3(1.0f, 0.0f, 0.0f);
    const Vec3 up = rotation_ * Vec3(0.0f, 1.0f, 0.0f);
    const Vec3 forward = rotation_ * Vec3(0.0f, 0.0f, 1.0f);
    distance = look.nearest;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        if (!framed(i)) continue;
        for (const Vec3& p : {figures[i].feet, figures[i].feet + Vec3(0.0f, figures[i].height, 0.0f)}) {
            const Vec3 r = p - centre;
            const float depth = glm::dot(r, forward);
            // A point is seen `distance + depth` ahead of the eye, so its sideways offset must be
            // at most tanX times that. For 6 m aside, tanX 0.5 and depth 2 the camera needs 6 /
            // 0.5 - 2 = 10 m.
            distance = std::max(
                {distance, std::abs(glm::dot(r, right)) / tanX - depth, std::abs(glm::dot(r, up)) / tanY - depth});
        }
    }
    // The farthest limit wins over the margins when the figures are spread too widely.
    distance = std::clamp(distance, look.nearest, look.farthest);
}

void CameraFraming::update(const FramingLook& look, const Quat& sceneRotation, float fovYDegrees, float aspect,
                           const std::vector<FramedFigure>& figures, float seconds, bool fresh) {
    rotation_ = pitched(sceneRotation, look.pitchDegrees);
    // The margin is taken from both sides: 0.1 leaves 0.8 of the picture. The floor of 0.2 keeps
    // the tangents that `aim()` divides by from shrinking to nothing.
    const float keep = std::clamp(1.0f - 2.0f * look.margin, 0.2f, 1.0f);
    const float tanY = std::tan(glm::radians(0.5f * fovYDegrees)) * keep;
    const float tanX = tanY * std::max(aspect, 0.1f);
    if (fresh) {
        placed_ = false;
        resetPlayer();
    }
    // With no figures the last centre and distance stay, so the camera holds its place.
    if (!figures.empty()) {
        Vec3 centre(0.0f);
        float distance = 0.0f;
        aim(look, tanX, tanY, figures, centre, distance);
        // The first placement jumps straight to the target. After that the share covered depends
        // on the time passed, not on the number of frames: ease 2 over 0.5 s covers 1 - exp(-1),
        // about 63%.
        const float follow = placed_ ? 1.0f - std::exp(-look.ease * std::max(seconds, 0.0f)) : 1.0f;
        centre_ += (centre - centre_) * follow;
        distance_ += (distance - distance_) * follow;
        placed_ = true;
    }
    const Vec3 forward = rotation_ * Vec3(0.0f, 0.0f, 1.0f);
    const Vec3 right = rotation_ * Vec3(1.0f, 0.0f, 0.0f);
    // Flattened so that panning stays level however the camera is pitched; the tiny offset avoids
    // normalising a zero vector.
    const Vec3 groundRight = glm::normalize(Vec3(right.x, 0.0f, right.z) + Vec3(1e-6f, 0.0f, 0.0f));
    const Vec3 groundForward = Vec3(-groundRight.z, 0.0f, groundRight.x);
    eye_ = centre_ + groundRight * pan_.x + groundForward * pan_.y - forward * (distance_ * zoom_);
}

// Steps multiply, so one in and one out cancel each other unless a limit was reached.
void CameraFraming::zoomBy(float steps) { zoom_ = std::clamp(zoom_ * std::pow(1.12f, steps), 0.45f, 2.5f); }

void CameraFraming::panBy(Vec2 metres) { pan_ = glm::clamp(pan_ + metres, Vec2(-40.0f), Vec2(40.0f)); }

void CameraFraming::resetPlayer() {
    zoom_ = 1.0f;
    pan_ = Vec2(0.0f);
}

}  // namespace engine
