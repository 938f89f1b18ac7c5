#pragma once
// Named messages sent to scene objects: every component of the object that handles the name is
// called, with an optional argument.

#include <functional>
#include <string>
#include <variant>

namespace engine {

class GameObject;

using MessageArg = std::variant<std::monostate, int, float, std::string, GameObject*>;
using MessageHandler = std::function<void(const MessageArg&)>;

}  // namespace engine
