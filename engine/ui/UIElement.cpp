#include "engine/ui/UIElement.h"

#include "engine/core/GameObject.h"

namespace engine {

namespace {

struct Registry {
    std::map<std::uint64_t, UIElement*> elements;
    std::uint64_t next = 1;
};

// Never destroyed, so that elements outliving static destruction can still leave it.
Registry& registry() {
    static Registry* instance = new Registry;
    return *instance;
}

const std::string kNoName;

}  // namespace

UIElement::UIElement() : creationIndex_(registry().next++) { registry().elements.emplace(creationIndex_, this); }

UIElement::~UIElement() { registry().elements.erase(creationIndex_); }

const std::string& UIElement::name() const { return isDestroyed() ? kNoName : gameObject().name(); }

const std::map<std::uint64_t, UIElement*>& UIElement::all() { return registry().elements; }

}  // namespace engine
