#pragma once
// A template (prefab): a named recipe that builds a scene object and its children. Instantiating
// it creates a fresh object at a position and rotation and runs the recipe; the new objects are
// woken (Awake) only once the whole recipe has run, so components can find their siblings.

#include <functional>
#include <string>

namespace engine {

class GameObject;

struct Template {
    std::string name;
    std::function<void(GameObject& root)> build;

    explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace engine
