#pragma once
// Layout pieces the three preparation scenes share (stage selection, training, sandbox set-up),
// on a 1280 x 720 screen: a small builder of UI objects, the top bar with the balances and the
// shop, video and back buttons, the shop with its coin and gem pages, the exchange and video
// panels, the loading notice, and the departure and star-burst effects. Every object is named by
// the controller field it fills.

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/render/Color.h"

namespace engine {
class Engine;
class GameObject;
class UIButton;
class UIImage;
class UILabel;
class UIView;
}  // namespace engine

namespace com::FarrowTK {
class PreparationScreen;
class StoreManagerBase;
}  // namespace com::FarrowTK

namespace content {

class PreparationUi {
public:
    static constexpr float kScreenWidth = 1280.0f;
    static constexpr float kScreenHeight = 720.0f;

    explicit PreparationUi(engine::Engine& engine) : engine_(engine) {}

    // An object of a fixed pixel size centred on an anchor of its parent, moved by an offset.
    engine::GameObject* object(const std::string& name, engine::GameObject* parent, engine::Vec2 anchor,
                               engine::Vec2 offset, engine::Vec2 size);
    // An object filling its parent.
    engine::GameObject* filling(const std::string& name, engine::GameObject* parent);
    engine::Ref<engine::UIView> view(const std::string& name, engine::GameObject* parent, bool shown);
    engine::Ref<engine::UILabel> label(const std::string& name, engine::GameObject* parent, const std::string& text,
                                       engine::Vec2 anchor, engine::Vec2 offset, engine::Vec2 size,
                                       float fontSize = 26.0f);
    engine::Ref<engine::UIImage> image(const std::string& name, engine::GameObject* parent, const std::string& sprite,
                                       engine::Color color, engine::Vec2 anchor, engine::Vec2 offset,
                                       engine::Vec2 size);
    // A button naming a controller operation with a fixed argument; bound when the scene starts.
    engine::Ref<engine::UIButton> button(const std::string& name, engine::GameObject* parent,
                                         const std::string& operation, const std::string& argument,
                                         const std::string& caption, engine::Vec2 anchor, engine::Vec2 offset,
                                         engine::Vec2 size = engine::Vec2(200.0f, 60.0f));
    // A darkened full-screen backdrop and a centred panel with a title; returns the panel.
    engine::GameObject* popup(engine::GameObject* view, const std::string& panelName, const std::string& title,
                              engine::Vec2 size = engine::Vec2(640.0f, 420.0f));

    engine::Engine& engine() { return engine_; }

private:
    engine::Engine& engine_;
};

// The canvas every preparation scene builds its views under.
engine::GameObject* buildCanvas(PreparationUi& ui);

// The top bar (viewTopElements): coin and gem lines, the shop buttons, the video button and the
// back button; the scene sound source, scene loader and purchase sound on the controller's object.
void buildTopBar(PreparationUi& ui, engine::GameObject* canvas, com::FarrowTK::PreparationScreen& screen);

// The shop (viewShop) with both tabs and pages, the exchange panels, the video panels and the
// loading notice, above everything else of the screen.
void buildPanels(PreparationUi& ui, engine::GameObject* canvas, com::FarrowTK::PreparationScreen& screen);

// The store manager's result views (viewSuccess, viewFail, viewNoConnection) with their close
// buttons, and its view of the shop.
void buildStoreResultViews(PreparationUi& ui, engine::GameObject* canvas, com::FarrowTK::StoreManagerBase& store,
                           com::FarrowTK::PreparationScreen& screen);

// One row of an army view: the kind's picture and name, its unit price, the give-back button,
// the number chosen and the buy button ("text_UnitPrice_<kind>", "btnMinus_<kind>" bound to
// minusUnit_<kind>, "text_Count_<kind>", "btnAdd_<kind>" bound to addUnit_<kind>).
struct ArmyRow {
    engine::GameObject* row = nullptr;
    engine::Ref<engine::UILabel> price;
    engine::Ref<engine::UILabel> count;
};
ArmyRow buildArmyRow(PreparationUi& ui, engine::GameObject* parent, const std::string& rowName, const std::string& kind,
                     const std::string& caption, engine::Vec2 anchor, engine::Vec2 offset);

// The departure sound and the sound of a bought level.
std::shared_ptr<const engine::AudioClip> warpSound();
std::shared_ptr<const engine::AudioClip> upgradeStatSound();

// The departure effect: a burst of light that plays once where it is created.
engine::Template warpEffectTemplate();
// The star burst over an upgrade button.
engine::Template starBurst2DTemplate();

inline engine::Color rgba(float r, float g, float b, float a = 1.0f) { return engine::Color{r, g, b, a}; }

}  // namespace content
