#pragma once
// Whether a component is a T, for the searches of an object's components. A dynamic_cast walks
// the class hierarchy at every call, and a battle asks "is this a UnitController?" thousands of
// times of the same few kinds of component: the answer is worked out once per concrete class (and
// thread) and then found by the class's type identity.

#include <cstddef>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Component.h"

namespace engine {

template <class T>
T* componentAs(Component* component) {
    if constexpr (!std::is_base_of_v<Component, T>) {
        return dynamic_cast<T*>(component);  // an interface beside Component: a cross-cast
    } else {
        struct Known {
            const std::type_info* type;
            bool isT;
        };
        constexpr std::size_t kKept = 24;  // concrete classes remembered per T; more are cast each time
        thread_local Known known[kKept];
        thread_local std::size_t count = 0;
        const std::type_info* type = &typeid(*component);
        for (std::size_t i = 0; i < count; ++i) {
            if (known[i].type == type) return known[i].isT ? static_cast<T*>(component) : nullptr;
        }
        T* cast = dynamic_cast<T*>(component);
        if (count < kKept) known[count++] = Known{type, cast != nullptr};
        return cast;
    }
}

}  // namespace engine
