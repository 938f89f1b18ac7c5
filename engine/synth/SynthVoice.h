#pragma once
// One note of a patch as it sounds, sample by sample, until its release has faded out. Pitch,
// sweep and wobble are worked out every few samples, the oscillators and filter every sample.

#include <cstdint>

#include "engine/synth/Patch.h"

namespace engine {

class SynthVoice {
public:
    // heldSeconds: how long the note is held before its release begins.
    SynthVoice(const Patch& patch, float hz, float volume, float heldSeconds, float sampleRate, std::uint32_t seed);

    float next();
    bool finished() const { return envelope_.finished(); }

private:
    void updateControls();

    const Patch* patch_;
    float hz_, volume_, sampleRate_;
    long long heldSamples_;
    long long age_ = 0;
    Oscillator first_, second_, noise_;
    Filter filter_;
    Envelope envelope_;
    float pitch_ = 0.0f, cutoff_ = 0.0f, tremolo_ = 1.0f;
};

}  // namespace engine
