#pragma once
// A reference to a screen through one of the interfaces it implements (VideoResultReceiver,
// StoreScreen, ...). It goes empty when the screen's component is destroyed, so a screen whose
// scene has closed counts as not set.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace com::FarrowTK {

template <class Interface>
class ScreenRef {
public:
    ScreenRef() = default;
    // A screen that is not a component cannot be referred to and leaves the reference empty.
    explicit ScreenRef(Interface* screen)
        : component_(dynamic_cast<engine::Component*>(screen)), screen_(component_ ? screen : nullptr) {}

    // The first component of the object that implements the interface (empty when none does).
    static ScreenRef findOn(const engine::GameObject* object) {
        if (!object) return {};
        for (const auto& component : object->components()) {
            if (auto* screen = dynamic_cast<Interface*>(component.get())) return ScreenRef(screen);
        }
        return {};
    }

    Interface* get() const { return component_ ? screen_ : nullptr; }
    Interface* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    engine::Component* component() const { return component_.get(); }

private:
    engine::Ref<engine::Component> component_;
    Interface* screen_ = nullptr;
};

}  // namespace com::FarrowTK
