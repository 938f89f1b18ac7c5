#pragma once
// Keyboard and gamepad focus on the current screen's buttons, so that the game is played without
// a pointer: a direction moves the focus to the nearest reachable button that way, Tab steps
// through them in the order they are drawn, a press clicks the focused one and back presses what
// Escape presses. A reachable button is shown, clickable and not covered at its centre by
// something drawn after it (a panel and its backdrop cover the screen beneath). Positions are
// those of the views' 1280 x 720 reference layout, so a headless run moves as a window does.
//
// Nothing is focused until the first move; the first move focuses the first reachable button
// (a panel's first, when a panel is open). A focused button that is hidden, covered or gone
// drops the focus.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/PlayerAction.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UIButton.h"

namespace engine {

class Engine;

enum class FocusMove { Up, Down, Left, Right, Next, Previous };

class UIFocus {
public:
    explicit UIFocus(Engine& engine) : engine_(engine) {}
    UIFocus(const UIFocus&) = delete;
    UIFocus& operator=(const UIFocus&) = delete;

    // The focused button while it is reachable; null otherwise.
    UIButton* focused() const;
    // Moves the focus (or, with none, focuses the first reachable button); the button focused now.
    UIButton* move(FocusMove move);
    // Clicks the focused button; with none focused, focuses the first instead. True on a click.
    bool press();
    // What Escape does on the screen: the top-most closing button, else the one way out.
    bool back();
    void clear() { focused_.reset(); }
    // A focus move, press or back; false for an action that is not the screen's (the speed).
    bool act(PlayerAction action);

    // The reachable buttons, in the order they are drawn.
    std::vector<UIButton*> reachableButtons() const;

private:
    Engine& engine_;
    Ref<UIButton> focused_;
};

}  // namespace engine
