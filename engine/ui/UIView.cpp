/*
 * Keeps no visibility flag of its own: the object's active state is the truth, and a destroyed
 * view ignores changes and reads as hidden.
 */
#include "engine/ui/UIView.h"

#include "engine/core/GameObject.h"

namespace engine {

void UIView::show() { setVisible(true); }

void UIView::hide() { setVisible(false); }

void UIView::setVisible(bool visible) {
    if (isDestroyed()) return;
    gameObject().setActive(visible);
}

bool UIView::isVisible() const { return !isDestroyed() && gameObject().activeInHierarchy(); }

}  // namespace engine
