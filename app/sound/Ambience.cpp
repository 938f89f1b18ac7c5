/*
 * Synthesises a stereo background of wind, a low drone and crow calls. moodOfStage derives levels,
 * pitch and a seed from the stage id, and BattlefieldAmbience sets up its oscillators, filters and
 * random generator from that mood. render mixes the three layers sample by sample and carries
 * their state from one block to the next, so successive blocks join up.
 */
#include "app/sound/Ambience.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A slow wobble from 0 to 1 made of two unrelated sines, so it never quite repeats.
float wander(double t, double hz, double phase) {
    // The swings of 0.3 and 0.2 around 0.5 add up to at most 0.5, which keeps the result between 0
    // and 1.
    return static_cast<float>(0.5 + 0.3 * std::sin(kTwoPi * hz * t + phase) +
                              0.2 * std::sin(kTwoPi * hz * 2.37 * t + phase * 1.7));
}

}  // namespace

AmbienceMood moodOfStage(const std::string& stageId) {
    AmbienceMood mood;
    // A 32-bit FNV-1a hash gives a stage id the same seed on every run, which std::hash does not
    // promise.
    std::uint32_t hash = 2166136261u;
    for (char c : stageId) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    mood.seed = hash;
    // An id that does not start with a digit from 1 to 9, an underscore and something more keeps
    // the default mood apart from the seed.
    if (stageId.size() < 3 || stageId[1] != '_' || stageId[0] < '1' || stageId[0] > '9') return mood;
    const int world = stageId[0] - '0';
    const bool boss = stageId.substr(2) == "BOSS";
    const int number = boss ? 10 : std::clamp(std::atoi(stageId.c_str() + 2), 1, 9);
    // Higher numbers bring more wind and shorter waits between crows: number 5 gives a wind level
    // of 0.16 and 8.5 seconds.
    mood.windLevel = 0.11f + 0.01f * static_cast<float>(number);
    mood.crowSeconds = 12.0f - 0.7f * static_cast<float>(number);
    // Each world a semitone lower and a little louder.
    mood.droneHz = 41.2f * std::pow(2.0f, -static_cast<float>(world - 1) / 12.0f);
    mood.droneLevel = 0.07f + 0.015f * static_cast<float>(world - 1);
    if (boss) {
        mood.droneLevel += 0.035f;
        mood.droneCutoff = 160.0f;
        // Replaces the 5 seconds that number 10 gave above, so crows are rarer on a boss stage.
        mood.crowSeconds = 20.0f;
    }
    return mood;
}

BattlefieldAmbience::BattlefieldAmbience(AmbienceMood mood, std::vector<std::shared_ptr<const engine::AudioClip>> crows)
    : mood_(mood),
      crows_(std::move(crows)),
      windLeft_(engine::Wave::Noise, 0.5f, mood.seed | 1u),
      windRight_(engine::Wave::Noise, 0.5f, (mood.seed * 747796405u) | 1u),
      windFilterLeft_(engine::FilterMode::BandPass),
      windFilterRight_(engine::FilterMode::BandPass),
      windLowLeft_(engine::FilterMode::LowPass),
      windLowRight_(engine::FilterMode::LowPass),
      drone_{engine::Oscillator(engine::Wave::Saw), engine::Oscillator(engine::Wave::Saw),
             engine::Oscillator(engine::Wave::Triangle)},
      droneFilter_(engine::FilterMode::LowPass),
      random_(mood.seed),
      phase_(static_cast<double>(mood.seed % 1000) * 0.00628) {
    drone_[1].reset(0.33);
    drone_[2].reset(0.61);
    nextCrow_ = 2.0 + std::uniform_real_distribution<double>(0.0, mood_.crowSeconds)(random_);
}

void BattlefieldAmbience::maybeStartCrow(int sampleRate) {
    if (time_ < nextCrow_ || crows_.empty()) return;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Between half and one and a half times crowSeconds, so 8.5 gives 4.25 to 12.75 seconds. It is
    // set before the clip is checked, so an empty clip costs one turn instead of being retried at
    // once.
    nextCrow_ = time_ + mood_.crowSeconds * (0.5 + unit(random_));
    const auto& clip =
        crows_[static_cast<std::size_t>(unit(random_) * static_cast<double>(crows_.size())) % crows_.size()];
    if (!clip || !clip->samples || clip->samples->empty()) return;
    const float pan = static_cast<float>(unit(random_) * 1.6 - 0.8);
    const float volume = static_cast<float>(0.12 + 0.1 * unit(random_));
    // Maps the pan to an angle whose cosine and sine are the two gains, which keeps the total
    // power constant; a pan of 0 gives about 0.707 on both sides.
    const float angle = (pan + 1.0f) * 0.785398f;
    // Far away: a little lower in pitch at times, as if another bird.
    const double pitch = 0.9 + 0.2 * unit(random_);
    // The step also converts the sample rate: a 44,100 Hz clip in 48,000 Hz output at pitch 1
    // moves about 0.919 samples a frame. The raw pointer relies on crows_ holding the clip while
    // the call plays.
    calls_.push_back(
        {clip.get(), 0.0, pitch * clip->sampleRate / sampleRate, volume * std::cos(angle), volume * std::sin(angle)});
}

void BattlefieldAmbience::render(float* stereo, std::size_t frames, int sampleRate) {
    const auto rate = static_cast<float>(sampleRate);
    const double dt = 1.0 / sampleRate;
    for (std::size_t i = 0; i < frames; ++i) {
        // The slow movements are worked out every 32 samples (under a millisecond).
        if ((i & 31) == 0) {
            if ((i & 255) == 0) maybeStartCrow(sampleRate);
            // Gusts: the level and the centre of the wind's band wander over ten seconds or so.
            gustLeft_ = wander(time_, 0.09, phase_);
            gustRight_ = wander(time_, 0.08, phase_ + 2.1);
            swell_ = 0.6f + 0.4f * wander(time_, 0.03, phase_ + 1.0);
        }
        const float gustLeft = gustLeft_, gustRight = gustRight_, swell = swell_;
        const float centreLeft = 250.0f + 700.0f * gustLeft, centreRight = 260.0f + 650.0f * gustRight;
        float left = windFilterLeft_.process(windLeft_.next(0.0f, rate), centreLeft, 1.4f, rate);
        float right = windFilterRight_.process(windRight_.next(0.0f, rate), centreRight, 1.4f, rate);
        // The added 0.3 keeps some wind between gusts: the factor runs from 0.3 to 1.3.
        left = windLowLeft_.process(left, 2500.0f, 0.6f, rate) * mood_.windLevel * (0.3f + gustLeft);
        right = windLowRight_.process(right, 2500.0f, 0.6f, rate) * mood_.windLevel * (0.3f + gustRight);
        // The drone: root, a detuned root and the fifth, swelling slowly.
        float drone = drone_[0].next(mood_.droneHz, rate) + drone_[1].next(mood_.droneHz * 1.004f, rate) +
                      0.6f * drone_[2].next(mood_.droneHz * 1.5f, rate);
        drone = droneFilter_.process(drone, mood_.droneCutoff * (0.8f + 0.4f * swell), 0.9f, rate) * mood_.droneLevel *
                swell;
        left += drone;
        right += drone;
        for (Call& call : calls_) {
            const auto& s = *call.clip->samples;
            const auto at = static_cast<std::size_t>(call.position);
            // Interpolation needs the sample after this one, so a call falls silent at its last
            // sample and waits to be removed after the block.
            if (at + 1 >= s.size()) continue;
            const auto frac = static_cast<float>(call.position - static_cast<double>(at));
            const float value = s[at] + (s[at + 1] - s[at]) * frac;
            left += value * call.left;
            right += value * call.right;
            call.position += call.step;
        }
        stereo[2 * i] = left;
        stereo[2 * i + 1] = right;
        time_ += dt;
    }
    calls_.erase(
        std::remove_if(calls_.begin(), calls_.end(),
                       [](const Call& c) { return c.position + 1.0 >= static_cast<double>(c.clip->samples->size()); }),
        calls_.end());
}

}  // namespace app
