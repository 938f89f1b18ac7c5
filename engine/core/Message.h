#pragma once
// Named messages sent to scene objects: every component of the object that handles the name is
// called, with an optional argument.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class GameObject;

using MessageArg = std::variant<std::monostate, int, float, std::string, GameObject*>;
using MessageHandler = std::function<void(const MessageArg&)>;

// A message name by number: every name handled or sent gets its number on first use, so a message
// finds its handlers by comparing numbers instead of texts. The numbers stay for the whole run.
class MessageId {
public:
    MessageId() = default;  // no name: nothing handles it
    // The name's number (given now if the name is new).
    static MessageId of(std::string_view name);
    // The name's number if any handler or sender has used the name, else none.
    static MessageId find(std::string_view name);

    explicit operator bool() const { return value_ != 0; }
    friend bool operator==(MessageId, MessageId) = default;

private:
    explicit MessageId(std::uint32_t value) : value_(value) {}
    std::uint32_t value_ = 0;
};

}  // namespace engine
