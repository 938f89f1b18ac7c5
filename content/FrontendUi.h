#pragma once
// A small builder of the start-up and title screens' UI on a 1280x720 canvas: objects placed by
// RectLayout (anchor as fractions of the parent, offset and size in pixels), views, labels,
// images, and buttons naming the controller operation they call.

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"

namespace engine {
class Engine;
class GameObject;
class UIButton;
class UILabel;
class UIView;
}  // namespace engine

namespace content {

class FrontendUi {
public:
    static constexpr float kScreenWidth = 1280.0f;
    static constexpr float kScreenHeight = 720.0f;

    explicit FrontendUi(engine::Engine& engine) : engine_(engine) {}

    engine::GameObject* object(const std::string& name, engine::GameObject* parent, engine::Vec2 anchor,
                               engine::Vec2 offset, engine::Vec2 size);
    engine::GameObject* filling(const std::string& name, engine::GameObject* parent);
    // A view filling its parent, hidden unless `shown`.
    engine::Ref<engine::UIView> view(const std::string& name, engine::GameObject* parent, bool shown);
    // A panel of the given size at the centre of a darkening view.
    engine::GameObject* panel(const std::string& name, engine::GameObject* view, engine::Vec2 size);
    engine::Ref<engine::UILabel> label(const std::string& name, engine::GameObject* parent, const std::string& text,
                                       engine::Vec2 anchor, engine::Vec2 offset, engine::Vec2 size,
                                       float fontSize = 28.0f);
    void image(const std::string& name, engine::GameObject* parent, const std::string& sprite, engine::Color color,
               engine::Vec2 anchor, engine::Vec2 offset, engine::Vec2 size);
    engine::Ref<engine::UIButton> button(const std::string& name, engine::GameObject* parent,
                                         const std::string& operation, const std::string& caption, engine::Vec2 anchor,
                                         engine::Vec2 offset, engine::Vec2 size = engine::Vec2(260.0f, 64.0f));

private:
    engine::Engine& engine_;
};

}  // namespace content
