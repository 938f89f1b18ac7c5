/*
 * Turns short tables of pitches and rhythms into pieces for the sequencer. Pattern helpers such as
 * `line`, `hits` and `arpeggio` return notes placed in beats, the instrument functions return
 * patches, and `track` joins one of each with a volume, a pan and a layer. A piece is built on the
 * first call of its function, kept in a static and handed out as the same read-only object
 * afterwards. The tables are tied together only by their lengths in beats, so a change to one has
 * to keep the tracks in step.
 */
#include "app/sound/GameMusic.h"

#include <string>
#include <utility>

namespace app::music {

namespace {

using engine::FilterMode;
using engine::Note;
using engine::Patch;
using engine::Track;
using engine::Wave;

// A step stores no start time: it begins where the lengths before it end, so changing one length
// moves the rest of the melody.
struct Step {
    float midi;  // 0: a rest
    float beats;
};

// A melody: notes one after another from a beat, each held `legato` of its length.
std::vector<Note> line(float fromBeat, const std::vector<Step>& steps, float volume, float legato = 0.9f) {
    std::vector<Note> notes;
    float beat = fromBeat;
    for (const Step& s : steps) {
        // `legato` shortens only the sounding part. A step of 2 beats at 0.9 is held for 1.8, yet
        // the next one still starts 2 beats later.
        if (s.midi > 0.0f) notes.push_back({beat, s.beats * legato, engine::noteHz(s.midi), volume});
        beat += s.beats;
    }
    return notes;
}

// A rhythm: one hit for each 'x' (loud) or 'o' (soft) of the pattern, a step apart, repeated.
std::vector<Note> hits(const std::string& pattern, float stepBeats, float hz, float volume, int repeats,
                       float fromBeat = 0.0f) {
    std::vector<Note> notes;
    for (int r = 0; r < repeats; ++r) {
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            // The step counts on across repeats: with 16 steps of 0.25, step 4 of the second
            // repeat is (16 + 4) * 0.25 = beat 5.
            const float beat = fromBeat + (static_cast<float>(r * pattern.size() + i)) * stepBeats;
            // A character other than 'x' or 'o' is silent but still takes up its step, which is
            // what the dots are for.
            if (pattern[i] == 'x') notes.push_back({beat, stepBeats * 0.5f, hz, volume});
            if (pattern[i] == 'o') notes.push_back({beat, stepBeats * 0.5f, hz, volume * 0.5f});
        }
    }
    return notes;
}

// Chords held a bar each (or `beats`), one note per chord tone.
std::vector<Note> chords(const std::vector<std::vector<float>>& progression, float beats, float volume,
                         float overlap = 0.1f) {
    std::vector<Note> notes;
    for (std::size_t c = 0; c < progression.size(); ++c) {
        for (float midi : progression[c]) {
            // Despite its name, `overlap` is the share of the chord left silent before the next: 4
            // beats at 0.1 sound for 3.6, and 0 joins the chords without a gap.
            notes.push_back({static_cast<float>(c) * beats, beats * (1.0f - overlap), engine::noteHz(midi), volume});
        }
    }
    return notes;
}

// Broken chords: the tones of each chord in turn, up and down, a step apart.
std::vector<Note> arpeggio(const std::vector<std::vector<float>>& progression, float beats, float stepBeats,
                           float transpose, float volume) {
    std::vector<Note> notes;
    // The cast drops a fraction, so `stepBeats` should divide `beats` evenly or the end of each
    // chord stays empty. 4 beats in steps of 0.25 give 16 notes.
    const auto perChord = static_cast<int>(beats / stepBeats);
    for (std::size_t c = 0; c < progression.size(); ++c) {
        const auto& chord = progression[c];
        const int n = static_cast<int>(chord.size());
        for (int i = 0; i < perChord; ++i) {
            // One trip up and down without repeating the top or bottom tone: three tones give a
            // cycle of 4 and the indices 0, 1, 2, 1. A single tone gives a cycle of 0, which the
            // next line must catch before the modulo. Index 0 is then read regardless, so a chord
            // needs at least one tone.
            const int cycle = 2 * n - 2;
            const int k = cycle > 0 ? (i % cycle < n ? i % cycle : cycle - i % cycle) : 0;
            const float beat = static_cast<float>(c) * beats + static_cast<float>(i) * stepBeats;
            const float accent = i % 4 == 0 ? 1.0f : 0.7f;
            notes.push_back({beat, stepBeats * 0.6f, engine::noteHz(chord[static_cast<std::size_t>(k)] + transpose),
                             volume * accent});
        }
    }
    return notes;
}

// A bass line that repeats one pitch per bar of `beats`. The list must follow the chords bar by
// bar, since nothing else links the two.
std::vector<Note> roots(const std::vector<float>& midis, float beats, float stepBeats, float volume) {
    std::vector<Note> notes;
    const auto perBar = static_cast<int>(beats / stepBeats);
    for (std::size_t b = 0; b < midis.size(); ++b) {
        for (int i = 0; i < perBar; ++i) {
            const float beat = static_cast<float>(b) * beats + static_cast<float>(i) * stepBeats;
            // Octave leaps on the off-beats drive the line.
            const float midi = midis[b] + (i % 4 == 3 ? 12.0f : 0.0f);
            // Even steps are full and odd ones softer. The octave leaps fall on steps 3, 7 and so
            // on, so they always get the softer level.
            notes.push_back({beat, stepBeats * 0.7f, engine::noteHz(midi), volume * (i % 2 == 0 ? 1.0f : 0.75f)});
        }
    }
    return notes;
}

Track track(Patch patch, std::vector<Note> notes, float volume, float pan = 0.0f, int layer = 0) {
    Track t;
    t.patch = std::move(patch);
    t.notes = std::move(notes);
    t.volume = volume;
    t.pan = pan;
    t.layer = layer;
    return t;
}

// The instruments.
Patch pad(float cutoff) {
    Patch p;
    p.wave = Wave::Saw;
    p.second = Wave::Saw;
    // The second saw runs 0.7% sharp, about 12 cents, so the two drift in and out of phase and the
    // chord seems to move.
    p.secondRatio = 1.007f;
    p.secondLevel = 0.8f;
    p.filtered = true;
    p.cutoff = cutoff;
    // Attack, decay, sustain level and release. The slow attack and long release blur one chord
    // into the next.
    p.amp = {0.45f, 0.5f, 0.8f, 0.9f};
    return p;
}

Patch bass() {
    Patch p;
    p.wave = Wave::Saw;
    p.second = Wave::Square;
    // Half the frequency puts the square an octave below the saw.
    p.secondRatio = 0.5f;
    p.secondLevel = 0.5f;
    p.filtered = true;
    p.cutoff = 500.0f;
    // The filter opens at three times the cutoff, 1500 Hz, and closes towards 500 Hz, which gives
    // each note its bite.
    p.cutoffFrom = 3.0f;
    p.cutoffGlide = 0.08f;
    p.resonance = 1.2f;
    p.amp = {0.004f, 0.15f, 0.6f, 0.08f};
    return p;
}

Patch pluck(float cutoff) {
    Patch p;
    p.wave = Wave::Pulse;
    p.pulseWidth = 0.3f;
    p.filtered = true;
    p.cutoff = cutoff;
    p.cutoffFrom = 2.5f;
    p.cutoffGlide = 0.1f;
    // With no sustain the note dies away by itself, however long it is held.
    p.amp = {0.002f, 0.25f, 0.0f, 0.2f};
    return p;
}

Patch lead(Wave wave, float cutoff) {
    Patch p;
    p.wave = wave;
    p.second = Wave::Sine;
    p.secondRatio = 2.0f;
    p.secondLevel = 0.2f;
    p.vibratoHz = 5.2f;
    p.vibratoDepth = 0.006f;
    p.filtered = true;
    p.cutoff = cutoff;
    p.amp = {0.03f, 0.3f, 0.75f, 0.25f};
    return p;
}

Patch brass() {
    // Borrows the detuned saws of `pad`, so a change to its oscillators is heard here too. Only
    // the filter sweep and the envelope are replaced.
    Patch p = pad(2200.0f);
    p.cutoffFrom = 0.3f;
    p.cutoffGlide = 0.12f;
    p.amp = {0.03f, 0.2f, 0.7f, 0.2f};
    return p;
}

Patch kick() {
    Patch p;
    p.wave = Wave::Sine;
    // A hit written at 52 Hz starts at 3.5 times that, 182 Hz, and drops onto it.
    p.pitchFrom = 3.5f;
    p.pitchGlide = 0.06f;
    p.amp = {0.001f, 0.35f, 0.0f, 0.3f};
    return p;
}

Patch tom() {
    Patch p = kick();
    p.pitchFrom = 1.6f;
    p.pitchGlide = 0.15f;
    p.noise = 0.15f;
    p.filtered = true;
    p.cutoff = 900.0f;
    p.amp = {0.002f, 0.5f, 0.0f, 0.45f};
    return p;
}

// Noise has no pitch of its own, so the callers pass 0 Hz and the filter alone sets the colour.
Patch noiseHit(FilterMode mode, float cutoff, float q, float decay) {
    Patch p;
    p.wave = Wave::Noise;
    p.filtered = true;
    p.filter = mode;
    p.cutoff = cutoff;
    p.resonance = q;
    p.amp = {0.001f, decay, 0.0f, decay};
    return p;
}

Patch bellPatch() {
    Patch p;
    p.wave = Wave::Sine;
    p.second = Wave::Sine;
    p.secondRatio = 2.76f;
    p.secondLevel = 0.35f;
    p.amp = {0.002f, 1.2f, 0.0f, 1.2f};
    return p;
}

}  // namespace

std::shared_ptr<const engine::Piece> menuTheme() {
    // The initialiser runs once, even if two threads make the first call together.
    static const auto piece = [] {
        auto p = std::make_shared<engine::Piece>();
        p->name = "menuTheme";
        p->bpm = 96.0f;
        // Eight chords of 4 beats. The melody and the drum patterns also add up to 32, so a new
        // bar must be added to all of them. At 96 beats a minute a pass lasts 20 seconds.
        p->beats = 32.0f;
        p->echoBeats = 0.75f;
        p->echoFeedback = 0.35f;
        p->echoLevel = 0.25f;
        const std::vector<std::vector<float>> progression = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62},
                                                             {57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {56, 59, 64}};
        p->tracks.push_back(track(pad(1400.0f), chords(progression, 4.0f, 0.16f), 1.0f));
        // One root under each chord: the third bar puts 48 (C) below 55, 60, 64, whose lowest tone
        // is G.
        p->tracks.push_back(track(bass(), roots({45, 41, 48, 43, 45, 41, 43, 40}, 4.0f, 1.0f, 0.35f), 1.0f));
        p->tracks.push_back(track(pluck(2600.0f), arpeggio(progression, 4.0f, 0.5f, 12.0f, 0.12f), 1.0f, 0.4f));
        p->tracks.push_back(track(lead(Wave::Triangle, 3500.0f),
                                  line(0.0f, {{69, 1},    {72, 1},    {76, 2},                 //
                                              {77, 1.5f}, {76, 0.5f}, {74, 1},    {72, 1},     //
                                              {76, 2},    {72, 1},    {67, 1},                 //
                                              {74, 3},    {71, 1},                             //
                                              {69, 1},    {72, 1},    {76, 1.5f}, {79, 0.5f},  //
                                              {81, 2},    {77, 1},    {76, 1},                 //
                                              {74, 1},    {76, 1},    {77, 1},    {74, 1},     //
                                              {76, 3},    {68, 1}},
                                       0.28f),
                                  1.0f, -0.2f));
        p->tracks.push_back(track(kick(), hits("x.......", 0.5f, 52.0f, 0.5f, 8), 1.0f));
        p->tracks.push_back(track(noiseHit(FilterMode::HighPass, 7000.0f, 0.7f, 0.05f),
                                  hits("oxoxoxox", 0.5f, 0.0f, 0.1f, 8), 1.0f, 0.3f));
        return p;
    }();
    return piece;
}

std::shared_ptr<const engine::Piece> battleLoop() {
    static const auto piece = [] {
        auto p = std::make_shared<engine::Piece>();
        p->name = "battleLoop";
        p->bpm = 138.0f;
        p->beats = 32.0f;
        // Must cover the layer numbers given to the tracks below, 0 to 2.
        p->layers = 3;
        p->echoBeats = 0.75f;
        p->echoFeedback = 0.25f;
        p->echoLevel = 0.15f;
        const std::vector<std::vector<float>> progression = {{50, 53, 57}, {50, 53, 57}, {46, 50, 53}, {48, 52, 55},
                                                             {50, 53, 57}, {50, 53, 57}, {50, 55, 58}, {49, 52, 57}};
        // The field: bass, low strings, war drums.
        p->tracks.push_back(track(bass(), roots({38, 38, 34, 36, 38, 38, 43, 45}, 4.0f, 0.5f, 0.3f), 1.0f));
        p->tracks.push_back(track(pad(900.0f), chords(progression, 4.0f, 0.12f), 1.0f));
        p->tracks.push_back(track(tom(), hits("x..x..x.x..x.xx.", 0.25f, 70.0f, 0.45f, 8), 1.0f, -0.2f));
        p->tracks.push_back(track(kick(), hits("x.......x.......", 0.25f, 50.0f, 0.6f, 8), 1.0f));
        // The armies meet: snare, hats, brass stabs.
        p->tracks.push_back(track(noiseHit(FilterMode::BandPass, 1800.0f, 0.8f, 0.16f),
                                  hits("....x.......x...", 0.25f, 0.0f, 0.4f, 8), 1.0f, 0.1f, 1));
        p->tracks.push_back(track(noiseHit(FilterMode::HighPass, 8000.0f, 0.7f, 0.04f),
                                  hits("xoxoxoxoxoxoxoxo", 0.25f, 0.0f, 0.09f, 8), 1.0f, 0.35f, 1));
        {
            // Written out by hand because `hits` knows a single pitch, while each stab sounds a
            // whole chord, an octave up, on beats 0, 1.5 and 3 of the bar.
            std::vector<engine::Note> stabs;
            for (std::size_t c = 0; c < progression.size(); ++c) {
                for (float beat : {0.0f, 1.5f, 3.0f}) {
                    for (float midi : progression[c]) {
                        stabs.push_back(
                            {static_cast<float>(c) * 4.0f + beat, 0.35f, engine::noteHz(midi + 12.0f), 0.1f});
                    }
                }
            }
            p->tracks.push_back(track(brass(), std::move(stabs), 1.0f, -0.3f, 1));
        }
        // All in: the lead and the arpeggio.
        p->tracks.push_back(track(lead(Wave::Square, 2800.0f),
                                  line(0.0f, {{62, 0.5f}, {65, 0.5f}, {69, 1},    {67, 0.5f}, {65, 0.5f}, {64, 1},  //
                                              {62, 2},    {57, 1},    {60, 1},                                      //
                                              {65, 1},    {67, 0.5f}, {69, 0.5f}, {70, 2},                          //
                                              {72, 1.5f}, {70, 0.5f}, {69, 1},    {67, 1},                          //
                                              {69, 0.5f}, {74, 0.5f}, {72, 0.5f}, {69, 0.5f}, {67, 1},    {65, 1},  //
                                              {69, 3},    {65, 1},                                                  //
                                              {67, 1},    {70, 1},    {74, 1},    {72, 0.5f}, {70, 0.5f},           //
                                              {69, 2},    {73, 1},    {76, 1}},
                                       0.16f),
                                  1.0f, 0.15f, 2));
        p->tracks.push_back(track(pluck(3000.0f), arpeggio(progression, 4.0f, 0.25f, 24.0f, 0.06f), 1.0f, 0.45f, 2));
        // A single step of 32 beats places one crash at the start of each pass.
        p->tracks.push_back(track(noiseHit(FilterMode::HighPass, 4500.0f, 0.7f, 1.0f), hits("x", 32.0f, 0.0f, 0.12f, 1),
                                  1.0f, -0.3f, 2));
        return p;
    }();
    return piece;
}

std::shared_ptr<const engine::Piece> victorySting() {
    static const auto piece = [] {
        auto p = std::make_shared<engine::Piece>();
        p->name = "victorySting";
        p->bpm = 120.0f;
        p->beats = 8.0f;
        p->loops = false;
        p->echoLevel = 0.2f;
        // Three of these fill exactly one beat, so the long 79 lands on beat 1.
        const float third = 1.0f / 3.0f;
        p->tracks.push_back(track(
            brass(), line(0.0f, {{67, third}, {72, third}, {76, third}, {79, 1.5f}, {76, 0.5f}, {79, 4}}, 0.3f), 1.0f));
        p->tracks.push_back(track(pad(2000.0f), chords({{60, 64, 67}}, 6.0f, 0.14f, 0.0f), 1.0f, 0.0f));
        p->tracks.push_back(track(bass(), line(0.0f, {{48, 1}, {43, 1}, {36, 4}}, 0.4f), 1.0f));
        // Starts at beat 1 and hits at 1, 1.5, 1.75 and 2. The last stroke meets the low bass
        // note, the bells and the noise crash, which all enter on beat 2.
        p->tracks.push_back(track(tom(), hits("x.xxx...", 0.25f, 80.0f, 0.5f, 1, 1.0f), 1.0f));
        p->tracks.push_back(track(bellPatch(), line(2.0f, {{84, 0.5f}, {88, 0.5f}, {91, 3}}, 0.12f), 1.0f, 0.4f));
        p->tracks.push_back(
            track(noiseHit(FilterMode::HighPass, 5000.0f, 0.7f, 1.5f), hits("x", 1.0f, 0.0f, 0.05f, 1, 2.0f), 1.0f));
        return p;
    }();
    return piece;
}

std::shared_ptr<const engine::Piece> defeatSting() {
    static const auto piece = [] {
        auto p = std::make_shared<engine::Piece>();
        p->name = "defeatSting";
        p->bpm = 70.0f;
        p->beats = 8.0f;
        p->loops = false;
        p->echoBeats = 1.0f;
        p->echoLevel = 0.25f;
        p->tracks.push_back(track(lead(Wave::Triangle, 2000.0f),
                                  line(0.0f, {{64, 1}, {62, 1}, {60, 1}, {59, 1}, {57, 4}}, 0.25f), 1.0f, -0.15f));
        // The second chord enters on beat 4 together with the melody's final note, the bass's step
        // down to 41 and the lone drum stroke, so these tables must shift together.
        p->tracks.push_back(track(pad(800.0f), chords({{57, 60, 64}, {53, 57, 60}}, 4.0f, 0.13f, 0.0f), 1.0f));
        p->tracks.push_back(track(bass(), line(0.0f, {{45, 4}, {41, 2}, {33, 2}}, 0.35f), 1.0f));
        p->tracks.push_back(track(tom(), hits("x...", 1.0f, 55.0f, 0.45f, 1, 4.0f), 1.0f));
        return p;
    }();
    return piece;
}

// The first call builds whichever pieces do not exist yet. The vector is new each time, but its
// pointers share the same pieces.
std::vector<std::shared_ptr<const engine::Piece>> allPieces() {
    return {menuTheme(), battleLoop(), victorySting(), defeatSting()};
}

}  // namespace app::music
