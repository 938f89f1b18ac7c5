#pragma once
// The view kit's view of the current screen: which views are visible, which buttons can be seen
// and pressed, what the labels say. Lists follow the order the elements were made (a scene builds
// its views parent first), and contain only this engine's elements. The headless driver's `press`
// and `dump` and the window renderer read the screen through it.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIElement.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIView.h"

namespace engine {

class UISystem {
public:
    explicit UISystem(Engine& engine) : engine_(engine) {}
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    enum class Which { Visible, All };

    struct ButtonEntry {
        std::string name;
        std::string operation;
        std::string argument;
        bool interactable = true;
        GameObject* object = nullptr;
        UIButton* button = nullptr;
    };
    struct LabelEntry {
        std::string name;
        std::string text;
        bool visible = false;
        GameObject* object = nullptr;
        UILabel* label = nullptr;
    };
    enum class PressResult { Clicked, NotFound, NotInteractable, Unbound };

    // Every element of type T (views, labels, images, buttons) of this engine, in creation order.
    template <class T>
    std::vector<T*> elements(Which which = Which::All) const {
        std::vector<T*> found;
        for (const auto& [index, element] : UIElement::all()) {
            (void)index;
            if (!belongsHere(*element)) continue;
            auto* typed = dynamic_cast<T*>(element);
            if (!typed || (which == Which::Visible && !element->isShown())) continue;
            found.push_back(typed);
        }
        return found;
    }

    std::vector<ButtonEntry> visibleButtons() const;
    // The first visible button bound to the operation (and, when given, that exact argument),
    // preferring one that can be clicked; null when none is visible.
    UIButton* findVisibleButton(const std::string& operation,
                                const std::optional<std::string>& argument = std::nullopt) const;
    // Clicks the button findVisibleButton finds, and says what happened.
    PressResult press(const std::string& operation, const std::optional<std::string>& argument = std::nullopt);

    std::vector<std::string> visibleViews() const;
    // The first view of that name, visible or not; null when there is none.
    UIView* findView(const std::string& name) const;
    bool isViewVisible(const std::string& name) const;

    std::vector<LabelEntry> labels(Which which = Which::Visible) const;
    // The text of the first label of that name, visible or not.
    std::optional<std::string> labelText(const std::string& name) const;

private:
    bool belongsHere(const UIElement& element) const;

    Engine& engine_;
};

}  // namespace engine
