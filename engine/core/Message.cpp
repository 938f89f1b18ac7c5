/*
 * Gives each message name a number in one mutex-guarded table shared by the whole process; of()
 * adds a missing name, while find() leaves the table alone and returns the empty id.
 */
#include "engine/core/Message.h"

#include <mutex>
#include <unordered_map>

namespace engine {

namespace {

// Together with std::equal_to<>, is_transparent lets find() take a string_view without building a
// std::string.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

struct MessageNames {
    std::mutex mutex;
    std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>> numbers;
};

MessageNames& messageNames() {
    static MessageNames names;
    return names;
}

}  // namespace

MessageId MessageId::of(std::string_view name) {
    MessageNames& names = messageNames();
    const std::lock_guard lock(names.mutex);
    const auto it = names.numbers.find(name);
    if (it != names.numbers.end()) return MessageId(it->second);
    // The first name gets 0 + 1 = 1, since 0 means no name; nothing is erased, so no number
    // repeats.
    const auto number = static_cast<std::uint32_t>(names.numbers.size() + 1);
    names.numbers.emplace(std::string(name), number);
    return MessageId(number);
}

MessageId MessageId::find(std::string_view name) {
    MessageNames& names = messageNames();
    const std::lock_guard lock(names.mutex);
    const auto it = names.numbers.find(name);
    return it == names.numbers.end() ? MessageId() : MessageId(it->second);
}

}  // namespace engine
