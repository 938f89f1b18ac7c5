/*
 * Turns the small settings structs into engine objects, each with a RectLayout and, where needed,
 * a UI component. Labels, images and buttons get a fixed pixel size through object(), while views
 * and backdrops stretch over their parent through filling(); popup() combines both. The builder
 * keeps nothing but the engine reference, so repeating a call makes a second object rather than
 * finding the first.
 */
#include "content/ScreenBuilder.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIView.h"

namespace content {

using engine::GameObject;

// With the anchor at the bottom right of a 1280 x 720 parent, offset {-160, -70} and size {220,
// 76} give a centre of (1120, 650), covering x 1010 to 1230 and y 612 to 688.
GameObject* ScreenBuilder::object(const std::string& name, GameObject* parent, const PlaceDef& def) {
    GameObject* made = engine_.createObject(name, parent);
    made->addComponent<engine::RectLayout>()->place(def.anchor, def.offset, def.size);
    return made;
}

// The anchors span the full width but share one height, so only the width follows the parent. The
// defaults, offset 40 and height 80, cover 0 to 80 pixels below the top edge.
GameObject* ScreenBuilder::band(const std::string& name, GameObject* parent, const BandDef& def) {
    GameObject* made = engine_.createObject(name, parent);
    made->addComponent<engine::RectLayout>(engine::Vec2(0.0f, def.anchorY), engine::Vec2(1.0f, def.anchorY),
                                           engine::Vec2(0.0f, def.offset - 0.5f * def.height),
                                           engine::Vec2(0.0f, def.offset + 0.5f * def.height));
    return made;
}

GameObject* ScreenBuilder::filling(const std::string& name, GameObject* parent) {
    GameObject* made = engine_.createObject(name, parent);
    made->addComponent<engine::RectLayout>();
    return made;
}

engine::Ref<engine::UIView> ScreenBuilder::view(const std::string& name, GameObject* parent, bool shown) {
    GameObject* made = filling(name, parent);
    auto* component = made->addComponent<engine::UIView>();
    made->setActive(shown);
    return engine::Ref<engine::UIView>(component);
}

engine::Ref<engine::UILabel> ScreenBuilder::label(const std::string& name, GameObject* parent, const LabelDef& def) {
    // Anchor, offset and size are passed by position and share one type, so a wrong order would
    // compile and misplace the label.
    GameObject* made = object(name, parent, {def.anchor, def.offset, def.size});
    auto* component = made->addComponent<engine::UILabel>(def.text);
    component->fontSize = def.fontSize;
    component->richText = def.richText;
    return engine::Ref<engine::UILabel>(component);
}

engine::Ref<engine::UIImage> ScreenBuilder::image(const std::string& name, GameObject* parent, const ImageDef& def) {
    GameObject* made = object(name, parent, {def.anchor, def.offset, def.size});
    auto* component = made->addComponent<engine::UIImage>(def.sprite);
    component->color = def.color;
    return engine::Ref<engine::UIImage>(component);
}

engine::Ref<engine::UIImage> ScreenBuilder::backdrop(const std::string& name, GameObject* parent) {
    auto* component = filling(name, parent)->addComponent<engine::UIImage>();
    component->color = kBackdropColor;
    return engine::Ref<engine::UIImage>(component);
}

engine::Ref<engine::UIButton> ScreenBuilder::button(const std::string& name, GameObject* parent, const ButtonDef& def) {
    GameObject* made = object(name, parent, {def.anchor, def.offset, def.size});
    made->addComponent<engine::UIImage>("button")->color = kButtonColor;
    // The operation is only a name here; nothing checks that a controller has it.
    auto* component = made->addComponent<engine::UIButton>(def.operation, def.argument);
    component->caption = def.caption;
    return engine::Ref<engine::UIButton>(component);
}

Popup ScreenBuilder::popup(GameObject* view, const std::string& panelName, const PopupDef& def) {
    Popup made;
    if (def.withBackdrop) {
        made.backdrop = backdrop(def.backdrop.empty() ? panelName + "_Backdrop" : def.backdrop, view);
        // Modality is set only along with a backdrop, and is skipped silently if the given object
        // has no UIView.
        if (auto* modal = view->getComponent<engine::UIView>()) modal->modal = true;
    }
    made.panel = object(panelName, view, {.size = def.size});
    made.panel->addComponent<engine::UIImage>("panel")->color = def.color;
    if (!def.title.empty()) {
        // The title's width is the panel's less both insets: 640 - 2 * 30 = 580 by default.
        label(panelName + "_Title", made.panel,
              {.text = def.title,
               .anchor = kTop,
               .offset = {0.0f, def.titleTop},
               .size = {def.size.x - 2.0f * def.titleInset, def.titleHeight},
               .fontSize = def.titleFontSize});
    }
    return made;
}

}  // namespace content
