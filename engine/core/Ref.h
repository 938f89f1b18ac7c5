#pragma once
// A reference to a scene object or component that goes empty once the referee has been destroyed,
// the way engine references compare equal to "none" after the object is gone.

#include <memory>

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object ? std::weak_ptr<T>(object->template sharedAs<T>()) : std::weak_ptr<T>()) {}
    Ref(const std::shared_ptr<T>& object) : ptr_(object) {}

    // The referee, or nullptr when it was never set or has been destroyed.
    T* get() const {
        auto locked = ptr_.lock();
        if (!locked || locked->isDestroyed()) return nullptr;
        return locked.get();
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { ptr_.reset(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    std::weak_ptr<T> ptr_;
};

}  // namespace engine
