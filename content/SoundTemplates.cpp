/*
 * Turns a table of voices into short sound clips and keeps them in one map by name, so a name
 * keeps the clip first made for it. battleClip synthesises on a miss, while makeSilentBattleClips
 * fills the gaps with clips that have a length but no samples. Whichever comes first for a name
 * decides, so a silent process has to make its silent clips before it asks for clips or templates.
 * A template looks its clip up once, when it is made, and the objects built from it share that
 * clip.
 */
#include "content/SoundTemplates.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "battle/TK_DestroyMe.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "state/Constants.h"

namespace content {

namespace {

constexpr int kSampleRate = 22050;
constexpr float kTwoPi = 6.28318530718f;

// How a clip sounds: a tone gliding from one pitch to another, mixed with noise, under a
// decaying envelope.
struct Voice {
    std::string_view name;
    float seconds;
    float startHz;
    float endHz;
    float noise;  // share of noise, 0 to 1
    float decay;  // envelope decay per second
};

constexpr Voice kVoices[] = {
    {"ready", 0.35f, 660.0f, 660.0f, 0.0f, 4.0f},
    {"start", 0.50f, 990.0f, 990.0f, 0.0f, 3.0f},
    {"victory", 1.20f, 523.0f, 1046.0f, 0.0f, 1.5f},
    {"stars", 0.40f, 1318.0f, 1760.0f, 0.0f, 5.0f},
    {"buy", 0.25f, 880.0f, 1320.0f, 0.0f, 8.0f},
    {"melee1", 0.15f, 180.0f, 90.0f, 0.6f, 20.0f},
    {"melee2", 0.15f, 220.0f, 110.0f, 0.6f, 20.0f},
    {"melee3", 0.15f, 150.0f, 70.0f, 0.6f, 20.0f},
    {"meleeWeapon1", 0.20f, 400.0f, 200.0f, 0.5f, 15.0f},
    {"fireBullet1", 0.12f, 300.0f, 60.0f, 0.9f, 30.0f},
    {"zombieNormal1", 0.70f, 110.0f, 80.0f, 0.3f, 3.0f},
    {"zombieNormal2", 0.70f, 95.0f, 70.0f, 0.3f, 3.0f},
    {"zombieNormal3", 0.70f, 125.0f, 85.0f, 0.3f, 3.0f},
    {"zombieFemale1", 0.70f, 260.0f, 180.0f, 0.3f, 3.0f},
    {"zombieBossSnapperGrowl", 1.00f, 60.0f, 40.0f, 0.4f, 2.0f},
};

// The fraction is cut off: 0.15 seconds gives 3307 samples, not 3307.5. Synthesised and silent
// clips both take their count from here, which keeps their lengths equal.
int sampleCount(const Voice& voice) { return static_cast<int>(voice.seconds * static_cast<float>(kSampleRate)); }

std::shared_ptr<const engine::AudioClip> clipOf(const Voice& voice, std::shared_ptr<std::vector<float>> samples) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = std::string(voice.name);
    clip->samples = std::move(samples);
    clip->sampleRate = kSampleRate;
    return clip;
}

std::shared_ptr<const engine::AudioClip> synthesise(const Voice& voice) {
    auto samples = std::make_shared<std::vector<float>>();
    const int count = sampleCount(voice);
    samples->reserve(static_cast<std::size_t>(count));
    std::uint32_t noiseState = 0x9E3779B9u;  // fixed: every run makes the same clips
    float phase = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(kSampleRate);
        const float progress = static_cast<float>(i) / static_cast<float>(count);
        const float hz = voice.startHz + (voice.endHz - voice.startHz) * progress;
        // The phase is summed sample by sample so that the wave stays continuous while the pitch
        // glides. Half way through "victory" the pitch is 523 + 523 * 0.5 = 784.5 Hz.
        phase += kTwoPi * hz / static_cast<float>(kSampleRate);
        noiseState = noiseState * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly. Dividing by 2^24 gives 0 up to but not including 1,
        // which is then stretched to the range from -1 to 1.
        const float noise = static_cast<float>(noiseState >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
        // The second factor fades the sound in over the first 5 ms, about 110 samples, so a clip
        // starts at zero without a click. After that the decay rules: at 20 per second about 0.14
        // is left after 0.1 seconds.
        const float envelope = std::exp(-voice.decay * t) * std::min(1.0f, t * 200.0f);
        // The shares of tone and noise add up to 1 and the envelope stays at or below 1, so
        // samples lie between -0.4 and 0.4.
        samples->push_back(0.4f * envelope * ((1.0f - voice.noise) * std::sin(phase) + voice.noise * noise));
    }
    return clipOf(voice, std::move(samples));
}

// The map is created on first use, and std::less<> lets it be searched with a string_view without
// building a string.
std::map<std::string, std::shared_ptr<const engine::AudioClip>, std::less<>>& madeClips() {
    static std::map<std::string, std::shared_ptr<const engine::AudioClip>, std::less<>> made;
    return made;
}

}  // namespace

std::shared_ptr<const engine::AudioClip> battleClip(std::string_view name) {
    auto& made = madeClips();
    if (auto it = made.find(name); it != made.end()) return it->second;
    std::shared_ptr<const engine::AudioClip> clip;
    for (const Voice& voice : kVoices) {
        if (voice.name == name) clip = synthesise(voice);
    }
    if (!clip) {
        auto silent = std::make_shared<engine::AudioClip>();
        silent->name = std::string(name);
        clip = silent;
    }
    // The silent clip of an unknown name is stored as well, so asking again returns the same
    // object without another pass over the table.
    made.emplace(std::string(name), clip);
    return clip;
}

void makeBattleClips() {
    for (const Voice& voice : kVoices) battleClip(voice.name);
}

void makeSilentBattleClips() {
    auto& made = madeClips();
    for (const Voice& voice : kVoices) {
        // A clip made earlier keeps its samples; this call does not silence it.
        if (made.count(voice.name) > 0) continue;
        auto clip = std::make_shared<engine::AudioClip>();
        clip->name = std::string(voice.name);
        clip->sampleRate = kSampleRate;
        clip->silentSampleCount = static_cast<std::size_t>(sampleCount(voice));
        made.emplace(std::string(voice.name), std::move(clip));
    }
}

engine::Template soundEffectTemplate(std::string_view clipName) {
    auto clip = battleClip(clipName);
    return {"Sound_" + std::string(clipName), [clip](engine::GameObject& root) {
                auto* source = root.addComponent<engine::AudioSource>(clip);
                source->playOnAwake = true;
                // Back to the pool once the clip has sounded.
                root.addComponent<TK_DestroyMe>(clip->length() + 0.1f,
                                                std::string(com::FarrowTK::Constants::POOL_SOUND_EFFECTS));
            }};
}

}  // namespace content
