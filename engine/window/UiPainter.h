#pragma once
// Draws the view kit of the current screen with Dear ImGui: every shown view, image, label and
// button of the engine, in hierarchy order, at its layout rectangle; and turns the pointer into
// hover, press and click on the buttons that were drawn. Images and buttons cover what is under
// them, so a modal panel's backdrop keeps the screen beneath from being clicked; of the modal
// views shown at once only the top-most is drawn. Effects playing on UI objects (a star burst on
// a button) are drawn at their element after all the views. A button lights up under the
// pointer only once the pointer has moved: the position a window is given when it opens under a
// resting pointer is no hover.
// The button that has the keyboard's or gamepad's focus is ringed.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/UIButton.h"
#include "engine/window/UiLayout.h"
#include "engine/window/UiLooks.h"

struct ImDrawList;

namespace engine {

class Engine;
class FigurePictures;
class GameObject;
class ImGuiLayer;
class UIButton;
class UIImage;
class UILabel;
class UIView;
class ParticleSystem;

class UiPainter {
public:
    UiPainter(const UiLooks& looks, const ImGuiLayer& fonts) : looks_(looks), fonts_(fonts) {}

    // Where the sprites' figure pictures come from; without it their icons are drawn.
    void setPictures(FigurePictures* pictures) { pictures_ = pictures; }

    // Lays out and draws the engine's shown elements into the draw list.
    void paint(Engine& engine, float windowWidth, float windowHeight, ImDrawList& drawList);

    // The pointer, in window points. pointerUp() clicks the button that was pressed, when the
    // pointer is released over it; true when a button was clicked.
    void pointerMove(Vec2 at);
    void pointerDown(Vec2 at);
    bool pointerUp(Vec2 at);
    void pointerCancel() { pressed_.reset(); }

    // The clickable button under the point in what was last drawn; null when none or covered.
    UIButton* buttonAt(Vec2 at) const;
    UIButton* hovered() const { return pointerMoved_ ? buttonAt(pointer_) : nullptr; }
    UIButton* pressed() const { return pressed_.get(); }
    // A drawn element's rectangle (for tests and scripts); false when it was not drawn.
    bool drawnRect(const GameObject& object, UiRect& rect) const;
    const UiLayout& layout() const { return layout_; }
    float scale() const { return layout_.scale(); }

    // Draws a button face with the pointer's hover and press on it (overlays use it too); true
    // when the pointer is over it.
    static void drawButtonFace(ImDrawList& drawList, const UiRect& rect, const Color& color, bool hover, bool down,
                               bool enabled, float scale);
    static void drawIcon(ImDrawList& drawList, const SpriteLook& look, const UiRect& rect, const Color& color,
                         float scale);
    // Text in a rectangle: wrapped, aligned (0 left, 1 centre, 2 right), centred vertically and
    // shrunk to fit; rich text follows its markup.
    void drawText(ImDrawList& drawList, const UiRect& rect, const std::string& text, float pixels, const Color& color,
                  int alignment, bool rich, bool bold, bool shadow) const;

private:
    struct Drawn {
        const GameObject* object = nullptr;
        Ref<UIButton> button;  // the button on the object or one of its parents
        UiRect rect;
        bool covers = false;
    };
    struct Effect {
        const ParticleSystem* system = nullptr;
        UiRect rect;
        float alpha = 1.0f;
    };
    void findTopModal(const GameObject& object);
    // `alpha`: the fade of the images above the object.
    void paintObject(GameObject& object, ImDrawList& drawList, UIButton* enclosing, float alpha);
    void paintEffect(const ParticleSystem& effect, const UiRect& at, float alpha, ImDrawList& drawList) const;
    void paintImage(const UIImage& image, const UiRect& rect, UIButton* button, ImDrawList& drawList);
    void paintLabel(const UILabel& label, const UiRect& rect, ImDrawList& drawList);
    void paintCaption(const UIButton& button, const UiRect& rect, ImDrawList& drawList);
    void drawFocusRing(ImDrawList& drawList, const UiRect& rect) const;

    const UiLooks& looks_;
    const ImGuiLayer& fonts_;
    FigurePictures* pictures_ = nullptr;
    UiLayout layout_;
    std::vector<Drawn> drawn_;
    std::vector<Drawn> drawing_;
    std::vector<Effect> effects_;
    const UIView* topModal_ = nullptr;
    Vec2 pointer_{-1.0f};
    bool pointerKnown_ = false;
    bool pointerMoved_ = false;
    Ref<UIButton> pressed_;
};

}  // namespace engine
