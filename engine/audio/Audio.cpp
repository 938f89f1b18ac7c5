/*
 * Counts each play, logs it up to the capacity and forwards it to the backend.
 */
#include "engine/audio/Audio.h"

#include "engine/core/Engine.h"

namespace engine {

Audio::Audio(Engine& engine) : engine_(engine) {}

void Audio::play(const AudioClip& clip, float volume, const Vec3& position, const std::string& sourceName) {
    ++totalPlays_;
    // With a capacity of 0, the loop's size test would hold forever and pop an empty deque.
    if (capacity_ > 0) {
        while (log_.size() >= capacity_) log_.pop_front();
        log_.push_back({engine_.time().frameCount(), clip.name, sourceName, position, volume});
    }
    if (backend_) backend_->play(clip, volume, position);
}

void Audio::setLogCapacity(std::size_t capacity) {
    capacity_ = capacity;
    while (log_.size() > capacity_) log_.pop_front();
}

}  // namespace engine
