#include "engine/ui/UIButton.h"

#include "engine/core/Contract.h"

namespace engine {

bool UIButton::click() {
    if (!canClick()) return false;
    // A clickable button that names an operation its screen does not have is a layout fault.
    SL_ASSERT((onClick || operation.empty()) && "a button bound to an operation that does not exist");
    if (!onClick) return false;
    // The handler may destroy or rebind this button; keep it alive for the call.
    const std::function<void()> handler = onClick;
    handler();
    return true;
}

}  // namespace engine
