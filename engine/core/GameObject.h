#pragma once
// A scene object: a name, a tag, a physics layer, an active flag, a transform in the parent/child
// hierarchy, and its components. Objects are created and destroyed through the Engine, which owns
// them; keep a Ref<GameObject> to refer to one across frames.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentKind.h"
#include "engine/core/Message.h"
#include "engine/core/Transform.h"

namespace engine {

class Engine;

// The tag of an object that was given none.
inline constexpr const char* kUntagged = "Untagged";

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    GameObject(Engine& engine, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Engine& engine() const { return engine_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_ && !destroyed_; }
    void setActive(bool active);

    // Destruction was requested (it completes at the end of the frame), or has completed.
    bool isDestroyed() const { return destroyed_; }
    bool destroyRequested() const { return destroyRequested_; }

    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        attach(std::move(component));
        return raw;
    }
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_) {
            if (auto* t = componentAs<T>(c.get())) return t;
        }
        return nullptr;
    }
    // Searches this object, then its children depth-first (active or not).
    template <class T>
    T* getComponentInChildren() const {
        if (auto* t = getComponent<T>()) return t;
        for (Transform* child : transform_.children()) {
            if (auto* t = child->gameObject().getComponentInChildren<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_) {
            if (auto* t = componentAs<T>(c.get())) found.push_back(t);
        }
        return found;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // Calls every component's handler of that name; messages do not reach inactive objects.
    // Returns the number of handlers called.
    int sendMessage(const std::string& name, const MessageArg& arg = {});
    int sendMessage(MessageId message, const MessageArg& arg = {});

    template <class T>
    std::shared_ptr<T> sharedAs() {
        return std::static_pointer_cast<T>(shared_from_this());
    }

private:
    friend class Engine;
    friend class Transform;

    void attach(std::shared_ptr<Component> component);
    void propagateActivation(bool nowActive);
    // Brings activeInHierarchy_ of this object and its descendants up to date (after a change of
    // activeSelf_ or of the parent).
    void refreshActiveInHierarchy();

    // The state and transform the frame's loops read of every object come first, next to the
    // reference count that Ref looks at; the name and tag last.
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // this object and every ancestor active (destruction aside)
    bool destroyRequested_ = false;
    bool destroyed_ = false;
    bool persistent_ = false;
    bool tagged_ = false;       // given a tag once: in the engine's list of tagged objects
    std::uint64_t serial_ = 0;  // its place in the order of creation
    Engine& engine_;
    Transform transform_;
    std::vector<std::shared_ptr<Component>> components_;
    std::string name_;
    std::string tag_ = kUntagged;
};

}  // namespace engine
