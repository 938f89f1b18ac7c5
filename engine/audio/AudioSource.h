#pragma once
// A sound source on a scene object: plays its clip, or any clip once, at the object's position.
// Sources that are inactive or disabled do not play. Sound runs in real time, whatever the time
// scale.

#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    AudioSource() = default;
    explicit AudioSource(std::shared_ptr<const AudioClip> sound, float sourceVolume = 1.0f)
        : clip(std::move(sound)), volume(sourceVolume) {}

    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;
    // Play `clip` each time the source becomes active and enabled (pooled sound objects do).
    bool playOnAwake = false;

    void play();
    void playOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);
    void playOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale = 1.0f);
    void stop();
    // A sound started by this source is still sounding (a clip without samples counts for the
    // frame it started in).
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    bool start(const AudioClip& sound, float volumeScale);

    std::int64_t startFrame_ = -1;
    double endTime_ = 0.0;  // on the unscaled clock
};

}  // namespace engine
