/*
 * Turns queued requests into a member list and keeps one child object in step with it. combine()
 * only fills pending_; apply() replays that queue against members_, prunes members that have lost
 * their object or renderer, and then creates, enables or disables the result. Objects are held by
 * Ref and looked up again at each use, because they may be destroyed between staging and applying.
 */
#include "engine/render/MeshCombiner.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {

void MeshCombiner::stage(GameObject* object, bool add, bool disableSource) {
    if (!object || object->isDestroyed()) return;
    pending_.push_back(Change{Ref<GameObject>(object), add, disableSource});
}

void MeshCombiner::combine(const std::vector<GameObject*>& add, const std::vector<GameObject*>& remove,
                           bool disableSourceRenderers) {
    // Removing first means an object in both lists leaves and joins again, ending up last in the
    // member order.
    for (GameObject* object : remove) stage(object, false, false);
    for (GameObject* object : add) stage(object, true, disableSourceRenderers);
}

void MeshCombiner::combine(const std::vector<Ref<GameObject>>& add, const std::vector<Ref<GameObject>>& remove,
                           bool disableSourceRenderers) {
    for (const auto& object : remove) stage(object.get(), false, false);
    for (const auto& object : add) stage(object.get(), true, disableSourceRenderers);
}

std::size_t MeshCombiner::apply() {
    ++applyCount_;
    std::vector<Change> changes;
    // Swapping empties the queue before any change is carried out, so whatever is staged meanwhile
    // waits for the next apply().
    changes.swap(pending_);
    for (const Change& change : changes) {
        GameObject* object = change.object.get();
        if (change.add) {
            if (object) addMember(*object, change.disableSource);
        } else {
            removeMember(object);
        }
    }
    // Pruning has to come before ensureResult(), which takes its material from the front member.
    members_.erase(
        std::remove_if(members_.begin(), members_.end(), [](const Member& m) { return !m.object || !m.renderer; }),
        members_.end());
    if (!members_.empty()) ensureResult();
    // An emptied batch keeps its result object with the renderer disabled, ready for the next
    // members.
    if (SkinnedMeshRenderer* renderer = resultRenderer()) renderer->setEnabled(!members_.empty());
    return members_.size();
}

void MeshCombiner::addMember(GameObject& object, bool disableSource) {
    auto* renderer = object.getComponent<SkinnedMeshRenderer>();
    // An object already in the batch is skipped whole, so adding it again with disableSource does
    // not disable its renderer.
    if (!renderer || contains(&object)) return;
    members_.push_back(Member{Ref<GameObject>(&object), Ref<SkinnedMeshRenderer>(renderer)});
    if (disableSource) renderer->setEnabled(false);
}

void MeshCombiner::removeMember(const GameObject* object) {
    if (!object) return;  // a destroyed object leaves with the pruning in apply()
    members_.erase(std::remove_if(members_.begin(), members_.end(),
                                  [object](const Member& m) { return m.object.get() == object; }),
                   members_.end());
}

void MeshCombiner::ensureResult() {
    if (result_) return;
    GameObject* result = engine().createObject(resultName_, &gameObject());
    auto* renderer = result->addComponent<SkinnedMeshRenderer>("Combined");
    // The material is set only when the result is made; later changes of membership leave it
    // alone. It is the first member's shared one, so a colour set through that member's own
    // instance is not carried over.
    if (SkinnedMeshRenderer* first = members_.front().renderer.get())
        renderer->setSharedMaterial(first->sharedMaterial());
    result_ = Ref<GameObject>(result);
}

SkinnedMeshRenderer* MeshCombiner::resultRenderer() const {
    GameObject* result = result_.get();
    return result ? result->getComponent<SkinnedMeshRenderer>() : nullptr;
}

bool MeshCombiner::contains(const GameObject* object) const {
    if (!object) return false;
    return std::any_of(members_.begin(), members_.end(),
                       [object](const Member& m) { return m.object.get() == object; });
}

// Between applies this can be shorter than memberCount(), which still counts destroyed members.
std::vector<GameObject*> MeshCombiner::members() const {
    std::vector<GameObject*> live;
    live.reserve(members_.size());
    for (const Member& m : members_) {
        if (GameObject* object = m.object.get()) live.push_back(object);
    }
    return live;
}

}  // namespace engine
