#pragma once
// What Escape does on a screen of views: press the top-most shown button that closes something
// (named ...Back / ...Close, or bound to a hide..., close... or back... operation); failing that,
// the one button home or out (named ...Home / ...Exit), when there is exactly one.

#include <vector>

namespace engine {

class UIButton;

// buttons: the shown, clickable buttons, bottom-most first. Null when Escape has nothing to do.
UIButton* backButton(const std::vector<UIButton*>& buttons);

}  // namespace engine
