/*
 * Turns overlay sizes given in reference units into window points and draws them through the
 * painter's shared routines. Rectangles come out of place() already scaled, so the drawing calls
 * use them as they are and scale only roundings, text sizes and insets. Buttons keep no state:
 * each call works out hover, press and click from the pointer values the canvas was built with.
 */
#include "engine/window/WindowOverlay.h"

#include <imgui.h>

#include "engine/window/UiPainter.h"

namespace engine {

namespace {

ImU32 u32(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

}  // namespace

float OverlayCanvas::scale() const { return painter_.scale(); }

UiRect OverlayCanvas::place(Vec2 anchor, Vec2 offset, Vec2 size) const {
    const float s = scale();
    // At scale 1.5 in a 1920 x 1080 window, anchor (0.5, 0.5), offset (0, 100) and size (200, 80)
    // give the centre (960, 690) and a 300 x 120 rectangle at (810, 630).
    const Vec2 centre = Vec2(width_, height_) * anchor + offset * s;
    return UiRect{centre.x - 0.5f * size.x * s, centre.y - 0.5f * size.y * s, size.x * s, size.y * s};
}

void OverlayCanvas::fill(const UiRect& rect, const Color& color, float rounding) {
    drawList_.AddRectFilled(ImVec2(rect.x, rect.y), ImVec2(rect.x + rect.width, rect.y + rect.height), u32(color),
                            rounding * scale());
}

void OverlayCanvas::panel(const UiRect& rect, const Color& color) {
    UiPainter::drawIcon(drawList_, SpriteLook{SpriteLook::Icon::Panel, color, {}}, rect, color, scale());
}

void OverlayCanvas::icon(const UiRect& rect, SpriteLook::Icon icon, const Color& color) {
    UiPainter::drawIcon(drawList_, SpriteLook{icon, color, {}}, rect, color, scale());
}

void OverlayCanvas::text(const UiRect& rect, const std::string& text, float referencePixels, const Color& color,
                         int alignment, bool bold, bool shadow) {
    painter_.drawText(drawList_, rect, text, referencePixels * scale(), color, alignment, false, bold, shadow);
}

bool OverlayCanvas::button(const UiRect& rect, const std::string& caption, const Color& color, bool enabled) {
    // A disabled button gets no hover, which also rules out the pressed look and the click below.
    const bool hover = enabled && rect.contains(pointer_);
    const bool pressedHere = rect.contains(pressedAt_);
    UiPainter::drawButtonFace(drawList_, rect, color, hover, hover && down_ && pressedHere, enabled, scale());
    UiRect label = rect;
    // Shortening the box by 4 units lifts the vertically centred caption by 2.
    label.height -= 4.0f * scale();
    painter_.drawText(drawList_, label, caption, std::min(rect.height * 0.45f, 28.0f * scale()), Color(1.0f), 1, false,
                      true, true);
    return enabled && released_ && hover && pressedHere;
}

}  // namespace engine
