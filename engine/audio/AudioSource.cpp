/*
 * Plays clips through the engine's Audio system and estimates from their lengths whether the
 * source is still sounding. Every way of playing ends in start(), which records the frame and the
 * end time that isPlaying() compares with the clock.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

bool AudioSource::start(const AudioClip& sound, float volumeScale) {
    if (!isActiveAndEnabled()) return false;
    Engine& eng = engine();
    eng.system<Audio>().play(sound, volume * volumeScale, transform().position(), gameObject().name());
    const double now = eng.time().unscaledTime();
    startFrame_ = eng.time().frameCount();
    // Overlapping sounds keep the latest end: 2 s begun at 10 and 0.5 s begun at 11 still end at
    // 12.
    endTime_ = std::max(endTime_, now + static_cast<double>(sound.length()));
    return true;
}

void AudioSource::play() {
    if (clip) start(*clip, 1.0f);
}

void AudioSource::playOneShot(const AudioClip& oneShot, float volumeScale) { start(oneShot, volumeScale); }

void AudioSource::playOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale) {
    if (oneShot) start(*oneShot, volumeScale);
}

void AudioSource::stop() {
    startFrame_ = -1;
    // Cleared too, since start() would otherwise keep the old end through its max.
    endTime_ = 0.0;
}

bool AudioSource::isPlaying() const {
    if (startFrame_ < 0 || isDestroyed()) return false;
    const Time& time = engine().time();
    return time.frameCount() == startFrame_ || time.unscaledTime() < endTime_;
}

void AudioSource::OnEnable() {
    if (playOnAwake) play();
}

void AudioSource::OnDisable() { stop(); }

}  // namespace engine
