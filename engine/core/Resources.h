#pragma once
// The game's resources: templates registered by name at start-up and loaded by name later, the
// way a game loads a prefab from its resources folder.

#include <map>
#include <optional>
#include <string>

#include "engine/core/Template.h"

namespace engine {

class Engine;

class Resources {
public:
    explicit Resources(Engine&) {}
    void add(const std::string& name, Template recipe) { templates_[name] = std::move(recipe); }
    // The template of that name, or nullptr when none was registered.
    const Template* load(const std::string& name) const {
        auto it = templates_.find(name);
        return it == templates_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, Template> templates_;
};

}  // namespace engine
