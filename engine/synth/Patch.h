#pragma once
// An instrument of the synthesiser, and a note played on it. A patch is one or two band-limited
// oscillators and a share of noise, through a state-variable filter whose cutoff can sweep, under
// an envelope (a drive before the filter saturates it softly); the pitch can fall onto the note (drums, impacts) and
// wobble (vibrato), the level can wobble too (tremolo).

#include "engine/synth/Envelope.h"
#include "engine/synth/Filter.h"
#include "engine/synth/Oscillator.h"

namespace engine {

struct Patch {
    Wave wave = Wave::Sine;
    float pulseWidth = 0.5f;
    // A second oscillator at `secondRatio` times the pitch (a detune, an octave, a sub), mixed at
    // `secondLevel`.
    Wave second = Wave::Sine;
    float secondRatio = 1.0f;
    float secondLevel = 0.0f;
    float noise = 0.0f;  // share of white noise, 0 to 1
    // The pitch starts at `pitchFrom` times the note's and glides onto it in about `pitchGlide` s.
    float pitchFrom = 1.0f;
    float pitchGlide = 0.05f;
    float vibratoHz = 0.0f;
    float vibratoDepth = 0.0f;  // share of the pitch
    bool filtered = false;
    FilterMode filter = FilterMode::LowPass;
    float cutoff = 8000.0f;           // Hz, at the end of the sweep
    float cutoffFrom = 1.0f;          // the sweep starts at this many times `cutoff`
    float cutoffGlide = 0.1f;         // seconds of the sweep
    float resonance = 0.707f;         // the filter's q
    bool cutoffFollowsPitch = false;  // the cutoff is a multiple of the note's pitch instead of Hz
    EnvelopeShape amp;
    float tremoloHz = 0.0f;
    float tremoloDepth = 0.0f;  // 0 to 1
    float drive = 0.0f;         // 0 clean; 1 and more saturate
    float level = 1.0f;
};

struct Note {
    float start = 0.0f;   // seconds (in a clip) or beats (in a pattern)
    float length = 0.1f;  // how long the note is held before its release, same unit
    float hz = 440.0f;
    float volume = 1.0f;
};

// Twelve-tone equal temperament: the pitch of a MIDI note number (69 is A 440 Hz).
float noteHz(float midiNote);

}  // namespace engine
