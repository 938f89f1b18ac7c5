/*
 * Answers questions about the screen by going through the engine's elements anew on each call, so
 * no list here can fall out of date. Names and operations needn't be unique: searches take the
 * earliest element made, except that a button search prefers one that can be clicked.
 */
#include "engine/ui/UISystem.h"

namespace engine {

bool UISystem::belongsHere(const UIElement& element) const {
    // The destroyed test comes first so that a destroyed element is never asked for its object.
    return !element.isDestroyed() && &element.gameObject().engine() == &engine_;
}

std::vector<UISystem::ButtonEntry> UISystem::visibleButtons() const {
    std::vector<ButtonEntry> entries;
    for (UIButton* button : elements<UIButton>(Which::Visible)) {
        entries.push_back(ButtonEntry{button->name(), button->operation, button->argument, button->interactable,
                                      &button->gameObject(), button});
    }
    return entries;
}

UIButton* UISystem::findVisibleButton(const std::string& operation, const std::optional<std::string>& argument) const {
    UIButton* firstMatch = nullptr;
    for (UIButton* button : elements<UIButton>(Which::Visible)) {
        // No argument matches buttons with any argument, while an empty string matches only
        // buttons that have none.
        if (button->operation != operation || (argument && button->argument != *argument)) continue;
        if (button->canClick()) return button;
        if (!firstMatch) firstMatch = button;
    }
    // A match that can't be clicked is still returned, which lets `press()` tell NotInteractable
    // from NotFound.
    return firstMatch;
}

UISystem::PressResult UISystem::press(const std::string& operation, const std::optional<std::string>& argument) {
    UIButton* button = findVisibleButton(operation, argument);
    if (!button) return PressResult::NotFound;
    if (!button->canClick()) return PressResult::NotInteractable;
    // `canClick()` has just held, so false from `click()` means that the button has no handler.
    return button->click() ? PressResult::Clicked : PressResult::Unbound;
}

std::vector<std::string> UISystem::visibleViews() const {
    std::vector<std::string> names;
    for (UIView* view : elements<UIView>(Which::Visible)) names.push_back(view->name());
    return names;
}

UIView* UISystem::findView(const std::string& name) const {
    for (UIView* view : elements<UIView>()) {
        if (view->name() == name) return view;
    }
    return nullptr;
}

bool UISystem::isViewVisible(const std::string& name) const {
    for (UIView* view : elements<UIView>(Which::Visible)) {
        if (view->name() == name) return true;
    }
    return false;
}

std::vector<UISystem::LabelEntry> UISystem::labels(Which which) const {
    std::vector<LabelEntry> entries;
    for (UILabel* label : elements<UILabel>(which)) {
        entries.push_back(LabelEntry{label->name(), label->text, label->isShown(), &label->gameObject(), label});
    }
    return entries;
}

std::optional<std::string> UISystem::labelText(const std::string& name) const {
    for (UILabel* label : elements<UILabel>()) {
        if (label->name() == name) return label->text;
    }
    return std::nullopt;
}

}  // namespace engine
