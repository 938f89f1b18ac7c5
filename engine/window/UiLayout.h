#pragma once
// Where the view kit's elements land in the window. Scenes lay their views out on a reference
// screen of 1280 x 720; the window scales that uniformly (by the smaller of its two ratios) and
// stretches the anchors to its own shape. An object's scale (a pop-up growing in, a star) scales
// it and everything under it about its rectangle's centre: what is drawn for an object is drawn
// at its unscaled rectangle and then moved by its warp, so text and pictures shrink, squash and
// grow with their rectangles.

#include <cmath>
#include <unordered_map>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

struct UiRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 centre() const { return {x + 0.5f * width, y + 0.5f * height}; }
};

class UiLayout {
public:
    static constexpr float kReferenceWidth = 1280.0f;
    static constexpr float kReferenceHeight = 720.0f;

    // Starts a frame for a window of that size (points); forgets the last frame's rectangles.
    void begin(float windowWidth, float windowHeight);
    float scale() const { return scale_; }
    float windowWidth() const { return width_; }
    float windowHeight() const { return height_; }

    // The object's rectangle in window points, through its parents' layouts and scales.
    UiRect rectOf(const GameObject& object);
    // The rectangle before any object's scale, where its drawing is made.
    UiRect unscaledRectOf(const GameObject& object);

    // Window points of the unscaled rectangle to where the scales of the object and its parents
    // put them: p' = a * p + b.
    struct Warp {
        Vec2 a{1.0f};
        Vec2 b{0.0f};
        Vec2 apply(Vec2 p) const { return a * p + b; }
        bool isIdentity() const { return a == Vec2(1.0f) && b == Vec2(0.0f); }
        bool isFlat() const { return std::abs(a.x) < 1e-4f || std::abs(a.y) < 1e-4f; }
    };
    Warp warpOf(const GameObject& object);

private:
    // x' = a.x * x + b.x (and the same for y): maps layout space to the window.
    struct Affine {
        Vec2 a{1.0f};
        Vec2 b{0.0f};
        Vec2 apply(Vec2 p) const { return a * p + b; }
    };
    struct Resolved {
        float x, y, width, height;  // the layout rectangle, before scales
        Affine toWindow;            // including the object's own scale
    };
    const Resolved& resolve(const GameObject& object);

    float width_ = kReferenceWidth, height_ = kReferenceHeight, scale_ = 1.0f;
    std::unordered_map<const GameObject*, Resolved> cache_;
};

}  // namespace engine
