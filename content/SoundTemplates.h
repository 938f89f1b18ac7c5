#pragma once
// The battle's sounds: the clips of the controller's one-shots (countdown, victory, stars,
// purchase) and the pooled sound-effect templates units hand out from the pool "SoundEffects"
// (melee hits, shots, zombie growls). Clips are short synthesised tones and noise bursts, made
// once per run and shared.

#include <memory>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/core/Template.h"

namespace content {

// The clip of that name ("ready", "start", "victory", "stars", "buy", "melee1" ... "melee3",
// "meleeWeapon1", "fireBullet1", "zombieNormal1" ... "zombieNormal3", "zombieFemale1",
// "zombieBossSnapperGrowl"); an unknown name gives a silent clip of that name.
std::shared_ptr<const engine::AudioClip> battleClip(std::string_view name);

// Makes every battle clip now. A process that forks battle workers calls it first, so that each
// worker finds the clips made instead of synthesising them again (the same samples either way).
void makeBattleClips();

// Makes every battle clip not made yet as a silent clip of the same length (no samples at all), for
// a process that never plays a sound (the headless battle and the lab): a sound-effect object
// lasts as long as with the synthesised clip, so the battle is the same.
void makeSilentBattleClips();

// A sound-effect object: an AudioSource that plays the clip each time it is handed out, and a
// TK_DestroyMe that gives it back to "SoundEffects" once the clip has sounded.
engine::Template soundEffectTemplate(std::string_view clipName);

}  // namespace content
