#pragma once
// Mixes what is heard into the output buffer, on three buses with volumes of their own: effects
// (one-shot clips resampled to the output rate, at a volume and a stereo pan), ambience and music
// (each a stream, or two while one crossfades into the next; one-shots can be sent there too).
// The music bus can be ducked under a moment that must be heard (a countdown, a result), and a
// look-ahead limiter on the master keeps any number of sounds at once below -1 dBFS. Calls come
// from the main loop and mixing runs on the audio thread; a lock keeps the two apart. Every
// change of volume is a short ramp, never a jump.

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioStream.h"
#include "engine/audio/Limiter.h"

namespace engine {

enum class Bus { Effects, Ambience, Music };
inline constexpr std::size_t kBusCount = 3;

class AudioMixer {
public:
    static constexpr std::size_t kMaxVoices = 48;

    explicit AudioMixer(int outputRate);

    // pan: -1 left to 1 right. Clips without samples are ignored. When kMaxVoices play, the
    // oldest fades out quickly to make room.
    void start(std::shared_ptr<const std::vector<float>> samples, int sampleRate, float volume, float pan,
               Bus bus = Bus::Effects);
    // The stream heard on a bus from now on: the one playing there fades out while this one fades
    // in over `fadeSeconds`. Null fades the bus's stream to silence. Setting the stream already
    // heard changes nothing.
    void setStream(Bus bus, std::shared_ptr<AudioStream> stream, float fadeSeconds);
    std::shared_ptr<AudioStream> stream(Bus bus) const;

    // 0 silent to 1 full; values outside are clamped.
    void setBusVolume(Bus bus, float volume);
    float busVolume(Bus bus) const;
    // The player's mute.
    void setMuted(bool muted);
    bool muted() const;
    // Silent while something else holds the screen (a video advert), whatever the player's mute.
    void setSilenced(bool silenced);
    bool silenced() const;
    void setMasterVolume(float volume);
    // The music bus falls to `gain` for `seconds` (easing down and back up); a duck under way
    // is extended, never shortened, and the deeper of the two gains holds.
    void duck(float gain, float seconds);

    // Fills frames of interleaved stereo floats, replacing what is there.
    void mix(float* out, std::size_t frames);
    // One-shots sounding now (not counting those fading out to make room).
    std::size_t playing() const;
    int outputRate() const { return outputRate_; }
    // Before the output starts.
    void setOutputRate(int rate);

private:
    struct Voice {
        std::shared_ptr<const std::vector<float>> samples;
        double position = 0.0;
        double step = 1.0;
        float left = 1.0f, right = 1.0f;
        Bus bus = Bus::Effects;
        int fadeLeft = -1;  // frames of the quick fade-out once it gives way; -1 while it plays on
    };
    struct StreamSlot {
        std::shared_ptr<AudioStream> stream;
        float gain = 0.0f, target = 1.0f, step = 1.0f;
    };
    struct Ramp {
        float value = 1.0f, target = 1.0f;
        float next(float rate) { return value += (target - value) * rate; }
    };
    void mixVoices(std::size_t frames);
    void mixStreams(Bus bus, std::size_t frames);

    int outputRate_;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::array<std::vector<StreamSlot>, kBusCount> streams_;
    std::array<Ramp, kBusCount> busGain_;
    Ramp master_;
    float masterVolume_ = 0.9f;
    bool muted_ = false;
    bool silenced_ = false;
    Ramp duck_;
    float duckGain_ = 1.0f;
    long long duckFramesLeft_ = 0;
    Limiter limiter_;
    std::array<std::vector<float>, kBusCount> busBuffers_;
    std::vector<float> scratch_;
};

}  // namespace engine
