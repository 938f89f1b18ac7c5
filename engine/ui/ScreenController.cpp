/*
 * Keeps a table of named operations and wires buttons to it, so that a click looks its operation
 * up by name and runs it with the button's argument.
 */
#include "engine/ui/ScreenController.h"

#include "engine/core/Engine.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISystem.h"

namespace engine {

bool ScreenController::invoke(const std::string& name, const std::string& argument) {
    auto it = operations_.find(name);
    if (it == operations_.end()) return false;
    const Operation operation = it->second;  // a copy: the operation may change the table
    operation(argument);
    return true;
}

std::vector<std::string> ScreenController::operationNames() const {
    std::vector<std::string> names;
    for (const auto& [name, operation] : operations_) names.push_back(name);
    return names;
}

namespace {
bool isBelow(GameObject& object, const GameObject* root) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (&t->gameObject() == root) return true;
    }
    return false;
}
}  // namespace

// A null root binds buttons everywhere. Buttons whose operation is not in the table keep their
// present onClick.
void ScreenController::bindButtons(GameObject* root) {
    for (UIButton* button : engine().system<UISystem>().elements<UIButton>(UISystem::Which::All)) {
        if (root && !isBelow(button->gameObject(), root)) continue;
        if (!hasOperation(button->operation)) continue;
        const Ref<ScreenController> self(this);
        const std::string operation = button->operation;
        const std::string argument = button->argument;
        // Captures copies, so later edits to the button's operation or argument need another bind.
        // The Ref makes a click do nothing once the controller is gone.
        button->onClick = [self, operation, argument] {
            if (ScreenController* controller = self.get()) controller->invoke(operation, argument);
        };
    }
}

}  // namespace engine
