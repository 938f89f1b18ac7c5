#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), transform_(*this) {}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
        if (!t->gameObject().activeSelf_) return false;
    }
    return !destroyed_;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    const bool parentActive = !transform_.parent() || transform_.parent()->gameObject().activeInHierarchy();
    activeSelf_ = active;
    if (parentActive && !destroyed_) propagateActivation(active);
}

void GameObject::propagateActivation(bool nowActive) {
    if (nowActive) {
        engine_.wake(*this);
    } else {
        engine_.scheduler().killBoundTo(this);
        for (const auto& component : components_) {
            if (component->enableNotified_) {
                component->enableNotified_ = false;
                component->OnDisable();
            }
        }
    }
    for (Transform* child : transform_.children()) {
        GameObject& c = child->gameObject();
        if (c.activeSelf_) c.propagateActivation(nowActive);
    }
}

void GameObject::attach(std::shared_ptr<Component> component) {
    component->owner_ = this;
    Component& c = *component;
    components_.push_back(std::move(component));
    if (engine_.constructionDepth_ == 0 && activeInHierarchy()) engine_.wakeComponent(c);
}

int GameObject::sendMessage(const std::string& name, const MessageArg& arg) {
    if (!activeInHierarchy()) return 0;
    int called = 0;
    // Handlers may add components; iterate over the ones present when the message arrived.
    const auto snapshot = components_;
    for (const auto& component : snapshot) {
        if (component->receiveMessage(name, arg)) ++called;
    }
    return called;
}

}  // namespace engine
