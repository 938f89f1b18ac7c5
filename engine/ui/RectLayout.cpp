#include "engine/ui/RectLayout.h"

#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

void RectLayout::place(Vec2 anchor, Vec2 offsetPixels, Vec2 sizePixels) {
    anchorMin = anchor;
    anchorMax = anchor;
    offsetMin = offsetPixels - sizePixels * 0.5f;
    offsetMax = offsetPixels + sizePixels * 0.5f;
}

ScreenRect RectLayout::resolve(const ScreenRect& parent) const {
    const float left = parent.x + parent.width * anchorMin.x + offsetMin.x;
    const float top = parent.y + parent.height * anchorMin.y + offsetMin.y;
    const float right = parent.x + parent.width * anchorMax.x + offsetMax.x;
    const float bottom = parent.y + parent.height * anchorMax.y + offsetMax.y;
    return ScreenRect{left, top, right - left, bottom - top};
}

ScreenRect RectLayout::screenRect(const GameObject& object, const ScreenRect& screen) {
    std::vector<const GameObject*> chain;
    for (const Transform* t = &object.transform(); t; t = t->parent()) chain.push_back(&t->gameObject());
    ScreenRect rect = screen;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (const auto* layout = (*it)->getComponent<RectLayout>()) rect = layout->resolve(rect);
    }
    return rect;
}

}  // namespace engine
