#pragma once
// The controller of a screen: the one component of a scene whose public operations its buttons
// are bound to. Operations are registered by name, with or without a fixed text argument
// ("Coins", "10", "1_5"), so buttons, scripts and the window all reach them the same way:
// `bindButtons()` makes every UIButton of the scene call the operation it names.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class ScreenController : public Component {
public:
    using Operation = std::function<void(const std::string& argument)>;

    // Invokes the named operation; false when the screen has none of that name.
    bool invoke(const std::string& name, const std::string& argument = {});
    bool hasOperation(const std::string& name) const { return operations_.count(name) != 0; }
    std::vector<std::string> operationNames() const;

    // Binds every button below `root` (the whole scene when null) to the operation it names.
    // Buttons naming an unknown operation stay unbound.
    void bindButtons(GameObject* root = nullptr);

protected:
    void addOperation(const std::string& name, Operation operation) { operations_[name] = std::move(operation); }
    void addOperation(const std::string& name, std::function<void()> operation) {
        operations_[name] = [operation = std::move(operation)](const std::string&) { operation(); };
    }

private:
    std::map<std::string, Operation> operations_;
};

}  // namespace engine
