#pragma once
// Modal layers the window draws above a screen's views (a full-screen advert stand-in, a purchase
// confirmation): while one is active it takes the pointer, Escape and Enter. Overlays draw through an
// OverlayCanvas, whose sizes are in the 1280 x 720 reference of the views.

#include <string>

#include "engine/render/Color.h"
#include "engine/window/UiLayout.h"
#include "engine/window/UiLooks.h"

struct ImDrawList;

namespace engine {

class UiPainter;

class OverlayCanvas {
public:
    OverlayCanvas(ImDrawList& drawList, const UiPainter& painter, float width, float height, Vec2 pointer,
                  bool pointerDown, bool released, Vec2 pressedAt)
        : drawList_(drawList),
          painter_(painter),
          width_(width),
          height_(height),
          pointer_(pointer),
          down_(pointerDown),
          released_(released),
          pressedAt_(pressedAt) {}

    float width() const { return width_; }
    float height() const { return height_; }
    float scale() const;
    UiRect screen() const { return UiRect{0.0f, 0.0f, width_, height_}; }
    // A rectangle of reference size centred on a point given as a fraction of the window, moved
    // by a reference offset.
    UiRect place(Vec2 anchor, Vec2 offset, Vec2 size) const;

    void fill(const UiRect& rect, const Color& color, float rounding = 0.0f);
    void panel(const UiRect& rect, const Color& color);
    void icon(const UiRect& rect, SpriteLook::Icon icon, const Color& color);
    void text(const UiRect& rect, const std::string& text, float referencePixels, const Color& color, int alignment = 1,
              bool bold = false, bool shadow = true);
    // A button; true in the frame the pointer is released over it after being pressed on it.
    bool button(const UiRect& rect, const std::string& caption, const Color& color, bool enabled = true);

private:
    ImDrawList& drawList_;
    const UiPainter& painter_;
    float width_, height_;
    Vec2 pointer_;
    bool down_, released_;
    Vec2 pressedAt_;
};

class WindowOverlay {
public:
    virtual ~WindowOverlay() = default;
    // Shown now (and so in charge of the pointer and Escape).
    virtual bool active() const = 0;
    virtual void draw(OverlayCanvas& canvas) = 0;
    // Escape while active.
    virtual void back() {}
    // Enter (a gamepad's A) while active: what its confirming button does.
    virtual void confirm() {}

protected:
    WindowOverlay() = default;
    WindowOverlay(const WindowOverlay&) = default;
    WindowOverlay& operator=(const WindowOverlay&) = default;
};

}  // namespace engine
