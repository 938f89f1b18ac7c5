#pragma once
// Mixes the sounds that are playing into the output buffer: each voice is a clip's samples
// resampled to the output rate, at a volume and a stereo pan. Voices are started from the main
// loop and mixed on the audio thread; a lock keeps the two apart. The oldest voice gives way when
// too many play at once.

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class AudioMixer {
public:
    static constexpr std::size_t kMaxVoices = 32;

    explicit AudioMixer(int outputRate) : outputRate_(outputRate) {}

    // pan: -1 left to 1 right. Clips without samples are ignored.
    void start(std::shared_ptr<const std::vector<float>> samples, int sampleRate, float volume, float pan);
    // Fills frames of interleaved stereo floats, replacing what is there.
    void mix(float* out, std::size_t frames);
    std::size_t playing() const;
    void setMasterVolume(float volume) { master_ = volume; }
    // Before the output starts.
    void setOutputRate(int rate) { outputRate_ = rate > 0 ? rate : outputRate_; }

private:
    struct Voice {
        std::shared_ptr<const std::vector<float>> samples;
        double position = 0.0;
        double step = 1.0;
        float left = 1.0f, right = 1.0f;
    };
    int outputRate_;
    float master_ = 0.8f;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
};

}  // namespace engine
