#pragma once
// The game's sounds, as a designer tunes them: every clip the game names ("ready", "start",
// "victory", "stars", "buy", "warp", "upgradeStat", the melee hits, the weapon blow, the shot and
// the zombies' growls) and the window's own voices (each gun's shot and reload, impacts, falls,
// steps, crows, the Tonberry's sting), made once at start-up from notes on the synthesiser's
// patches. The music is in GameMusic, the battlefield's bed in Ambience.

#include <string>
#include <vector>

#include "engine/window/SdlAudioBackend.h"

namespace app {

// Voices of the window's own (beside the clips the game names).
namespace voices {
inline constexpr const char* kShotHandGun = "fireBullet1";  // the game's clip: the hand gun's shot
inline constexpr const char* kShotMachineGun = "shot.machineGun";
inline constexpr const char* kShotRailGun = "shot.railGun";
inline constexpr const char* kShotBazooka = "shot.bazooka";
inline constexpr const char* kReloadHandGun = "reload.handGun";
inline constexpr const char* kReloadMachineGun = "reload.machineGun";
inline constexpr const char* kReloadRailGun = "reload.railGun";
inline constexpr const char* kReloadBazooka = "reload.bazooka";
inline constexpr const char* kImpact = "impact";
inline constexpr const char* kClaw = "claw";
inline constexpr const char* kFallSoldier = "fall.soldier";
inline constexpr const char* kFallZombie = "fall.zombie";
inline constexpr const char* kFallBoss = "fall.boss";
inline constexpr const char* kStep1 = "step1";
inline constexpr const char* kStep2 = "step2";
inline constexpr const char* kCrow1 = "crow1";
inline constexpr const char* kCrow2 = "crow2";
inline constexpr const char* kTonberrySting = "tonberrySting";
}  // namespace voices

// Every voice's name, the game's clips first.
const std::vector<std::string>& gameSoundNames();
engine::SoundBank gameSoundBank(int sampleRate = 44100);

}  // namespace app
