#include "engine/core/Message.h"

#include <mutex>
#include <unordered_map>

namespace engine {

namespace {

struct MessageNames {
    std::mutex mutex;
    std::unordered_map<std::string, std::uint32_t> numbers;
};

MessageNames& messageNames() {
    static MessageNames names;
    return names;
}

}  // namespace

MessageId MessageId::of(const std::string& name) {
    MessageNames& names = messageNames();
    const std::lock_guard lock(names.mutex);
    const auto [it, added] = names.numbers.try_emplace(name, static_cast<std::uint32_t>(names.numbers.size() + 1));
    return MessageId(it->second);
}

MessageId MessageId::find(const std::string& name) {
    MessageNames& names = messageNames();
    const std::lock_guard lock(names.mutex);
    const auto it = names.numbers.find(name);
    return it == names.numbers.end() ? MessageId() : MessageId(it->second);
}

}  // namespace engine
