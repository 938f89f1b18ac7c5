#pragma once
// The builder of every screen's UI on a 1280 x 720 canvas: objects placed by RectLayout (an anchor
// as fractions of the parent, an offset and a size in pixels), views, labels, images, buttons
// naming the controller operation they call, and pop-up panels over a darkening backdrop. Each
// piece takes a small settings struct whose fields have working defaults, so that a call names
// only what differs from them:
//
//     ui.label("text_Loading", view, {.text = "Loading...", .size = {600.0f, 80.0f}, .fontSize = 56.0f});

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"

namespace engine {
class Engine;
class GameObject;
class UIButton;
class UIImage;
class UILabel;
class UIView;
}  // namespace engine

namespace content {

// Anchors, as fractions of the parent's rectangle.
inline constexpr engine::Vec2 kCentre{0.5f, 0.5f};
inline constexpr engine::Vec2 kTop{0.5f, 0.0f};
inline constexpr engine::Vec2 kBottom{0.5f, 1.0f};
inline constexpr engine::Vec2 kTopLeft{0.0f, 0.0f};
inline constexpr engine::Vec2 kTopRight{1.0f, 0.0f};
inline constexpr engine::Vec2 kLeft{0.0f, 0.5f};
inline constexpr engine::Vec2 kRight{1.0f, 0.5f};
inline constexpr engine::Vec2 kBottomRight{1.0f, 1.0f};

inline const engine::Color kPanelColor = engine::rgba(0.16f, 0.20f, 0.30f, 0.95f);
inline const engine::Color kButtonColor = engine::rgba(0.95f, 0.75f, 0.20f);
inline const engine::Color kBackdropColor = engine::rgba(0.0f, 0.0f, 0.0f, 0.7f);

// A fixed pixel size centred on the anchor of the parent, moved by the offset.
struct PlaceDef {
    engine::Vec2 anchor = kCentre;
    engine::Vec2 offset{0.0f, 0.0f};
    engine::Vec2 size{100.0f, 100.0f};
};

struct LabelDef {
    std::string text{};
    engine::Vec2 anchor = kCentre;
    engine::Vec2 offset{0.0f, 0.0f};
    engine::Vec2 size{560.0f, 60.0f};
    float fontSize = 28.0f;
    bool richText = false;
};

struct ImageDef {
    std::string sprite{};  // empty: a plain rectangle of the colour
    engine::Color color = engine::kWhite;
    engine::Vec2 anchor = kCentre;
    engine::Vec2 offset{0.0f, 0.0f};
    engine::Vec2 size{100.0f, 100.0f};
};

// A button naming a controller operation with a fixed argument; the controller binds it when
// the scene starts.
struct ButtonDef {
    std::string operation{};
    std::string argument{};
    std::string caption{};
    engine::Vec2 anchor = kCentre;
    engine::Vec2 offset{0.0f, 0.0f};
    engine::Vec2 size{220.0f, 64.0f};
};

// A band across the parent's whole width (a top or bottom bar): a fixed height centred `offset`
// pixels below the parent's top edge (anchorY 0) or, with a negative offset, above its bottom
// edge (anchorY 1), so that its ends stay on the window's edges whatever the window's shape.
struct BandDef {
    float anchorY = 0.0f;
    float offset = 40.0f;
    float height = 80.0f;
};

// A darkening full-screen backdrop (unless left out) and a panel centred on it, with an optional title along the
// panel's top edge.
struct PopupDef {
    std::string title{};  // none when empty
    bool withBackdrop = true;
    std::string backdrop{};  // the backdrop's name; empty: "<panel>_Backdrop"
    engine::Vec2 size{640.0f, 420.0f};
    engine::Color color = kPanelColor;
    float titleTop = 44.0f;    // the title's centre below the panel's top edge
    float titleInset = 30.0f;  // on each side
    float titleHeight = 56.0f;
    float titleFontSize = 36.0f;
};

struct Popup {
    engine::GameObject* panel = nullptr;
    engine::Ref<engine::UIImage> backdrop;  // empty without one
};

class ScreenBuilder {
public:
    static constexpr float kScreenWidth = 1280.0f;
    static constexpr float kScreenHeight = 720.0f;

    explicit ScreenBuilder(engine::Engine& engine) : engine_(engine) {}
    engine::Engine& engine() { return engine_; }

    engine::GameObject* object(const std::string& name, engine::GameObject* parent, const PlaceDef& def);
    engine::GameObject* band(const std::string& name, engine::GameObject* parent, const BandDef& def);
    // An object filling its parent.
    engine::GameObject* filling(const std::string& name, engine::GameObject* parent);
    // The root every screen's views are built under.
    engine::GameObject* canvas() { return filling("UI Root", nullptr); }
    // A view filling its parent, hidden unless `shown`.
    engine::Ref<engine::UIView> view(const std::string& name, engine::GameObject* parent, bool shown = false);
    engine::Ref<engine::UILabel> label(const std::string& name, engine::GameObject* parent, const LabelDef& def);
    engine::Ref<engine::UIImage> image(const std::string& name, engine::GameObject* parent, const ImageDef& def);
    // A darkening image filling its parent.
    engine::Ref<engine::UIImage> backdrop(const std::string& name, engine::GameObject* parent);
    engine::Ref<engine::UIButton> button(const std::string& name, engine::GameObject* parent, const ButtonDef& def);
    // With a backdrop the pop-up's view is modal: opened over another pop-up it hides it.
    Popup popup(engine::GameObject* view, const std::string& panelName, const PopupDef& def);

private:
    engine::Engine& engine_;
};

}  // namespace content
