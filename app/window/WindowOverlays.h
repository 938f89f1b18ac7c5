#pragma once
// The desktop stand-ins the window shows for the device's services: the rewarded video, full
// screen with its countdown and a close button (and the reward once the countdown has run out),
// and the confirmation dialog of a purchase. The script's `ad finish|close` and
// `store approve|decline` answer the same dialogs.

#include <memory>
#include <string>

#include "engine/window/WindowOverlay.h"

namespace engine {
class Engine;
}

namespace app {

std::unique_ptr<engine::WindowOverlay> advertOverlay(engine::Engine& engine);
std::unique_ptr<engine::WindowOverlay> purchaseOverlay(engine::Engine& engine);

// "200 Coins for $1.99" for a product of the store's catalogue; the identifier otherwise.
std::string describeProduct(const std::string& productId);

}  // namespace app
