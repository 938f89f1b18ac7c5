#pragma once
// The audio system: every play goes into a bounded log of recent plays (for tests and the
// headless driver) and on to the output backend, when one is set.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"

namespace engine {

class Engine;

struct AudioPlayRecord {
    std::int64_t frame = 0;  // the engine's frame count when the sound started
    std::string clipName;
    std::string sourceName;  // name of the playing object
    Vec3 position{0.0f};
    float volume = 1.0f;
};

class Audio {
public:
    static constexpr std::size_t kDefaultLogCapacity = 256;

    explicit Audio(Engine& engine);
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    void play(const AudioClip& clip, float volume, const Vec3& position, const std::string& sourceName);

    // Oldest first; the oldest entries give way once the capacity is reached.
    const std::deque<AudioPlayRecord>& recentPlays() const { return log_; }
    void clearLog() { log_.clear(); }
    std::size_t logCapacity() const { return capacity_; }
    void setLogCapacity(std::size_t capacity);
    // Every play since the start, whether still in the log or not.
    std::uint64_t totalPlays() const { return totalPlays_; }

    void setBackend(std::shared_ptr<AudioBackend> backend) { backend_ = std::move(backend); }
    AudioBackend* backend() const { return backend_.get(); }

private:
    Engine& engine_;
    std::deque<AudioPlayRecord> log_;
    std::size_t capacity_ = kDefaultLogCapacity;
    std::uint64_t totalPlays_ = 0;
    std::shared_ptr<AudioBackend> backend_;
};

}  // namespace engine
