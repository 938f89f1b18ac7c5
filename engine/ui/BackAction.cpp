/*
 * Chooses the button a back press should trigger by comparing lower-cased names and operations,
 * looking for a closing button first and for a way out only when none is found.
 */
#include "engine/ui/BackAction.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/ui/UIButton.h"

namespace engine {

namespace {

std::string lower(std::string text) {
    // Taking unsigned char matters: tolower is undefined for negative char values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A name matches anywhere but an operation only at its start, so "hidePanel" counts and "unhide"
// does not.
bool closes(const UIButton& button) {
    const std::string name = lower(button.name());
    const std::string op = lower(button.operation);
    return name.find("back") != std::string::npos || name.find("close") != std::string::npos ||
           op.rfind("hide", 0) == 0 || op.rfind("close", 0) == 0 || op.rfind("back", 0) == 0 ||
           op.rfind("goback", 0) == 0;
}

bool leaves(const UIButton& button) {
    const std::string name = lower(button.name());
    return name.find("home") != std::string::npos || name.find("exit") != std::string::npos;
}

}  // namespace

UIButton* backButton(const std::vector<UIButton*>& buttons) {
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        if (*it && closes(**it)) return *it;
    }
    UIButton* leaving = nullptr;
    int count = 0;
    for (UIButton* button : buttons) {
        if (button && leaves(*button)) {
            leaving = button;
            ++count;
        }
    }
    // Two or more ways out are ambiguous, so none is pressed.
    return count == 1 ? leaving : nullptr;
}

}  // namespace engine
