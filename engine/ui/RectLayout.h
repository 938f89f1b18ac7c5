#pragma once
// Where a UI element sits on screen, relative to its parent's rectangle: the corners of an anchor
// rectangle given as fractions of the parent (0,0 top-left, 1,1 bottom-right), each moved by a
// pixel offset, and the whole moved by the object's local position (x to the right, y up, in
// pixels), so that code placing an element by its position moves it within its layout. Objects
// without a layout take their parent's rectangle; the root's parent is the screen.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Template.h"

namespace engine {

class GameObject;

struct ScreenRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

class RectLayout : public Component {
public:
    // Fills the parent.
    RectLayout() = default;
    RectLayout(Vec2 anchorMinimum, Vec2 anchorMaximum, Vec2 offsetMinimum = Vec2(0.0f), Vec2 offsetMaximum = Vec2(0.0f))
        : anchorMin(anchorMinimum), anchorMax(anchorMaximum), offsetMin(offsetMinimum), offsetMax(offsetMaximum) {}

    Vec2 anchorMin{0.0f, 0.0f};
    Vec2 anchorMax{1.0f, 1.0f};
    Vec2 offsetMin{0.0f, 0.0f};
    Vec2 offsetMax{0.0f, 0.0f};

    // A fixed pixel size centred on a point: the anchor (fractions of the parent) moved by an offset.
    void place(Vec2 anchor, Vec2 offsetPixels, Vec2 sizePixels);

    ScreenRect resolve(const ScreenRect& parent) const;
    // The object's rectangle on a screen of that rectangle, through all its parents' layouts.
    static ScreenRect screenRect(const GameObject& object, const ScreenRect& screen);
    // The object lives on a UI canvas: it or one of its parents has a layout.
    static bool isLaidOut(const GameObject& object);
    // An instance of the template at the element's world position (no rotation) and over its
    // rectangle: beside it under the same parent with the same layout, so that an effect placed
    // on a button stays where the button is when the button is hidden.
    static GameObject* instantiateOver(const Template& recipe, GameObject& element);
};

}  // namespace engine
