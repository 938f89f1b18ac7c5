/*
 * Renders a list of tones into one mono buffer of samples and wraps it in a clip. Each tone runs
 * its own oscillator, filter and envelope and is added onto what earlier tones left, so tones may
 * overlap; the sum is limited at the end.
 */
#include "engine/window/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

std::shared_ptr<const AudioClip> synthesise(const std::string& name, const std::vector<Tone>& tones, int sampleRate) {
    constexpr float kTwoPi = 6.28318530718f;
    float total = 0.0f;
    // The sound lasts until the latest tone ends: tones of 0.2 s starting at 0 and 0.3 give 0.5 s,
    // or 22050 samples at 44100.
    for (const Tone& t : tones) total = std::max(total, t.start + t.length);
    const auto count = static_cast<std::size_t>(std::ceil(total * static_cast<float>(sampleRate)));
    auto samples = std::make_shared<std::vector<float>>(count, 0.0f);
    const float rate = static_cast<float>(sampleRate);
    for (const Tone& tone : tones) {
        const auto first = static_cast<std::size_t>(tone.start * rate);
        const auto length = static_cast<std::size_t>(tone.length * rate);
        float phase = 0.0f;
        float filtered = 0.0f;
        // Seeding from the first sample keeps noise repeatable, while tones that start at
        // different times differ.
        std::uint32_t noise = 0x2545F491u ^ static_cast<std::uint32_t>(first * 2654435761u);
        for (std::size_t i = 0; i < length && first + i < count; ++i) {
            const float t = static_cast<float>(i) / rate;
            const float progress = static_cast<float>(i) / static_cast<float>(std::max<std::size_t>(length, 1));
            // The glide is even in pitch, not in hertz: from 220 to 880 it passes 440 halfway. The
            // floor of 1 avoids dividing by zero.
            float hz = tone.fromHz * std::pow(tone.toHz / std::max(tone.fromHz, 1.0f), progress);
            if (tone.vibratoHz > 0.0f) hz *= 1.0f + tone.vibratoDepth * std::sin(kTwoPi * tone.vibratoHz * t);
            // Adding up the phase keeps the wave continuous while the pitch changes; it is held
            // within 0 to 1.
            phase += hz / rate;
            phase -= std::floor(phase);
            float value = 0.0f;
            switch (tone.wave) {
                case Tone::Wave::Sine: value = std::sin(kTwoPi * phase); break;
                case Tone::Wave::Triangle: value = 4.0f * std::abs(phase - 0.5f) - 1.0f; break;
                case Tone::Wave::Square: value = phase < 0.5f ? 0.7f : -0.7f; break;
                case Tone::Wave::Saw: value = 2.0f * phase - 1.0f; break;
                case Tone::Wave::Noise:
                    noise ^= noise << 13;
                    noise ^= noise >> 17;
                    noise ^= noise << 5;
                    value = static_cast<float>(noise) / 2147483648.0f - 1.0f;
                    break;
            }
            // A one-pole low-pass: at 1 the value passes unchanged, and smaller factors follow it
            // more slowly.
            filtered += (value - filtered) * std::clamp(tone.lowpass, 0.01f, 1.0f);
            float envelope = tone.attack > 0.0f ? std::min(1.0f, t / tone.attack) : 1.0f;
            envelope *= std::exp(-tone.decay * std::max(0.0f, t - tone.attack));
            // A short fade at the very end avoids a click.
            const float tail = static_cast<float>(length - i) / (0.004f * rate);
            envelope *= std::min(1.0f, tail);
            // The tremolo swings the volume between 0.3 and 1.0 of the envelope.
            if (tone.tremoloHz > 0.0f) envelope *= 0.65f + 0.35f * std::sin(kTwoPi * tone.tremoloHz * t);
            (*samples)[first + i] += filtered * envelope * tone.volume;
        }
    }
    for (float& s : *samples) s = std::clamp(s, -1.0f, 1.0f);
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->samples = std::move(samples);
    clip->sampleRate = sampleRate;
    return clip;
}

}  // namespace engine
