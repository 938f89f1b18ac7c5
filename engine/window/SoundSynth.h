#pragma once
// A small synthesiser for the window's sound bank: a sound is a few tones, each a waveform gliding
// between two pitches under an attack-and-decay envelope, with optional vibrato, tremolo and a
// low-pass filter (growls are filtered noise with a wobble). Same tones, same samples.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

struct Tone {
    enum class Wave { Sine, Triangle, Square, Saw, Noise };
    Wave wave = Wave::Sine;
    float start = 0.0f;   // seconds into the sound
    float length = 0.2f;  // seconds
    float fromHz = 440.0f;
    float toHz = 440.0f;
    float volume = 0.5f;
    float attack = 0.005f;  // seconds to full volume
    float decay = 4.0f;     // envelope fall per second after the attack (exponential)
    float vibratoHz = 0.0f;
    float vibratoDepth = 0.0f;  // fraction of the pitch
    float tremoloHz = 0.0f;     // volume wobble
    float lowpass = 1.0f;       // 1 open; towards 0 darker
};

std::shared_ptr<const AudioClip> synthesise(const std::string& name, const std::vector<Tone>& tones,
                                            int sampleRate = 44100);

}  // namespace engine
