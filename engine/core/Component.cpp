#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }
bool Component::isDestroyed() const { return !owner_ || owner_->isDestroyed(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!owner_ || !owner_->activeInHierarchy() || !awoken_) return;
    if (enabled) owner_->engine().rejoinBehaviours(*this);
    if (enabled && !enableNotified_) {
        enableNotified_ = true;
        if (!started_) owner_->engine().queueStart(*this);
        OnEnable();
    } else if (!enabled && enableNotified_) {
        enableNotified_ = false;
        OnDisable();
    }
}

void Component::resumeUpdate() {
    if (wantsUpdate_) return;
    wantsUpdate_ = true;
    if (owner_ && owner_->activeInHierarchy()) owner_->engine().rejoinBehaviours(*this);
}

bool Component::receiveMessage(const std::string& name, const MessageArg& arg) {
    auto it = handlers_.find(name);
    if (it == handlers_.end()) return false;
    it->second(arg);
    return true;
}

void Component::onMessage(const std::string& name, MessageHandler handler) { handlers_[name] = std::move(handler); }

void Component::onMessage(const std::string& name, std::function<void()> handler) {
    handlers_[name] = [handler = std::move(handler)](const MessageArg&) { handler(); };
}

}  // namespace engine
