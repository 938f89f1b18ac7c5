/*
 * Mixes voices and streams into one buffer per bus, then sums the buses through smoothed gains and
 * a limiter. The control calls only set targets, flags and slots under the mutex; mix() takes the
 * same mutex and moves the actual gains towards those targets frame by frame. One-shots end when
 * their samples run out or their fade completes, while streams stay until they have faded to zero.
 * Both are erased in the block where that happens.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kVoiceFadeSeconds = 0.004f;
// This and the two duck times are time constants of an exponential approach: after that long,
// about 63% of the way is covered. At 44100 Hz, 0.02 s moves the gain by about 0.11% of the
// remaining distance per frame.
constexpr float kVolumeRampSeconds = 0.02f;
constexpr float kDuckDownSeconds = 0.08f;
constexpr float kDuckUpSeconds = 0.5f;

// The share of the way a one-pole smoother moves in one frame for a time constant.
float smoothing(float seconds, int rate) { return 1.0f - std::exp(-1.0f / (seconds * static_cast<float>(rate))); }

std::size_t index(Bus bus) { return static_cast<std::size_t>(bus); }

}  // namespace

// The limiter is built from the corrected member, not the argument, which relies on outputRate_
// being declared before limiter_.
AudioMixer::AudioMixer(int outputRate) : outputRate_(outputRate > 0 ? outputRate : 44100), limiter_(outputRate_) {
    // Value and target start equal, so the first block doesn't ramp down from the default of 1.
    master_.value = master_.target = masterVolume_;
}

void AudioMixer::setOutputRate(int rate) {
    if (rate <= 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    outputRate_ = rate;
    // The limiter's window and release derive from the rate, so it is rebuilt, which drops its
    // delayed frames. Steps of voices and fades already set up are not recomputed.
    limiter_ = Limiter(rate);
}

void AudioMixer::start(std::shared_ptr<const std::vector<float>> samples, int sampleRate, float volume, float pan,
                       Bus bus) {
    if (!samples || samples->empty() || sampleRate <= 0 || volume <= 0.0f) return;
    pan = std::clamp(pan, -1.0f, 1.0f);
    Voice voice;
    voice.samples = std::move(samples);
    voice.bus = bus;
    // Source samples advanced per output frame: a 22050 Hz clip on a 44100 Hz output moves 0.5
    // each frame.
    voice.step = static_cast<double>(sampleRate) / static_cast<double>(outputRate_);
    // Equal-power pan.
    const float angle = (pan + 1.0f) * 0.25f * 3.14159265f;
    // The factor of about √2 makes the centre neutral: pan 0 gives cos(45°) × 1.4142 ≈ 1 on both
    // sides, while pan -1 gives 1.4142 left and 0 right.
    voice.left = volume * std::cos(angle) * 1.4142f;
    voice.right = volume * std::sin(angle) * 1.4142f;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto sounding = [](const Voice& v) { return v.fadeLeft < 0; };
    if (static_cast<std::size_t>(std::count_if(voices_.begin(), voices_.end(), sounding)) >= kMaxVoices) {
        // Voices are appended and erased without reordering, so the first one not fading is the
        // oldest. Its fade is at least 1 frame because 0 marks a finished voice; at 44100 Hz it
        // lasts 176.
        auto oldest = std::find_if(voices_.begin(), voices_.end(), sounding);
        oldest->fadeLeft = std::max(1, static_cast<int>(kVoiceFadeSeconds * static_cast<float>(outputRate_)));
    }
    // Voices still fading when yet more arrive are cut: a bound on the work of the audio thread.
    while (voices_.size() >= 2 * kMaxVoices) voices_.erase(voices_.begin());
    voices_.push_back(std::move(voice));
}

void AudioMixer::setStream(Bus bus, std::shared_ptr<AudioStream> stream, float fadeSeconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto& slots = streams_[index(bus)];
    // A target of 0 means the last stream is already on its way out, so setting it again must add
    // a new slot.
    if (!slots.empty() && slots.back().stream == stream && slots.back().target > 0.0f) return;
    // Linear change per frame: 2 s at 44100 Hz gives 1/88200, and a fade of 0 s gives 1, the full
    // change in one frame.
    const float step = 1.0f / std::max(1.0f, fadeSeconds * static_cast<float>(outputRate_));
    for (StreamSlot& slot : slots) {
        slot.target = 0.0f;
        slot.step = step;
    }
    if (stream) slots.push_back({std::move(stream), 0.0f, 1.0f, step});
}

std::shared_ptr<AudioStream> AudioMixer::stream(Bus bus) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto& slots = streams_[index(bus)];
    // A last slot fading to silence no longer counts as the bus's stream.
    if (slots.empty() || slots.back().target <= 0.0f) return nullptr;
    return slots.back().stream;
}

void AudioMixer::setBusVolume(Bus bus, float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    busGain_[index(bus)].target = std::clamp(volume, 0.0f, 1.0f);
}

float AudioMixer::busVolume(Bus bus) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return busGain_[index(bus)].target;
}

void AudioMixer::setMuted(bool muted) {
    std::lock_guard<std::mutex> lock(mutex_);
    muted_ = muted;
    // Mute and silence are separate flags, so lifting one keeps the output quiet while the other
    // holds.
    master_.target = muted_ || silenced_ ? 0.0f : masterVolume_;
}

bool AudioMixer::muted() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return muted_;
}

void AudioMixer::setSilenced(bool silenced) {
    std::lock_guard<std::mutex> lock(mutex_);
    silenced_ = silenced;
    master_.target = muted_ || silenced_ ? 0.0f : masterVolume_;
}

bool AudioMixer::silenced() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return silenced_;
}

void AudioMixer::setMasterVolume(float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
    master_.target = muted_ || silenced_ ? 0.0f : masterVolume_;
}

void AudioMixer::duck(float gain, float seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    gain = std::clamp(gain, 0.0f, 1.0f);
    const auto frames = static_cast<long long>(seconds * static_cast<float>(outputRate_));
    // The stored gain counts only while its countdown runs: 0.3 followed by 0.5 stays at 0.3, but
    // after expiry 0.5 applies.
    duckGain_ = duckFramesLeft_ > 0 ? std::min(duckGain_, gain) : gain;
    duckFramesLeft_ = std::max(duckFramesLeft_, frames);
}

void AudioMixer::mixVoices(std::size_t frames) {
    for (Voice& voice : voices_) {
        std::vector<float>& out = busBuffers_[index(voice.bus)];
        const std::vector<float>& s = *voice.samples;
        // start() rejects empty clips, so the subtraction can't wrap around.
        const double last = static_cast<double>(s.size() - 1);
        const int fadeLength = std::max(1, static_cast<int>(kVoiceFadeSeconds * static_cast<float>(outputRate_)));
        for (std::size_t i = 0; i < frames && voice.position <= last && voice.fadeLeft != 0; ++i) {
            const auto at = static_cast<std::size_t>(voice.position);
            const float frac = static_cast<float>(voice.position - static_cast<double>(at));
            const float next = at + 1 < s.size() ? s[at + 1] : s[at];
            // Linear interpolation: position 10.25 takes three quarters of sample 10 and one
            // quarter of sample 11. The last sample has no successor and stands in for it.
            float value = s[at] + (next - s[at]) * frac;
            if (voice.fadeLeft > 0) value *= static_cast<float>(voice.fadeLeft--) / static_cast<float>(fadeLength);
            out[2 * i] += value * voice.left;
            out[2 * i + 1] += value * voice.right;
            voice.position += voice.step;
        }
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) {
                                     return v.fadeLeft == 0 || v.position > static_cast<double>(v.samples->size() - 1);
                                 }),
                  voices_.end());
}

void AudioMixer::mixStreams(Bus bus, std::size_t frames) {
    auto& slots = streams_[index(bus)];
    std::vector<float>& out = busBuffers_[index(bus)];
    for (StreamSlot& slot : slots) {
        // render() overwrites the scratch buffer, so slots can share it. It runs with the mixer's
        // mutex held and must not call back into the mixer, whose mutex isn't recursive.
        slot.stream->render(scratch_.data(), frames, outputRate_);
        for (std::size_t i = 0; i < frames; ++i) {
            // min and max make the gain land exactly on its target, so it can't oscillate and a
            // fade-out reaches the 0 that the removal below tests for.
            if (slot.gain < slot.target) slot.gain = std::min(slot.target, slot.gain + slot.step);
            if (slot.gain > slot.target) slot.gain = std::max(slot.target, slot.gain - slot.step);
            // Equal-power crossfade: the sum of two fading streams keeps its loudness.
            const float g = std::sin(slot.gain * 1.5707963f);
            out[2 * i] += scratch_[2 * i] * g;
            out[2 * i + 1] += scratch_[2 * i + 1] * g;
        }
    }
    slots.erase(std::remove_if(slots.begin(), slots.end(),
                               [](const StreamSlot& s) { return s.target <= 0.0f && s.gain <= 0.0f; }),
                slots.end());
}

void AudioMixer::mix(float* out, std::size_t frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Voices and streams add to these buffers, so they must start each block at zero.
    for (auto& buffer : busBuffers_) buffer.assign(2 * frames, 0.0f);
    if (scratch_.size() < 2 * frames) scratch_.resize(2 * frames);
    mixVoices(frames);
    mixStreams(Bus::Ambience, frames);
    mixStreams(Bus::Music, frames);
    const float volumeRate = smoothing(kVolumeRampSeconds, outputRate_);
    const float duckDown = smoothing(kDuckDownSeconds, outputRate_);
    const float duckUp = smoothing(kDuckUpSeconds, outputRate_);
    for (std::size_t i = 0; i < frames; ++i) {
        if (duckFramesLeft_ > 0) --duckFramesLeft_;
        duck_.target = duckFramesLeft_ > 0 ? duckGain_ : 1.0f;
        // Falling towards a duck uses the fast constant, recovering the slow one.
        const float ducked = duck_.next(duck_.target < duck_.value ? duckDown : duckUp);
        const float master = master_.next(volumeRate);
        const float effects = busGain_[index(Bus::Effects)].next(volumeRate) * master;
        const float ambience = busGain_[index(Bus::Ambience)].next(volumeRate) * master;
        const float music = busGain_[index(Bus::Music)].next(volumeRate) * master * ducked;
        for (std::size_t c = 0; c < 2; ++c) {
            const std::size_t k = 2 * i + c;
            out[k] = busBuffers_[0][k] * effects + busBuffers_[1][k] * ambience + busBuffers_[2][k] * music;
        }
    }
    // Limiting comes last because the sum of the buses can exceed full scale even when each one
    // stays within it.
    limiter_.process(out, frames);
}

std::size_t AudioMixer::playing() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.fadeLeft < 0; }));
}

}  // namespace engine
