/*
 * Turns the started voices into one stereo buffer. `start()` works out a voice's step and channel
 * gains once, and `mix()` then advances its position from buffer to buffer until the clip runs
 * out. Both change the voice list under the same lock, and each voice shares ownership of its
 * samples, so they live as long as it plays.
 */
#include "engine/window/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioMixer::start(std::shared_ptr<const std::vector<float>> samples, int sampleRate, float volume, float pan) {
    if (!samples || samples->empty() || sampleRate <= 0 || volume <= 0.0f) return;
    pan = std::clamp(pan, -1.0f, 1.0f);
    Voice voice;
    voice.samples = std::move(samples);
    // Clip samples per output frame: a 22050 Hz clip at an output of 44100 Hz advances 0.5 a
    // frame.
    voice.step = static_cast<double>(sampleRate) / static_cast<double>(outputRate_);
    // Equal-power pan.
    const float angle = (pan + 1.0f) * 0.25f * 3.14159265f;
    // The factor, about the square root of 2, makes a centred sound play at its plain volume:
    // cos(45°) * 1.4142 is about 1. Fully left gives 1.4142 and 0.
    voice.left = volume * std::cos(angle) * 1.4142f;
    voice.right = volume * std::sin(angle) * 1.4142f;
    std::lock_guard<std::mutex> lock(mutex_);
    // New voices join at the back and removal keeps the order, so the front one is the oldest.
    if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
    voices_.push_back(std::move(voice));
}

void AudioMixer::mix(float* out, std::size_t frames) {
    std::fill(out, out + frames * 2, 0.0f);
    std::lock_guard<std::mutex> lock(mutex_);
    for (Voice& voice : voices_) {
        const std::vector<float>& s = *voice.samples;
        // `start()` refuses empty clips, so the size is at least 1 and the subtraction can't wrap.
        const double last = static_cast<double>(s.size() - 1);
        for (std::size_t i = 0; i < frames && voice.position <= last; ++i) {
            const auto index = static_cast<std::size_t>(voice.position);
            const float frac = static_cast<float>(voice.position - static_cast<double>(index));
            // The last sample has no successor and is blended with itself.
            const float next = index + 1 < s.size() ? s[index + 1] : s[index];
            const float value = s[index] + (next - s[index]) * frac;
            out[2 * i] += value * voice.left;
            out[2 * i + 1] += value * voice.right;
            voice.position += voice.step;
        }
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) { return v.position > static_cast<double>(v.samples->size() - 1); }),
                  voices_.end());
    // A gentle limiter keeps many sounds at once from clipping hard.
    for (std::size_t i = 0; i < frames * 2; ++i) out[i] = std::tanh(out[i] * master_);
}

std::size_t AudioMixer::playing() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return voices_.size();
}

}  // namespace engine
