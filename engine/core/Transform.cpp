#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

namespace engine {

Mat4 Transform::localToWorld() const {
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorld() * local : local;
}

namespace {

// The top three rows of a world matrix, by column: the rotated and scaled axes, then the position.
struct AffineRows {
    float m[4][3];
};

// translate * mat4_cast * scale of the local values, with the products that are zero left out.
AffineRows localRows(const Vec3& p, const Quat& q, const Vec3& s) {
    const float qxx = q.x * q.x, qyy = q.y * q.y, qzz = q.z * q.z;
    const float qxz = q.x * q.z, qxy = q.x * q.y, qyz = q.y * q.z;
    const float qwx = q.w * q.x, qwy = q.w * q.y, qwz = q.w * q.z;
    AffineRows local;
    local.m[0][0] = (1.0f - 2.0f * (qyy + qzz)) * s.x;
    local.m[0][1] = (2.0f * (qxy + qwz)) * s.x;
    local.m[0][2] = (2.0f * (qxz - qwy)) * s.x;
    local.m[1][0] = (2.0f * (qxy - qwz)) * s.y;
    local.m[1][1] = (1.0f - 2.0f * (qxx + qzz)) * s.y;
    local.m[1][2] = (2.0f * (qyz + qwx)) * s.y;
    local.m[2][0] = (2.0f * (qxz + qwy)) * s.z;
    local.m[2][1] = (2.0f * (qyz - qwx)) * s.z;
    local.m[2][2] = (1.0f - 2.0f * (qxx + qyy)) * s.z;
    local.m[3][0] = p.x;
    local.m[3][1] = p.y;
    local.m[3][2] = p.z;
    return local;
}

// parent * local as the 4x4 product sums it, the terms of the constant bottom row left out.
AffineRows compose(const AffineRows& parent, const AffineRows& local) {
    AffineRows world;
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            world.m[c][r] =
                (parent.m[0][r] * local.m[c][0] + parent.m[1][r] * local.m[c][1]) + parent.m[2][r] * local.m[c][2];
        }
    }
    for (int r = 0; r < 3; ++r) {
        world.m[3][r] =
            ((parent.m[0][r] * local.m[3][0] + parent.m[1][r] * local.m[3][1]) + parent.m[2][r] * local.m[3][2]) +
            parent.m[3][r];
    }
    return world;
}

AffineRows worldRows(const Transform& t) {
    const AffineRows local = localRows(t.localPosition(), t.localRotation(), t.localScale());
    return t.parent() ? compose(worldRows(*t.parent()), local) : local;
}

}  // namespace

// The same float result as the 4x4 matrix path (localToWorld() times the position) with about a
// fifth of the operations. The products left out are zeros: adding them changes no sum that is
// not zero, and the sign of a zero result, which they could change, comes out positive in both
// (the final + 0.0f). That holds while every value on the way is finite, which a finite result
// shows (an infinity or NaN anywhere reaches it); otherwise the matrix path gives the result.
Vec3 Transform::positionThroughParents() const {
    const AffineRows w = worldRows(*parent_);
    const Vec3& l = localPosition_;
    Vec3 world;
    for (int r = 0; r < 3; ++r) {
        world[r] = ((w.m[0][r] * l.x + w.m[1][r] * l.y) + (w.m[2][r] * l.z + w.m[3][r])) + 0.0f;
    }
    if (std::isfinite(world.x) && std::isfinite(world.y) && std::isfinite(world.z)) return world;
    return Vec3(parent_->localToWorld() * glm::vec4(localPosition_, 1.0f));
}

void Transform::setPositionThroughParents(const Vec3& world) {
    localPosition_ = Vec3(glm::inverse(parent_->localToWorld()) * glm::vec4(world, 1.0f));
    noteChange();
}

void Transform::setRotation(const Quat& world) {
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : glm::normalize(world);
    noteChange();
}

void Transform::lookAtFlat(const Vec3& target) {
    Vec3 to = target - position();
    to.y = 0.0f;
    if (glm::dot(to, to) < 1e-12f) return;
    setRotation(yawDegrees(glm::degrees(std::atan2(to.x, to.z))));
}

void Transform::setParent(Transform* parent) {
    if (parent_ == parent) return;
    for (Transform* p = parent; p; p = p->parent_) {
        if (p == this) return;  // would make a cycle
    }
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    noteChange();
    if (parent_) parent_->children_.push_back(this);
    owner_.refreshActiveInHierarchy();
}

Transform* Transform::find(const std::string& childName) const {
    for (Transform* child : children_) {
        if (child->gameObject().name() == childName) return child;
    }
    return nullptr;
}

}  // namespace engine
