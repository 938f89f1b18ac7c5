#pragma once
// Position, rotation and scale of a scene object relative to its parent, and the parent/child
// hierarchy. World values are computed through the parents on every call: hierarchies in this game
// are shallow and the values are read a few times per frame.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p) {
        localPosition_ = p;
        noteChange();
    }
    void setLocalRotation(const Quat& r) {
        localRotation_ = glm::normalize(r);
        noteChange();
    }
    void setLocalScale(const Vec3& s) {
        localScale_ = s;
        noteChange();
    }
    // Goes up with every change of the local values or the parent (a parent's own moves aside):
    // a reader that kept it knows whether an object without a parent may have moved since.
    std::uint64_t changeCount() const { return changeCount_; }
    // A system that follows this transform (the physics) may give it a flag of its own, set to 1 at
    // every such change: the system then learns which transforms changed without reading them all.
    void setChangeFlag(std::uint8_t* flag) { changeFlag_ = flag; }

    Vec3 position() const { return parent_ ? positionThroughParents() : localPosition_; }
    Quat rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }
    Mat4 localToWorld() const;
    // Inline without a parent: the navigation and the physics set hundreds of positions a frame.
    void setPosition(const Vec3& world) {
        if (parent_) return setPositionThroughParents(world);
        localPosition_ = world;
        noteChange();
    }
    void setRotation(const Quat& world);

    Vec3 forward() const { return rotation() * Vec3(0.0f, 0.0f, 1.0f); }
    Vec3 right() const { return rotation() * Vec3(1.0f, 0.0f, 0.0f); }
    // Turn about the vertical axis so that forward points at the target (on the ground plane).
    void lookAtFlat(const Vec3& target);

    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    // Re-parents keeping the local values (the object moves with its new parent).
    void setParent(Transform* parent);
    Transform* find(const std::string& childName) const;

private:
    Vec3 positionThroughParents() const;
    void setPositionThroughParents(const Vec3& world);
    void noteChange() {
        ++changeCount_;
        if (changeFlag_) *changeFlag_ = 1;
    }

    GameObject& owner_;
    // What the frame's readers and writers of a pose look at, together: the change count and flag,
    // the parent, the position and rotation.
    std::uint64_t changeCount_ = 0;
    std::uint8_t* changeFlag_ = nullptr;
    Transform* parent_ = nullptr;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    std::vector<Transform*> children_;
};

}  // namespace engine
