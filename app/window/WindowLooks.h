#pragma once
// How the game's scenes look in the window: the stick-figure shape of every unit kind, the
// motion of every clip, the looks of bullets, bars and effects, and the icons of the screens'
// sprites.

#include "engine/window/Looks.h"
#include "engine/window/UiLooks.h"

namespace app {

engine::Looks gameLooks();
engine::UiLooks gameUiLooks();

// The motion a unit clip's state plays ("Soldier_Walk", "Zombie_Death2", ...).
engine::MotionName motionOfClip(const std::string& stateName);

}  // namespace app
