#pragma once
// The game's music, composed as patterns on the synthesiser: the menu theme over the title and
// the preparation screens, the battle's loop that rises in three layers as the armies meet, and
// the stings of a won and a lost battle.

#include <memory>
#include <vector>

#include "engine/synth/Sequencer.h"

namespace app::music {

std::shared_ptr<const engine::Piece> menuTheme();
// Layer 0 holds the field (bass, drums, low strings), layer 1 comes in as the first units fight
// (snare, brass), layer 2 once most are fighting (the lead and a fast arpeggio).
std::shared_ptr<const engine::Piece> battleLoop();
std::shared_ptr<const engine::Piece> victorySting();
std::shared_ptr<const engine::Piece> defeatSting();
// All four, for tools and tests.
std::vector<std::shared_ptr<const engine::Piece>> allPieces();

}  // namespace app::music
