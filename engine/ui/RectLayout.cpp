/*
 * Turns anchors and pixel offsets into screen rectangles by resolving each layout against the
 * rectangle of the nearest laid-out ancestor, from the root down.
 */
#include "engine/ui/RectLayout.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

void RectLayout::place(Vec2 anchor, Vec2 offsetPixels, Vec2 sizePixels) {
    anchorMin = anchor;
    anchorMax = anchor;
    // With both anchors on one point, the offsets alone set the size: width 100 at offset 10 gives
    // -40 and 60.
    offsetMin = offsetPixels - sizePixels * 0.5f;
    offsetMax = offsetPixels + sizePixels * 0.5f;
}

ScreenRect RectLayout::resolve(const ScreenRect& parent) const {
    const Vec3& moved = transform().localPosition();
    const float left = parent.x + parent.width * anchorMin.x + offsetMin.x + moved.x;
    // Screen y grows downwards and local y upwards, hence the minus; moving up by 5 lowers top and
    // bottom by 5 and keeps the height.
    const float top = parent.y + parent.height * anchorMin.y + offsetMin.y - moved.y;
    const float right = parent.x + parent.width * anchorMax.x + offsetMax.x + moved.x;
    const float bottom = parent.y + parent.height * anchorMax.y + offsetMax.y - moved.y;
    return ScreenRect{left, top, right - left, bottom - top};
}

ScreenRect RectLayout::screenRect(const GameObject& object, const ScreenRect& screen) {
    std::vector<const GameObject*> chain;
    for (const Transform* t = &object.transform(); t; t = t->parent()) chain.push_back(&t->gameObject());
    ScreenRect rect = screen;
    // The chain was gathered from the object upwards, so it is walked backwards to have each
    // parent's rectangle ready before its child's.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (const auto* layout = (*it)->getComponent<RectLayout>()) rect = layout->resolve(rect);
    }
    return rect;
}

bool RectLayout::isLaidOut(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (t->gameObject().getComponent<RectLayout>()) return true;
    }
    return false;
}

GameObject* RectLayout::instantiateOver(const Template& recipe, GameObject& element) {
    Transform* parent = element.transform().parent();
    GameObject* made = element.engine().instantiate(
        recipe, element.transform().position(), Quat(1.0f, 0.0f, 0.0f, 0.0f), parent ? &parent->gameObject() : nullptr);
    if (const auto* layout = element.getComponent<RectLayout>()) {
        // Copies the layout's values, so later changes to the element's layout do not reach the
        // instance.
        made->addComponent<RectLayout>(layout->anchorMin, layout->anchorMax, layout->offsetMin, layout->offsetMax);
    }
    return made;
}

}  // namespace engine
