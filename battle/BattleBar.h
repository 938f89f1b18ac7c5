#pragma once
// The battle bar over the field: the soldiers and zombies still standing, the battle's time, and
// on-screen buttons for the speed (1x, 2x, 4x) and for a pause whose panel has a Continue
// button, for players without the keys. Speed and pause are the engine's TimeScaleControl, the
// one the window's keys drive, so the speed only multiplies the game's own time scale and the
// keys and the buttons always agree. The bar is shown until the battle is decided.

#include <array>
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/ScreenController.h"

namespace engine {
class GameObject;
class UILabel;
class UIView;
}  // namespace engine

namespace com::FarrowTK {

class GameController;

class BattleBar : public engine::ScreenController {
public:
    // The speeds the bar offers, by the argument of their buttons.
    static constexpr std::array<const char*, 3> kSpeeds = {"1", "2", "4"};

    BattleBar();

    void Start() override;
    void Update() override;

    // "1", "2" or "4"; anything else is ignored.
    void setBattleSpeed(const std::string& factor);
    void showViewPause();
    void hideViewPause();

    // The battle's time as the bar shows it: minutes and seconds ("1:05").
    static std::string battleTimeText(float seconds);

    // Scene references.
    engine::Ref<GameController> controller;
    engine::Ref<engine::UIView> viewBattleBar;
    engine::Ref<engine::UIView> viewPause;
    engine::Ref<engine::UILabel> text_SoldiersLeft;
    engine::Ref<engine::UILabel> text_ZombiesLeft;
    engine::Ref<engine::UILabel> text_BattleTime;
    // The highlight of each speed button, in the order of kSpeeds: shown on the speed running.
    std::array<engine::Ref<engine::GameObject>, 3> speedFocus;

private:
    void refresh();
};

}  // namespace com::FarrowTK
