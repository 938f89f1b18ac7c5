/*
 * Builds UI objects in layers: object() and filling() create a named object with a layout, and the
 * other methods add a view, image, label or button on top of one of them. Methods whose result a
 * controller may change later return a Ref to the component, while image() returns nothing. The
 * builder keeps no state besides the engine reference, so the engine must outlive it.
 */
#include "content/FrontendUi.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIView.h"

namespace content {

using engine::GameObject;
using engine::Vec2;

GameObject* FrontendUi::object(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 offset, Vec2 size) {
    GameObject* made = engine_.createObject(name, parent);
    made->addComponent<engine::RectLayout>()->place(anchor, offset, size);
    return made;
}

// The layout is added but never placed; its defaults are what make the object cover its parent.
GameObject* FrontendUi::filling(const std::string& name, GameObject* parent) {
    GameObject* made = engine_.createObject(name, parent);
    made->addComponent<engine::RectLayout>();
    return made;
}

// The active flag is set on the whole object after the component is attached, so a hidden view
// still yields a usable reference for showing it later.
engine::Ref<engine::UIView> FrontendUi::view(const std::string& name, GameObject* parent, bool shown) {
    GameObject* made = filling(name, parent);
    auto* component = made->addComponent<engine::UIView>();
    made->setActive(shown);
    return engine::Ref<engine::UIView>(component);
}

// The backdrop and the panel are siblings under the view, the backdrop made first. Content belongs
// under the returned panel, so that its offsets count from the panel and not from the screen.
GameObject* FrontendUi::panel(const std::string& name, GameObject* view, Vec2 size) {
    filling(name + "_Backdrop", view)->addComponent<engine::UIImage>()->color = engine::Color(0.0f, 0.0f, 0.0f, 0.7f);
    GameObject* made = object(name, view, Vec2(0.5f), Vec2(0.0f), size);
    made->addComponent<engine::UIImage>("panel")->color = engine::Color(0.16f, 0.20f, 0.30f, 0.95f);
    return made;
}

engine::Ref<engine::UILabel> FrontendUi::label(const std::string& name, GameObject* parent, const std::string& text,
                                               Vec2 anchor, Vec2 offset, Vec2 size, float fontSize) {
    auto* component = object(name, parent, anchor, offset, size)->addComponent<engine::UILabel>(text);
    component->fontSize = fontSize;
    return engine::Ref<engine::UILabel>(component);
}

void FrontendUi::image(const std::string& name, GameObject* parent, const std::string& sprite, engine::Color color,
                       Vec2 anchor, Vec2 offset, Vec2 size) {
    object(name, parent, anchor, offset, size)->addComponent<engine::UIImage>(sprite)->color = color;
}

engine::Ref<engine::UIButton> FrontendUi::button(const std::string& name, GameObject* parent,
                                                 const std::string& operation, const std::string& caption, Vec2 anchor,
                                                 Vec2 offset, Vec2 size) {
    // Image and button share one object, hence one rectangle for the picture and the control.
    GameObject* made = object(name, parent, anchor, offset, size);
    made->addComponent<engine::UIImage>("button")->color = engine::Color(0.95f, 0.75f, 0.20f, 1.0f);
    auto* component = made->addComponent<engine::UIButton>(operation);
    component->caption = caption;
    return engine::Ref<engine::UIButton>(component);
}

}  // namespace content
