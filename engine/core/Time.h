#pragma once
// The engine clock. Each frame advances the unscaled clock by the frame's real duration and the
// game clock by that duration times the time scale.

#include <cstdint>

namespace engine {

class Time {
public:
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }

    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    std::int64_t frameCount() const { return frameCount_; }

    void beginFrame(float realSeconds) {
        ++frameCount_;
        unscaledDeltaTime_ = realSeconds;
        deltaTime_ = realSeconds * timeScale_;
        unscaledTime_ += unscaledDeltaTime_;
        time_ += deltaTime_;
    }

private:
    float timeScale_ = 1.0f;
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    std::int64_t frameCount_ = 0;
};

}  // namespace engine
