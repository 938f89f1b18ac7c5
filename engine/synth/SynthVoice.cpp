#include "engine/synth/SynthVoice.h"

#include <cmath>

namespace engine {

namespace {

constexpr int kControlEvery = 16;
constexpr float kTwoPi = 6.28318530718f;

// From `from` times the target to the target, most of the way in `seconds`.
float glide(float from, float seconds, float t) {
    if (from == 1.0f || seconds <= 0.0f) return 1.0f;
    return 1.0f + (from - 1.0f) * std::exp(-4.6f * t / seconds);
}

}  // namespace

float noteHz(float midiNote) { return 440.0f * std::pow(2.0f, (midiNote - 69.0f) / 12.0f); }

SynthVoice::SynthVoice(const Patch& patch, float hz, float volume, float heldSeconds, float sampleRate,
                       std::uint32_t seed)
    : patch_(&patch),
      hz_(hz),
      volume_(volume * patch.level),
      sampleRate_(sampleRate),
      heldSamples_(static_cast<long long>(heldSeconds * sampleRate)),
      first_(patch.wave, patch.pulseWidth, seed),
      second_(patch.second, patch.pulseWidth, seed * 747796405u + 1u),
      noise_(Wave::Noise, 0.5f, seed * 2891336453u + 7u),
      filter_(patch.filter),
      envelope_(patch.amp, sampleRate) {
    // Detuned second oscillators start apart so that two voices do not cancel at the onset.
    second_.reset(0.25);
    updateControls();
}

void SynthVoice::updateControls() {
    const Patch& p = *patch_;
    const float t = static_cast<float>(age_) / sampleRate_;
    float pitch = hz_ * glide(p.pitchFrom, p.pitchGlide, t);
    if (p.vibratoHz > 0.0f) pitch *= 1.0f + p.vibratoDepth * std::sin(kTwoPi * p.vibratoHz * t);
    pitch_ = pitch;
    const float base = p.cutoffFollowsPitch ? p.cutoff * hz_ : p.cutoff;
    cutoff_ = base * glide(p.cutoffFrom, p.cutoffGlide, t);
    tremolo_ = p.tremoloHz > 0.0f ? 1.0f - p.tremoloDepth * (0.5f + 0.5f * std::sin(kTwoPi * p.tremoloHz * t)) : 1.0f;
}

float SynthVoice::next() {
    const Patch& p = *patch_;
    if (age_ % kControlEvery == 0) updateControls();
    if (age_ == heldSamples_) envelope_.release();
    ++age_;
    float value = first_.next(pitch_, sampleRate_);
    if (p.secondLevel > 0.0f) value += p.secondLevel * second_.next(pitch_ * p.secondRatio, sampleRate_);
    if (p.noise > 0.0f) value = value * (1.0f - p.noise) + p.noise * noise_.next(0.0f, sampleRate_);
    // Saturation first, then the filter: the filter takes off the harshness the drive adds.
    if (p.drive > 0.0f) value = std::tanh(value * (1.0f + p.drive)) / std::tanh(1.0f + p.drive);
    if (p.filtered) value = filter_.process(value, cutoff_, p.resonance, sampleRate_);
    return value * envelope_.next() * tremolo_ * volume_;
}

}  // namespace engine
