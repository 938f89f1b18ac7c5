#pragma once
// A button bound to an operation of its screen's controller, with a fixed text argument ("Coins",
// "10", "1_5", or none). The controller binds `onClick` when it sets up the screen; a click calls
// it only while the button is shown (its object active in the hierarchy, the component enabled)
// and interactable.

#include <functional>
#include <string>

#include "engine/ui/UIElement.h"

namespace engine {

class UIButton : public UIElement {
public:
    UIButton() = default;
    explicit UIButton(std::string operationName, std::string argumentText = {})
        : operation(std::move(operationName)), argument(std::move(argumentText)) {}

    std::string operation;
    std::string argument;
    std::string caption;  // the button's text, if any
    bool interactable = true;
    std::function<void()> onClick;

    bool canClick() const { return interactable && isShown(); }
    // Calls onClick when the button can be clicked; true if it was called.
    bool click();
};

}  // namespace engine
