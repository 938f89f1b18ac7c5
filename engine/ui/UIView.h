#pragma once
// A view (panel, notice, menu): shown and hidden as a whole. Hiding deactivates the view's object
// and with it everything under it; the view is visible while its object is active in the
// hierarchy, so a shown view inside a hidden one stays invisible until its parent is shown.

#include "engine/ui/UIElement.h"

namespace engine {

class UIView : public UIElement {
public:
    // A pop-up over the screen: of the modal views shown at once, the window draws only the
    // top-most, so a panel opened over another is never seen through.
    bool modal = false;

    void show();
    void hide();
    void setVisible(bool visible);
    bool isVisible() const;
    bool isShown() const override { return isVisible(); }
};

}  // namespace engine
