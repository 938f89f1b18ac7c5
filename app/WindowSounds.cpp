/*
 * Builds a bank of synthesised clips from lists of tones. Small recipe functions fill in Tone
 * values, voices() gathers them into named entries, and gameSoundBank() hands each entry to
 * engine::synthesise and stores the result under its name. gameSoundNames() walks the same table,
 * so the names and the bank's keys agree. Only the name list is kept between calls; the table is
 * rebuilt and the bank synthesised again on each request.
 */
#include "app/WindowSounds.h"

#include "engine/window/SoundSynth.h"

namespace app {

namespace {

using engine::Tone;
using Wave = engine::Tone::Wave;

// Sets the seven fields each tone here needs; attack, lowpass, vibrato and tremolo keep Tone's
// defaults until a caller assigns them on the returned value. Six floats stand in a row, so the
// compiler cannot notice two swapped arguments.
Tone tone(Wave wave, float start, float length, float fromHz, float toHz, float volume, float decay) {
    Tone t;
    t.wave = wave;
    t.start = start;
    t.length = length;
    t.fromHz = fromHz;
    t.toHz = toHz;
    t.volume = volume;
    t.decay = decay;
    return t;
}

// A short bright note with its octave.
void note(std::vector<Tone>& tones, float start, float length, float hz, float volume) {
    // Equal start and end frequencies hold the pitch steady.
    tones.push_back(tone(Wave::Triangle, start, length, hz, hz, volume, 3.0f));
    // The octave is kept faint at 18% of the note's volume, with twice its decay figure: a note at
    // 0.5 gets an octave at 0.09.
    tones.push_back(tone(Wave::Square, start, length, hz * 2.0f, hz * 2.0f, volume * 0.18f, 6.0f));
}

// The body slides down to 45% of its starting pitch, so low = 140 ends at 63 Hz. The second
// parameter reaches only the noise layer, as its lowpass.
std::vector<Tone> punch(float low, float bite) {
    Tone body = tone(Wave::Sine, 0.0f, 0.16f, low, low * 0.45f, 0.7f, 18.0f);
    Tone slap = tone(Wave::Noise, 0.0f, 0.09f, 0.0f, 0.0f, 0.5f, 40.0f);
    slap.lowpass = bite;
    return {body, slap};
}

// Three layers of equal length scale from one pitch: hz = 95 gives a saw from 95 to 76 Hz and a
// sine below it from 47.5 to 39.9 Hz. The last parameter is the volume of the noise layer.
std::vector<Tone> growl(float hz, float length, float wobble, float rasp) {
    Tone voice = tone(Wave::Saw, 0.0f, length, hz, hz * 0.8f, 0.32f, 1.6f);
    voice.attack = 0.06f;
    voice.vibratoHz = wobble;
    voice.vibratoDepth = 0.06f;
    voice.lowpass = 0.25f;
    Tone breath = tone(Wave::Noise, 0.0f, length, 0.0f, 0.0f, rasp, 1.8f);
    breath.attack = 0.08f;
    breath.lowpass = 0.06f;
    // The noise pulses at 1.6 times the saw's vibrato rate, 9.6 against 6, so the two do not move
    // in step.
    breath.tremoloHz = wobble * 1.6f;
    Tone under = tone(Wave::Sine, 0.0f, length, hz * 0.5f, hz * 0.42f, 0.25f, 1.5f);
    under.attack = 0.05f;
    return {voice, breath, under};
}

// The name is a bare pointer, so it must point to text that outlives the entry; voices() uses
// string literals only.
struct Voice {
    const char* name;
    std::vector<Tone> tones;
};

// The order here is the order of gameSoundNames(). Names must be unique: a repeated one would be
// listed twice, while the bank would keep only the later clip.
std::vector<Voice> voices() {
    std::vector<Voice> all;
    {
        std::vector<Tone> t;
        note(t, 0.0f, 0.3f, 587.0f, 0.45f);
        all.push_back({"ready", t});
    }
    {
        std::vector<Tone> t;
        note(t, 0.0f, 0.55f, 880.0f, 0.5f);
        note(t, 0.0f, 0.55f, 1318.5f, 0.25f);
        all.push_back({"start", t});
    }
    {
        std::vector<Tone> t;
        const float melody[] = {523.3f, 659.3f, 784.0f, 1046.5f};
        // Notes start 0.13 apart and last 0.22, so neighbours overlap by 0.09. The held note below
        // starts at 0.52 = 4 * 0.13, the next beat.
        for (int i = 0; i < 4; ++i) note(t, 0.13f * static_cast<float>(i), 0.22f, melody[i], 0.4f);
        Tone last = tone(Wave::Triangle, 0.52f, 0.9f, 1046.5f, 1046.5f, 0.45f, 1.8f);
        last.vibratoHz = 6.0f;
        last.vibratoDepth = 0.012f;
        t.push_back(last);
        note(t, 0.52f, 0.9f, 784.0f, 0.22f);
        all.push_back({"victory", t});
    }
    {
        std::vector<Tone> t;
        for (float hz : {1568.0f, 2093.0f, 3136.0f}) t.push_back(tone(Wave::Sine, 0.0f, 0.6f, hz, hz, 0.22f, 6.0f));
        Tone sparkle = tone(Wave::Noise, 0.0f, 0.25f, 0.0f, 0.0f, 0.08f, 12.0f);
        t.push_back(sparkle);
        all.push_back({"stars", t});
    }
    {
        std::vector<Tone> t;
        t.push_back(tone(Wave::Sine, 0.0f, 0.12f, 1975.5f, 1975.5f, 0.35f, 12.0f));
        t.push_back(tone(Wave::Sine, 0.07f, 0.35f, 2637.0f, 2637.0f, 0.35f, 7.0f));
        t.push_back(tone(Wave::Triangle, 0.07f, 0.35f, 1318.5f, 1318.5f, 0.15f, 7.0f));
        all.push_back({"buy", t});
    }
    {
        Tone sweep = tone(Wave::Sine, 0.0f, 0.9f, 200.0f, 1600.0f, 0.35f, 1.5f);
        sweep.attack = 0.2f;
        sweep.vibratoHz = 9.0f;
        sweep.vibratoDepth = 0.03f;
        Tone air = tone(Wave::Noise, 0.0f, 0.9f, 0.0f, 0.0f, 0.25f, 2.0f);
        air.attack = 0.3f;
        air.lowpass = 0.12f;
        all.push_back({"warp", {sweep, air}});
    }
    {
        std::vector<Tone> t;
        const float steps[] = {659.3f, 784.0f, 987.8f, 1318.5f};
        for (int i = 0; i < 4; ++i) {
            // Starts at 0, 0.06, 0.12 and 0.18 with length 0.12, so each step begins halfway
            // through the one before.
            t.push_back(tone(Wave::Square, 0.06f * static_cast<float>(i), 0.12f, steps[i], steps[i], 0.18f, 10.0f));
        }
        all.push_back({"upgradeStat", t});
    }
    all.push_back({"melee1", punch(140.0f, 0.18f)});
    all.push_back({"melee2", punch(170.0f, 0.24f)});
    all.push_back({"melee3", punch(115.0f, 0.14f)});
    {
        Tone knock = tone(Wave::Noise, 0.0f, 0.18f, 0.0f, 0.0f, 0.45f, 25.0f);
        knock.lowpass = 0.5f;
        Tone ring1 = tone(Wave::Sine, 0.0f, 0.35f, 2380.0f, 2300.0f, 0.12f, 10.0f);
        Tone ring2 = tone(Wave::Sine, 0.0f, 0.35f, 3170.0f, 3100.0f, 0.08f, 12.0f);
        Tone thud = tone(Wave::Sine, 0.0f, 0.15f, 180.0f, 80.0f, 0.5f, 20.0f);
        all.push_back({"meleeWeapon1", {knock, ring1, ring2, thud}});
    }
    {
        Tone crack = tone(Wave::Noise, 0.0f, 0.2f, 0.0f, 0.0f, 0.55f, 28.0f);
        crack.lowpass = 0.7f;
        Tone boom = tone(Wave::Sine, 0.0f, 0.18f, 160.0f, 45.0f, 0.55f, 16.0f);
        Tone tail = tone(Wave::Noise, 0.02f, 0.25f, 0.0f, 0.0f, 0.2f, 10.0f);
        tail.lowpass = 0.08f;
        all.push_back({"fireBullet1", {crack, boom, tail}});
    }
    all.push_back({"zombieNormal1", growl(95.0f, 0.85f, 6.0f, 0.35f)});
    all.push_back({"zombieNormal2", growl(82.0f, 0.9f, 4.5f, 0.4f)});
    all.push_back({"zombieNormal3", growl(110.0f, 0.75f, 7.5f, 0.3f)});
    all.push_back({"zombieFemale1", growl(210.0f, 0.9f, 5.0f, 0.25f)});
    {
        std::vector<Tone> t = growl(52.0f, 1.4f, 3.5f, 0.5f);
        // Runs from 1.05 to 1.17, inside the growl's 1.4, so it does not lengthen the clip.
        Tone snap = tone(Wave::Noise, 1.05f, 0.12f, 0.0f, 0.0f, 0.5f, 30.0f);
        snap.lowpass = 0.4f;
        t.push_back(snap);
        all.push_back({"zombieBossSnapperGrowl", t});
    }
    return all;
}

}  // namespace

const std::vector<std::string>& gameSoundNames() {
    // Filled once, on the first call; the returned reference stays valid because the list is
    // static.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const Voice& voice : voices()) list.push_back(voice.name);
        return list;
    }();
    return names;
}

engine::SoundBank gameSoundBank() {
    engine::SoundBank bank;
    for (const Voice& voice : voices()) bank[voice.name] = engine::synthesise(voice.name, voice.tones);
    return bank;
}

}  // namespace app
