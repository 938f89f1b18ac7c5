/*
 * Resolves each object's rectangle through its parents and caches the result for the frame.
 * Rectangles stay in reference units before scales, while a separate transform gathers window
 * scale and object scales. begin must run each frame, since cached entries would otherwise outlive
 * changes in layout.
 */
#include "engine/window/UiLayout.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectLayout.h"

namespace engine {

void UiLayout::begin(float windowWidth, float windowHeight) {
    // At least one point each way keeps scale_ above zero, as resolve and warpOf divide by it.
    width_ = std::max(windowWidth, 1.0f);
    height_ = std::max(windowHeight, 1.0f);
    scale_ = std::min(width_ / kReferenceWidth, height_ / kReferenceHeight);
    cache_.clear();
}

const UiLayout::Resolved& UiLayout::resolve(const GameObject& object) {
    auto it = cache_.find(&object);
    if (it != cache_.end()) return it->second;
    // A root's parent is the whole window in reference units: 1920 x 720 gives scale 1 and a 1920
    // x 720 area.
    Resolved parent{0.0f, 0.0f, width_ / scale_, height_ / scale_, Affine{Vec2(scale_), Vec2(0.0f)}};
    if (const Transform* up = object.transform().parent()) parent = resolve(up->gameObject());
    Resolved mine = parent;
    if (const auto* layout = object.getComponent<RectLayout>()) {
        const ScreenRect r = layout->resolve(ScreenRect{parent.x, parent.y, parent.width, parent.height});
        mine.x = r.x;
        mine.y = r.y;
        mine.width = r.width;
        mine.height = r.height;
    }
    const Vec3& s = object.transform().localScale();
    if (s.x != 1.0f || s.y != 1.0f) {
        const Vec2 centre(mine.x + 0.5f * mine.width, mine.y + 0.5f * mine.height);
        const Vec2 k(s.x, s.y);
        // Scale about the centre first, then map to the window.
        const Affine own{k, centre * (Vec2(1.0f) - k)};
        // The object's own scale applies first, then the parent's transform, so nested scales
        // multiply.
        mine.toWindow = Affine{parent.toWindow.a * own.a, parent.toWindow.a * own.b + parent.toWindow.b};
    }
    return cache_.emplace(&object, mine).first->second;
}

UiRect UiLayout::rectOf(const GameObject& object) {
    const Resolved& r = resolve(object);
    const Vec2 p0 = r.toWindow.apply(Vec2(r.x, r.y));
    const Vec2 p1 = r.toWindow.apply(Vec2(r.x + r.width, r.y + r.height));
    // A negative scale swaps the corners, hence the minimum and absolute difference.
    return UiRect{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::abs(p1.x - p0.x), std::abs(p1.y - p0.y)};
}

UiRect UiLayout::unscaledRectOf(const GameObject& object) {
    const Resolved& r = resolve(object);
    return UiRect{r.x * scale_, r.y * scale_, r.width * scale_, r.height * scale_};
}

UiLayout::Warp UiLayout::warpOf(const GameObject& object) {
    const Resolved& r = resolve(object);
    // The input is already in window points, so the window scale is divided out of the factor.
    return Warp{r.toWindow.a / scale_, r.toWindow.b};
}

}  // namespace engine
