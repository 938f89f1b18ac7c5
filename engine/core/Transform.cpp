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

Vec3 Transform::positionThroughParents() const {
    return Vec3(parent_->localToWorld() * glm::vec4(localPosition_, 1.0f));
}

void Transform::setPosition(const Vec3& world) {
    localPosition_ = parent_ ? Vec3(glm::inverse(parent_->localToWorld()) * glm::vec4(world, 1.0f)) : world;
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
