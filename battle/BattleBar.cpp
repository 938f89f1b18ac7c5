/*
 * Keeps the battle bar in step with the battle and turns its buttons into changes of speed and
 * pause. The constructor registers the operations by name, Start binds the buttons, and refresh
 * then copies the state of the GameController and the TimeScaleControl into the views on each
 * update. Nothing is cached here, so changes made elsewhere show up at the next refresh.
 */
#include "battle/BattleBar.h"

#include <cmath>
#include <cstdio>

#include "battle/GameController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TimeScaleControl.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIView.h"

namespace com::FarrowTK {

namespace {

void setText(const engine::Ref<engine::UILabel>& label, const std::string& text) {
    if (engine::UILabel* shown = label.get()) shown->text = text;
}

void setShown(const engine::Ref<engine::UIView>& view, bool shown) {
    // Calls setVisible only on a real change, since refresh runs on every update.
    if (engine::UIView* v = view.get(); v && v->isVisible() != shown) v->setVisible(shown);
}

}  // namespace

BattleBar::BattleBar() {
    addOperation("setBattleSpeed", [this](const std::string& factor) { setBattleSpeed(factor); });
    addOperation("showViewPause", [this] { showViewPause(); });
    addOperation("hideViewPause", [this] { hideViewPause(); });
}

std::string BattleBar::battleTimeText(float seconds) {
    // Rounds down and stops at zero: 65.9 seconds become 65 and read "1:05", and a negative time
    // reads "0:00".
    const int whole = std::max(0, static_cast<int>(std::floor(seconds)));
    char text[24];
    std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
    return text;
}

void BattleBar::Start() {
    bindButtons();
    refresh();
}

void BattleBar::Update() {
    if (!engine().drawn()) {
        Component::Update();  // nobody reads the bar: no more updates
        return;
    }
    refresh();
}

void BattleBar::refresh() {
    const GameController* battle = controller.get();
    const bool running = battle && !battle->getGameCompleted();
    setShown(viewBattleBar, running);
    engine::TimeScaleControl& speed = engine().system<engine::TimeScaleControl>();
    // A pause taken back with the key closes the panel too.
    if (!speed.paused()) setShown(viewPause, false);
    if (!battle) return;
    setText(text_SoldiersLeft, std::to_string(battle->noPlayerUnits));
    setText(text_ZombiesLeft, std::to_string(battle->noEnemyUnits));
    setText(text_BattleTime, battleTimeText(battle->gameTime));
    for (std::size_t i = 0; i < kSpeeds.size(); ++i) {
        // Comparing floats exactly works because 1, 2 and 4 have exact float values.
        if (engine::GameObject* focus = speedFocus[i].get()) focus->setActive(speed.speed() == std::stof(kSpeeds[i]));
    }
}

void BattleBar::setBattleSpeed(const std::string& factor) {
    for (const char* offered : kSpeeds) {
        // The text is converted only after it matches an offered speed, so std::stof never sees
        // anything else.
        if (factor == offered) engine().system<engine::TimeScaleControl>().setSpeed(std::stof(factor));
    }
    refresh();
}

void BattleBar::showViewPause() {
    const GameController* battle = controller.get();
    // Without a running battle there is nothing to pause, so neither the clock nor the panel
    // changes.
    if (!battle || battle->getGameCompleted()) return;
    engine().system<engine::TimeScaleControl>().setPaused(true);
    setShown(viewPause, true);
}

void BattleBar::hideViewPause() {
    engine().system<engine::TimeScaleControl>().setPaused(false);
    setShown(viewPause, false);
}

}  // namespace com::FarrowTK
