#pragma once
// The `dump` of `stick-legion play`: one JSON object with what the screen shows and the session.
//
//   scene         the active scene's name
//   pendingScene  the scene requested to replace it at the end of the frame ("" when none)
//   coins, gems   the stored balances (null before the game manager exists)
//   views         names of the visible views, in the order they were made
//   buttons       the visible buttons: name, operation, argument, interactable
//   labels        visible labels, name -> text (the first of each name)
//   session       the game manager's session fields (null before it exists)
//   links         the external links opened so far
//   figures       in a window only: each figure drawn, {kind, side, living, inFrame, height}
//                 with its height on the picture in pixels

#include <string>

namespace engine {
class Engine;
}

namespace app {

// figures: the window's figures array as JSON, or empty when headless.
std::string playDumpJson(engine::Engine& engine, const std::string& figures = {});

}  // namespace app
