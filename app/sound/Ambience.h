#pragma once
// The bed of sound under a battle: wind over the field (noise through band-pass filters whose
// centres wander, in gusts, a little different on each side), a low drone for the dead (detuned
// saws under a dark filter, slowly swelling) and crows calling in the distance now and then. The
// stage decides the mood: later worlds sit on a lower, louder drone, boss stages on a darker one,
// and the stage's number sets how hard the wind blows and how often the crows call.

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioStream.h"
#include "engine/synth/Filter.h"
#include "engine/synth/Oscillator.h"

namespace app {

struct AmbienceMood {
    float windLevel = 0.15f;
    float droneHz = 41.2f;
    float droneLevel = 0.08f;
    float droneCutoff = 220.0f;
    float crowSeconds = 9.0f;  // the mean wait between two crows
    std::uint32_t seed = 1;
};

// The mood of a stage id ("1_1" ... "5_9", "1_BOSS", "2_BOSS", "SANDBOX"; anything else is calm).
AmbienceMood moodOfStage(const std::string& stageId);

class BattlefieldAmbience : public engine::AudioStream {
public:
    BattlefieldAmbience(AmbienceMood mood, std::vector<std::shared_ptr<const engine::AudioClip>> crows);

    void render(float* stereo, std::size_t frames, int sampleRate) override;

private:
    struct Call {
        const engine::AudioClip* clip;
        double position;
        double step;
        float left, right;
    };
    void maybeStartCrow(int sampleRate);

    AmbienceMood mood_;
    std::vector<std::shared_ptr<const engine::AudioClip>> crows_;
    engine::Oscillator windLeft_, windRight_;
    engine::Filter windFilterLeft_, windFilterRight_, windLowLeft_, windLowRight_;
    engine::Oscillator drone_[3];
    engine::Filter droneFilter_;
    std::vector<Call> calls_;
    std::mt19937 random_;
    double time_ = 0.0;
    double nextCrow_ = 0.0;
    double phase_;  // where the stage's gusts begin
    float gustLeft_ = 0.5f, gustRight_ = 0.5f, swell_ = 0.8f;
};

}  // namespace app
