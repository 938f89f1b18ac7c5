#include "app/sound/GameSounds.h"

#include <functional>
#include <utility>

#include "engine/synth/ClipSynth.h"

namespace app {

namespace {

using engine::FilterMode;
using engine::Layer;
using engine::Patch;
using engine::Wave;

// Envelopes: a percussive one falls away from its peak; a held one sustains until released.
engine::EnvelopeShape hit(float decay, float attack = 0.001f) { return {attack, decay, 0.0f, decay}; }
engine::EnvelopeShape held(float attack, float release, float sustain = 1.0f) {
    return {attack, 0.2f, sustain, release};
}

Patch tone(Wave wave, engine::EnvelopeShape amp) {
    Patch p;
    p.wave = wave;
    p.amp = amp;
    return p;
}

Patch filtered(Patch p, FilterMode mode, float cutoff, float q = 0.707f) {
    p.filtered = true;
    p.filter = mode;
    p.cutoff = cutoff;
    p.resonance = q;
    return p;
}

Patch noise(FilterMode mode, float cutoff, float q, engine::EnvelopeShape amp) {
    return filtered(tone(Wave::Noise, amp), mode, cutoff, q);
}

// The pitch falls onto the note from `from` times it: the body of a drum, a thump, a boom.
Patch dropping(Patch p, float from, float seconds) {
    p.pitchFrom = from;
    p.pitchGlide = seconds;
    return p;
}

Patch sweeping(Patch p, float from, float seconds) {
    p.cutoffFrom = from;
    p.cutoffGlide = seconds;
    return p;
}

Layer at(Patch p, float start, float length, float hz, float volume) {
    return {std::move(p), {start, length, hz, volume}};
}

using Clip = std::vector<Layer>;

// A low thump whose pitch drops onto `hz`.
Layer thump(float start, float hz, float decay, float volume) {
    return at(dropping(tone(Wave::Sine, hit(decay)), 2.5f, 0.04f), start, 0.0f, hz, volume);
}

// A short burst of band-passed noise: slaps, clicks, cracks.
Layer burst(float start, float centreHz, float q, float decay, float volume) {
    return at(noise(FilterMode::BandPass, centreHz, q, hit(decay)), start, 0.0f, 0.0f, volume);
}

// A clean tone with a soft octave above, for the interface's chimes.
void chime(Clip& clip, float start, float length, float hz, float volume, float decay) {
    clip.push_back(at(tone(Wave::Triangle, {0.002f, decay, 0.0f, decay}), start, length, hz, volume));
    clip.push_back(
        at(tone(Wave::Sine, {0.002f, decay * 0.6f, 0.0f, decay * 0.6f}), start, length, hz * 2.0f, volume * 0.3f));
}

// A bell: sine partials at the inharmonic ratios of a struck bar, the higher dying sooner.
void bell(Clip& clip, float start, float hz, float volume, float decay) {
    const float ratios[] = {1.0f, 2.76f, 5.40f, 8.93f};
    const float levels[] = {1.0f, 0.5f, 0.25f, 0.12f};
    for (int i = 0; i < 4; ++i) {
        const float d = decay / (1.0f + static_cast<float>(i));
        clip.push_back(at(tone(Wave::Sine, {0.001f, d, 0.0f, d}), start, 0.0f, hz * ratios[i], volume * levels[i]));
    }
}

// Metal struck: a click and a cluster of inharmonic rings.
void metal(Clip& clip, float start, float hz, float volume, float decay) {
    clip.push_back(at(noise(FilterMode::HighPass, 3000.0f, 0.7f, hit(0.015f)), start, 0.0f, 0.0f, volume));
    const float ratios[] = {1.0f, 1.47f, 2.09f, 2.56f};
    for (int i = 0; i < 4; ++i) {
        clip.push_back(at(tone(Wave::Sine, hit(decay / (1.0f + 0.4f * static_cast<float>(i)))), start, 0.0f,
                          hz * ratios[i], volume * 0.35f));
    }
}

// A throat: a buzzing saw through two vowel formants, with breath, a slow wander of pitch and the
// rattle of a fast tremolo (vocal fry).
void throat(Clip& clip, float start, float length, float hz, float fall, float formant1, float formant2, float rasp,
            float volume) {
    Patch voice = dropping(tone(Wave::Saw, held(0.06f, 0.25f)), 1.0f / fall, length * 1.2f);
    voice.vibratoHz = 5.5f;
    voice.vibratoDepth = 0.04f;
    voice.tremoloHz = 31.0f;
    voice.tremoloDepth = rasp;
    voice.drive = 1.5f;
    clip.push_back(at(filtered(voice, FilterMode::BandPass, formant1, 3.0f), start, length, hz * fall, volume));
    clip.push_back(at(filtered(voice, FilterMode::BandPass, formant2, 4.0f), start, length, hz * fall, volume * 0.6f));
    clip.push_back(at(filtered(voice, FilterMode::LowPass, hz * 3.0f, 0.7f), start, length, hz * fall, volume * 0.5f));
    Patch breath = noise(FilterMode::BandPass, formant1 * 1.5f, 1.2f, held(0.08f, 0.3f, 0.8f));
    breath.tremoloHz = 9.0f;
    breath.tremoloDepth = 0.5f;
    clip.push_back(at(breath, start, length, 0.0f, volume * 0.5f));
}

// A gun: the crack of the report, the body of the blast, a low thump and the tail rolling away.
void gunshot(Clip& clip, float crackHz, float bodyHz, float thumpHz, float tail, float volume) {
    clip.push_back(at(noise(FilterMode::HighPass, crackHz, 0.7f, hit(0.025f)), 0.0f, 0.0f, 0.0f, volume * 1.4f));
    clip.push_back(at(sweeping(noise(FilterMode::LowPass, bodyHz, 0.9f, hit(0.09f)), 4.0f, 0.05f), 0.0f, 0.0f, 0.0f,
                      volume * 1.2f));
    clip.push_back(thump(0.0f, thumpHz, 0.08f, volume * 0.55f));
    clip.push_back(
        at(noise(FilterMode::LowPass, 500.0f, 0.6f, {0.01f, tail, 0.0f, tail}), 0.01f, 0.0f, 0.0f, volume * 0.5f));
}

// A mechanical click: a tick of band-passed noise with a knock under it.
void click(Clip& clip, float start, float hz, float volume) {
    clip.push_back(burst(start, hz, 5.0f, 0.012f, volume * 2.5f));
    clip.push_back(burst(start, hz * 0.35f, 3.0f, 0.03f, volume * 1.5f));
}

// A body hitting the ground: a dull thud and the scuff of it.
void fall(Clip& clip, float start, float hz, float volume) {
    clip.push_back(thump(start, hz, 0.18f, volume));
    clip.push_back(at(noise(FilterMode::LowPass, 700.0f, 0.7f, hit(0.12f)), start, 0.0f, 0.0f, volume * 0.7f));
    clip.push_back(
        at(noise(FilterMode::BandPass, 1800.0f, 1.0f, hit(0.06f)), start + 0.05f, 0.0f, 0.0f, volume * 0.15f));
}

// A crow's caw: a nasal, falling, buzzy call, twice or thrice.
void caw(Clip& clip, float start, float hz, int calls) {
    for (int i = 0; i < calls; ++i) {
        const float t = start + 0.32f * static_cast<float>(i);
        Patch call = dropping(tone(Wave::Saw, held(0.02f, 0.08f)), 1.15f, 0.25f);
        call.vibratoHz = 28.0f;
        call.vibratoDepth = 0.02f;
        // Resonant low-passes: the call's nasal formants, with the far-off highs gone.
        clip.push_back(at(filtered(call, FilterMode::LowPass, 1500.0f, 3.0f), t, 0.18f, hz, 0.5f));
        clip.push_back(at(filtered(call, FilterMode::LowPass, 2600.0f, 2.0f), t, 0.18f, hz, 0.2f));
    }
}

struct Recipe {
    const char* name;
    float peak;  // how loud the clip is at its loudest, 0 to 0.9
    std::function<Clip()> make;
};

const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> all = {
        // The countdown: "ready" a soft tick of a chime, "start" a bright chord with a drum under it.
        {"ready", 0.60f,
         [] {
             Clip c;
             chime(c, 0.0f, 0.0f, 659.3f, 0.5f, 0.35f);
             return c;
         }},
        {"start", 0.75f,
         [] {
             Clip c;
             for (float hz : {523.3f, 659.3f, 784.0f, 1046.5f}) chime(c, 0.0f, 0.0f, hz, 0.3f, 0.7f);
             Patch brass = filtered(tone(Wave::Saw, held(0.01f, 0.3f, 0.7f)), FilterMode::LowPass, 2400.0f, 0.9f);
             brass = sweeping(brass, 0.3f, 0.08f);
             c.push_back(at(brass, 0.0f, 0.35f, 261.6f, 0.25f));
             c.push_back(thump(0.0f, 70.0f, 0.25f, 0.6f));
             return c;
         }},
        // The win: a brass fanfare of three rising notes and a held chord.
        {"victory", 0.85f,
         [] {
             Clip c;
             Patch brass = filtered(tone(Wave::Saw, held(0.02f, 0.35f, 0.8f)), FilterMode::LowPass, 2600.0f, 0.8f);
             brass = sweeping(brass, 0.35f, 0.1f);
             brass.secondLevel = 0.5f;
             brass.second = Wave::Saw;
             brass.secondRatio = 1.006f;
             const float line[] = {392.0f, 523.3f, 659.3f};
             for (int i = 0; i < 3; ++i) c.push_back(at(brass, 0.14f * static_cast<float>(i), 0.1f, line[i], 0.35f));
             for (float hz : {523.3f, 659.3f, 784.0f}) c.push_back(at(brass, 0.42f, 0.6f, hz, 0.25f));
             c.push_back(thump(0.42f, 65.0f, 0.4f, 0.6f));
             c.push_back(at(noise(FilterMode::HighPass, 6000.0f, 0.7f, hit(0.6f, 0.01f)), 0.42f, 0.0f, 0.0f, 0.12f));
             return c;
         }},
        // A star appears: a high bell with a shimmer.
        {"stars", 0.60f,
         [] {
             Clip c;
             bell(c, 0.0f, 1568.0f, 0.45f, 0.9f);
             bell(c, 0.06f, 2349.3f, 0.25f, 0.7f);
             Patch shimmer = noise(FilterMode::HighPass, 7000.0f, 0.7f, hit(0.35f, 0.01f));
             shimmer.tremoloHz = 18.0f;
             shimmer.tremoloDepth = 0.8f;
             c.push_back(at(shimmer, 0.0f, 0.0f, 0.0f, 0.15f));
             return c;
         }},
        // Coins change hands: two bright metallic notes.
        {"buy", 0.60f,
         [] {
             Clip c;
             bell(c, 0.0f, 1975.5f, 0.3f, 0.25f);
             bell(c, 0.08f, 2637.0f, 0.35f, 0.5f);
             c.push_back(burst(0.0f, 5000.0f, 2.0f, 0.02f, 0.2f));
             return c;
         }},
        // Into the battle: a rising, resonant whoosh.
        {"warp", 0.75f,
         [] {
             Clip c;
             Patch rise = dropping(tone(Wave::Saw, held(0.25f, 0.35f)), 0.2f, 1.1f);
             rise.vibratoHz = 7.0f;
             rise.vibratoDepth = 0.02f;
             c.push_back(at(sweeping(filtered(rise, FilterMode::BandPass, 2400.0f, 4.0f), 0.15f, 0.9f), 0.0f, 0.7f,
                            880.0f, 0.5f));
             c.push_back(at(sweeping(noise(FilterMode::BandPass, 4000.0f, 2.0f, held(0.3f, 0.4f)), 0.1f, 0.8f), 0.0f,
                            0.6f, 0.0f, 0.5f));
             c.push_back(at(dropping(tone(Wave::Sine, held(0.2f, 0.4f)), 0.5f, 0.8f), 0.0f, 0.6f, 220.0f, 0.3f));
             return c;
         }},
        // A stat goes up: a quick rising arpeggio of soft pulses.
        {"upgradeStat", 0.60f,
         [] {
             Clip c;
             const float steps[] = {659.3f, 784.0f, 987.8f, 1318.5f};
             Patch pluck = filtered(tone(Wave::Pulse, hit(0.18f)), FilterMode::LowPass, 3500.0f, 0.8f);
             pluck.pulseWidth = 0.3f;
             for (int i = 0; i < 4; ++i) c.push_back(at(pluck, 0.055f * static_cast<float>(i), 0.0f, steps[i], 0.35f));
             bell(c, 0.22f, 2637.0f, 0.15f, 0.4f);
             return c;
         }},
        // Blows landing: a thump of the body and the slap of the contact, three weights.
        {"melee1", 0.80f,
         [] {
             return Clip{thump(0.0f, 110.0f, 0.05f, 0.55f), burst(0.0f, 1800.0f, 1.2f, 0.035f, 1.1f),
                         burst(0.0f, 450.0f, 1.0f, 0.06f, 0.6f)};
         }},
        {"melee2", 0.75f,
         [] {
             return Clip{thump(0.0f, 135.0f, 0.045f, 0.5f), burst(0.0f, 2400.0f, 1.4f, 0.03f, 1.2f),
                         burst(0.0f, 600.0f, 1.0f, 0.05f, 0.55f)};
         }},
        {"melee3", 0.85f,
         [] {
             return Clip{thump(0.0f, 85.0f, 0.07f, 0.65f), burst(0.0f, 1300.0f, 1.0f, 0.045f, 1.0f),
                         burst(0.0f, 350.0f, 0.9f, 0.08f, 0.7f)};
         }},
        // A weapon's blow: metal ringing over a thud.
        {"meleeWeapon1", 0.80f,
         [] {
             Clip c;
             metal(c, 0.0f, 1830.0f, 0.5f, 0.3f);
             c.push_back(thump(0.0f, 120.0f, 0.1f, 0.7f));
             return c;
         }},
        // The hand gun: a sharp crack with a short tail.
        {voices::kShotHandGun, 0.80f,
         [] {
             Clip c;
             gunshot(c, 2500.0f, 1500.0f, 110.0f, 0.25f, 0.6f);
             return c;
         }},
        // The machine gun: tighter and brighter, made to repeat quickly.
        {voices::kShotMachineGun, 0.75f,
         [] {
             Clip c;
             gunshot(c, 3500.0f, 2200.0f, 140.0f, 0.12f, 0.5f);
             return c;
         }},
        // The rail gun: an electric zap falling through a resonant filter, and a crack.
        {voices::kShotRailGun, 0.80f,
         [] {
             Clip c;
             Patch zap = dropping(tone(Wave::Saw, hit(0.22f)), 6.0f, 0.12f);
             zap.second = Wave::Square;
             zap.secondRatio = 1.5f;
             zap.secondLevel = 0.4f;
             c.push_back(at(sweeping(filtered(zap, FilterMode::LowPass, 900.0f, 5.0f), 6.0f, 0.12f), 0.0f, 0.0f, 220.0f,
                            0.45f));
             c.push_back(at(noise(FilterMode::HighPass, 4000.0f, 0.7f, hit(0.03f)), 0.0f, 0.0f, 0.0f, 0.5f));
             c.push_back(thump(0.0f, 90.0f, 0.1f, 0.5f));
             return c;
         }},
        // The bazooka: a deep whoomp and the rocket's hiss flying off.
        {voices::kShotBazooka, 0.90f,
         [] {
             Clip c;
             c.push_back(thump(0.0f, 55.0f, 0.3f, 0.9f));
             c.push_back(at(sweeping(noise(FilterMode::LowPass, 800.0f, 0.8f, hit(0.18f)), 5.0f, 0.08f), 0.0f, 0.0f,
                            0.0f, 0.8f));
             c.push_back(at(sweeping(noise(FilterMode::BandPass, 1500.0f, 1.5f, held(0.03f, 0.35f, 0.6f)), 3.0f, 0.6f),
                            0.02f, 0.35f, 0.0f, 0.4f));
             return c;
         }},
        // Reloads: the hand gun's magazine out and in, the machine gun's clack and bolt, the rail
        // gun charging, the bazooka's shell sliding home.
        {voices::kReloadHandGun, 0.55f,
         [] {
             Clip c;
             click(c, 0.0f, 3200.0f, 0.35f);
             c.push_back(
                 at(noise(FilterMode::BandPass, 2500.0f, 2.0f, held(0.02f, 0.04f, 0.5f)), 0.12f, 0.08f, 0.0f, 0.15f));
             click(c, 0.3f, 2600.0f, 0.5f);
             return c;
         }},
        {voices::kReloadMachineGun, 0.60f,
         [] {
             Clip c;
             click(c, 0.0f, 2800.0f, 0.4f);
             click(c, 0.25f, 2200.0f, 0.45f);
             c.push_back(at(sweeping(noise(FilterMode::BandPass, 3000.0f, 3.0f, held(0.01f, 0.03f, 0.6f)), 0.5f, 0.12f),
                            0.45f, 0.12f, 0.0f, 0.3f));
             click(c, 0.6f, 3400.0f, 0.6f);
             return c;
         }},
        {voices::kReloadRailGun, 0.55f,
         [] {
             Clip c;
             Patch charge = dropping(tone(Wave::Triangle, held(0.05f, 0.1f)), 0.25f, 0.5f);
             charge.second = Wave::Sine;
             charge.secondRatio = 2.01f;
             charge.secondLevel = 0.4f;
             charge.tremoloHz = 14.0f;
             charge.tremoloDepth = 0.3f;
             c.push_back(at(charge, 0.0f, 0.5f, 1400.0f, 0.25f));
             click(c, 0.58f, 4000.0f, 0.4f);
             return c;
         }},
        {voices::kReloadBazooka, 0.60f,
         [] {
             Clip c;
             c.push_back(
                 at(noise(FilterMode::BandPass, 900.0f, 1.5f, held(0.05f, 0.05f, 0.6f)), 0.0f, 0.2f, 0.0f, 0.25f));
             c.push_back(thump(0.25f, 160.0f, 0.08f, 0.5f));
             metal(c, 0.25f, 900.0f, 0.25f, 0.15f);
             return c;
         }},
        // A bullet striking a body; a zombie's claws raking.
        {voices::kImpact, 0.60f,
         [] {
             return Clip{burst(0.0f, 700.0f, 1.2f, 0.05f, 0.6f), thump(0.0f, 95.0f, 0.06f, 0.5f),
                         burst(0.0f, 4000.0f, 2.0f, 0.01f, 0.2f)};
         }},
        {voices::kClaw, 0.70f,
         [] {
             Clip c;
             for (int i = 0; i < 3; ++i) {
                 c.push_back(at(sweeping(noise(FilterMode::BandPass, 2500.0f, 2.5f, hit(0.05f, 0.008f)), 2.0f, 0.05f),
                                0.03f * static_cast<float>(i), 0.0f, 0.0f, 0.4f));
             }
             c.push_back(thump(0.02f, 100.0f, 0.06f, 0.4f));
             return c;
         }},
        // Growls: three men's, a woman's shriek, the snapper's roar with its jaws snapping shut.
        {"zombieNormal1", 0.70f,
         [] {
             Clip c;
             throat(c, 0.0f, 0.7f, 92.0f, 0.8f, 520.0f, 1150.0f, 0.5f, 0.5f);
             return c;
         }},
        {"zombieNormal2", 0.70f,
         [] {
             Clip c;
             throat(c, 0.0f, 0.8f, 80.0f, 0.75f, 450.0f, 900.0f, 0.6f, 0.5f);
             return c;
         }},
        {"zombieNormal3", 0.70f,
         [] {
             Clip c;
             throat(c, 0.0f, 0.35f, 110.0f, 1.1f, 600.0f, 1300.0f, 0.45f, 0.5f);
             throat(c, 0.38f, 0.4f, 100.0f, 0.8f, 560.0f, 1200.0f, 0.5f, 0.45f);
             return c;
         }},
        {"zombieFemale1", 0.70f,
         [] {
             Clip c;
             throat(c, 0.0f, 0.8f, 330.0f, 1.35f, 1000.0f, 2500.0f, 0.25f, 0.45f);
             return c;
         }},
        {"zombieBossSnapperGrowl", 0.85f,
         [] {
             Clip c;
             throat(c, 0.0f, 1.1f, 55.0f, 0.7f, 380.0f, 800.0f, 0.7f, 0.6f);
             c.push_back(thump(0.0f, 45.0f, 0.6f, 0.4f));
             metal(c, 1.15f, 700.0f, 0.2f, 0.08f);
             c.push_back(burst(1.15f, 1200.0f, 1.0f, 0.04f, 0.6f));
             return c;
         }},
        // Falls: a soldier's grunt and thud, a zombie's gurgle and heavier thud, a boss's crash.
        {voices::kFallSoldier, 0.70f,
         [] {
             Clip c;
             throat(c, 0.0f, 0.12f, 160.0f, 0.8f, 700.0f, 1600.0f, 0.1f, 0.25f);
             fall(c, 0.3f, 80.0f, 0.6f);
             return c;
         }},
        {voices::kFallZombie, 0.75f,
         [] {
             Clip c;
             throat(c, 0.0f, 0.45f, 120.0f, 0.55f, 450.0f, 1000.0f, 0.7f, 0.35f);
             fall(c, 0.4f, 70.0f, 0.7f);
             return c;
         }},
        {voices::kFallBoss, 0.90f,
         [] {
             Clip c;
             throat(c, 0.0f, 0.7f, 60.0f, 0.6f, 350.0f, 750.0f, 0.7f, 0.5f);
             fall(c, 0.6f, 45.0f, 0.9f);
             fall(c, 0.75f, 55.0f, 0.5f);
             return c;
         }},
        // Footsteps in the dirt.
        {voices::kStep1, 0.35f,
         [] {
             return Clip{thump(0.0f, 75.0f, 0.03f, 0.2f), burst(0.0f, 900.0f, 0.8f, 0.04f, 0.6f),
                         burst(0.01f, 3000.0f, 1.0f, 0.03f, 0.3f), burst(0.03f, 2000.0f, 1.0f, 0.02f, 0.2f)};
         }},
        {voices::kStep2, 0.35f,
         [] {
             return Clip{thump(0.0f, 68.0f, 0.03f, 0.2f), burst(0.0f, 750.0f, 0.8f, 0.05f, 0.6f),
                         burst(0.01f, 2600.0f, 1.0f, 0.03f, 0.3f), burst(0.04f, 1700.0f, 1.0f, 0.02f, 0.2f)};
         }},
        // Distant crows over the field.
        {voices::kCrow1, 0.90f,
         [] {
             Clip c;
             caw(c, 0.0f, 620.0f, 2);
             return c;
         }},
        {voices::kCrow2, 0.90f,
         [] {
             Clip c;
             caw(c, 0.0f, 540.0f, 3);
             return c;
         }},
        // The Tonberry comes: a low brass cluster swelling open, a tritone above, a gong.
        {voices::kTonberrySting, 0.85f,
         [] {
             Clip c;
             Patch brass = filtered(tone(Wave::Saw, held(0.3f, 0.9f, 0.9f)), FilterMode::LowPass, 1600.0f, 1.2f);
             brass = sweeping(brass, 0.15f, 1.2f);
             brass.second = Wave::Saw;
             brass.secondRatio = 1.008f;
             brass.secondLevel = 0.7f;
             for (float hz : {73.4f, 77.8f, 110.0f}) c.push_back(at(brass, 0.0f, 1.6f, hz, 0.3f));
             Patch strings = filtered(tone(Wave::Saw, held(0.5f, 0.8f)), FilterMode::LowPass, 3000.0f);
             strings.vibratoHz = 5.0f;
             strings.vibratoDepth = 0.008f;
             c.push_back(at(strings, 0.3f, 1.4f, 587.3f, 0.12f));
             c.push_back(at(strings, 0.3f, 1.4f, 830.6f, 0.12f));
             bell(c, 0.0f, 98.0f, 0.6f, 2.5f);
             c.push_back(thump(0.0f, 40.0f, 1.0f, 0.7f));
             return c;
         }},
    };
    return all;
}

}  // namespace

const std::vector<std::string>& gameSoundNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const Recipe& recipe : recipes()) list.emplace_back(recipe.name);
        return list;
    }();
    return names;
}

engine::SoundBank gameSoundBank(int sampleRate) {
    engine::SoundBank bank;
    for (const Recipe& recipe : recipes())
        bank[recipe.name] = engine::renderClip(recipe.name, recipe.make(), sampleRate, recipe.peak);
    return bank;
}

}  // namespace app
