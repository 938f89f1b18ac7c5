#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string name) : engine_(engine), transform_(*this), name_(std::move(name)) {}

void GameObject::setTag(std::string tag) {
    tag_ = std::move(tag);
    if (!tagged_ && tag_ != kUntagged) {
        tagged_ = true;
        engine_.noteTagged(*this);
    }
}

void GameObject::setLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    ++engine_.layerChanges_;
}

void GameObject::refreshActiveInHierarchy() {
    const Transform* parent = transform_.parent();
    const bool active = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (active == activeInHierarchy_) return;  // the descendants' flags follow this one, so they hold too
    activeInHierarchy_ = active;
    for (const auto& component : components_) {
        if (active) {
            engine_.rejoinBehaviours(*component);
        } else {
            if (component->skipping_) component->endSkip();  // the frames while inactive are no Update calls left out
            if (component->watchesSwitchOff_) component->switchedOff();
        }
    }
    for (Transform* child : transform_.children()) child->gameObject().refreshActiveInHierarchy();
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    const bool parentActive = !transform_.parent() || transform_.parent()->gameObject().activeInHierarchy();
    activeSelf_ = active;
    refreshActiveInHierarchy();  // before any notification: handlers see the whole new state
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
    return sendMessage(MessageId::find(name), arg);  // a name never used has no handler
}

int GameObject::sendMessage(MessageId message, const MessageArg& arg) {
    if (!activeInHierarchy() || !message) return 0;
    int called = 0;
    // Handlers may add components (components are only ever appended): the ones present when the
    // message arrived are the first `count`. They may even shut the engine down, so the object is
    // kept alive from the first handler on until every handler has run.
    std::shared_ptr<GameObject> keepAlive;
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component& component = *components_[i];
        if (component.handlers_.empty()) continue;
        if (!keepAlive) keepAlive = weak_from_this().lock();
        if (component.receiveMessage(message, arg)) ++called;
    }
    return called;
}

}  // namespace engine
