#include "engine/ui/UIButton.h"

namespace engine {

bool UIButton::click() {
    if (!canClick() || !onClick) return false;
    // The handler may destroy or rebind this button; keep it alive for the call.
    const std::function<void()> handler = onClick;
    handler();
    return true;
}

}  // namespace engine
