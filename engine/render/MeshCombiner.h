#pragma once
// Draws the skinned meshes of many objects as one batch (the enemy army), and takes objects out
// of it again. Changes are staged with combine(add, remove, disableSourceRenderers) and take
// effect at apply(); within one combine call the removals come before the additions, and calls
// are applied in the order they were made.
//
// The batch is drawn by a child object, the result object, whose SkinnedMeshRenderer carries the
// batch's lighting options; it is made by the first apply() that leaves members. An object joins
// only if it carries a SkinnedMeshRenderer. Destroyed members leave the batch at the next apply().
// A removed object's own renderer stays as it is (disabled, if the batch disabled it).

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class SkinnedMeshRenderer;

class MeshCombiner : public Component {
public:
    MeshCombiner() = default;
    explicit MeshCombiner(std::string resultName) : resultName_(std::move(resultName)) {}

    // Stages the changes; objects that are null or destroyed are skipped.
    void combine(const std::vector<GameObject*>& add, const std::vector<GameObject*>& remove,
                 bool disableSourceRenderers);
    void combine(const std::vector<Ref<GameObject>>& add, const std::vector<Ref<GameObject>>& remove,
                 bool disableSourceRenderers);
    // Carries out every staged change. Returns the number of members afterwards.
    std::size_t apply();

    bool contains(const GameObject* object) const;
    std::size_t memberCount() const { return members_.size(); }
    // The live members, in the order they joined.
    std::vector<GameObject*> members() const;
    bool hasPendingChanges() const { return !pending_.empty(); }
    int applyCount() const { return applyCount_; }

    // The object that draws the batch and its renderer; null before the first apply with members.
    GameObject* resultObject() const { return result_.get(); }
    SkinnedMeshRenderer* resultRenderer() const;

private:
    struct Change {
        Ref<GameObject> object;
        bool add = false;
        bool disableSource = false;
    };
    struct Member {
        Ref<GameObject> object;
        Ref<SkinnedMeshRenderer> renderer;
    };

    void stage(GameObject* object, bool add, bool disableSource);
    void addMember(GameObject& object, bool disableSource);
    void removeMember(const GameObject* object);
    void ensureResult();

    std::string resultName_ = "CombinedMesh";
    std::vector<Change> pending_;
    std::vector<Member> members_;
    Ref<GameObject> result_;
    int applyCount_ = 0;
};

}  // namespace engine
