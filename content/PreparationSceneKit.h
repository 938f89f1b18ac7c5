#pragma once
// Layout pieces the three preparation scenes share (stage selection, training, sandbox set-up),
// on a 1280 x 720 screen: the top bar with the balances and the
// shop, video and back buttons, the shop with its coin and gem pages, the exchange and video
// panels, the loading notice, and the departure and star-burst effects. Every object is named by
// the controller field it fills.

#include <memory>
#include <string>

#include "content/ScreenBuilder.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Template.h"

namespace com::FarrowTK {
class PreparationScreen;
class StoreManagerBase;
}  // namespace com::FarrowTK

namespace content {

// The screen's camera ("Main Camera").
engine::GameObject* buildPreparationCamera(engine::Engine& engine);

// The top bar (viewTopElements): coin and gem lines, the shop buttons, the video button and the
// back button; the scene sound source, scene loader and purchase sound on the controller's object.
void buildTopBar(ScreenBuilder& ui, engine::GameObject* canvas, com::FarrowTK::PreparationScreen& screen);

// The shop (viewShop) with both tabs and pages, the exchange panels, the video panels and the
// loading notice, above everything else of the screen.
void buildPanels(ScreenBuilder& ui, engine::GameObject* canvas, com::FarrowTK::PreparationScreen& screen);

// The store manager's result views with their close buttons, and its view of the shop.
void buildPreparationStoreViews(ScreenBuilder& ui, engine::GameObject* canvas, com::FarrowTK::StoreManagerBase& store,
                                com::FarrowTK::PreparationScreen& screen);

// One row of an army view: the kind's picture and name, its unit price, the give-back button,
// the number chosen and the buy button ("text_UnitPrice_<kind>", "btnMinus_<kind>" bound to
// minusUnit_<kind>, "text_Count_<kind>", "btnAdd_<kind>" bound to addUnit_<kind>).
struct ArmyRow {
    engine::GameObject* row = nullptr;
    engine::Ref<engine::UILabel> price;
    engine::Ref<engine::UILabel> count;
};
ArmyRow buildArmyRow(ScreenBuilder& ui, engine::GameObject* parent, const std::string& rowName, const std::string& kind,
                     const std::string& caption, engine::Vec2 anchor, engine::Vec2 offset);

// The departure sound and the sound of a bought level.
std::shared_ptr<const engine::AudioClip> warpSound();
std::shared_ptr<const engine::AudioClip> upgradeStatSound();

// The departure effect: a burst of light that plays once where it is created.
engine::Template warpEffectTemplate();
// The star burst over an upgrade button.
engine::Template starBurst2DTemplate();

}  // namespace content
