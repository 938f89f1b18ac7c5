#pragma once
// The window's sound bank: a synthesised voice for every clip the game names (the countdown's
// "ready" and "start", "victory", "stars", "buy", "warp", "upgradeStat", the melee hits, the
// weapon blow, the shot and the zombies' growls), made once at start-up.

#include <string>
#include <vector>

#include "engine/window/SdlAudioBackend.h"

namespace app {

// The clip names the bank holds.
const std::vector<std::string>& gameSoundNames();
engine::SoundBank gameSoundBank();

}  // namespace app
