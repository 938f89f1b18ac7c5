#pragma once
// What a key or a gamepad button asks: focus moves between the screen's buttons, a press of the
// focused one, back (as Escape), and the battle's speed (the window's).

namespace engine {

enum class PlayerAction { Up, Down, Left, Right, Next, Previous, Press, Back, Slower, Faster };

}  // namespace engine
