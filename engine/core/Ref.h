#pragma once
// A reference to a scene object or component that goes empty once the referee has been destroyed,
// the way engine references compare equal to "none" after the object is gone.

#include <memory>

#include "engine/core/Contract.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object)
        : ptr_(object ? std::weak_ptr<T>(object->template sharedAs<T>()) : std::weak_ptr<T>()), raw_(object) {}
    Ref(const std::shared_ptr<T>& object) : ptr_(object), raw_(object.get()) {}

    // The referee, or nullptr when it was never set or has been destroyed. Scene objects live on
    // one thread, so looking needs no lock (and no reference-count traffic): the weak pointer only
    // tells whether the referee still exists.
    T* get() const {
        if (!raw_ || ptr_.expired() || raw_->isDestroyed()) return nullptr;
        return raw_;
    }
    // Reaching through an empty reference is a caller's fault: check with get() or bool first.
    T* operator->() const {
        T* referee = get();
        SL_ASSERT(referee != nullptr && "an empty Ref dereferenced");
        return referee;
    }
    T& operator*() const {
        T* referee = get();
        SL_ASSERT(referee != nullptr && "an empty Ref dereferenced");
        return *referee;
    }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        ptr_.reset();
        raw_ = nullptr;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    std::weak_ptr<T> ptr_;
    T* raw_ = nullptr;
};

}  // namespace engine
