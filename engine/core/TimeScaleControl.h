#pragma once
// The player's time-scale control, driven by the window's keys and by on-screen buttons alike: a
// speed of 0.5x, 1x, 2x or 4x, and a pause. The speed multiplies the engine's time scale for a
// frame only while the game itself has it at 1, and is taken back after the frame unless the game
// changed the scale meanwhile, so the game's own stops (a countdown's 0) are never overridden. A
// pause runs no frames at all. As an engine system (engine.system<TimeScaleControl>()) the engine
// applies it around each of its frames, headless or in a window.

#include <array>
#include <cstddef>

namespace engine {

class Engine;
class Time;

class TimeScaleControl {
public:
    static constexpr std::array<float, 4> kSpeeds = {0.5f, 1.0f, 2.0f, 4.0f};

    TimeScaleControl() = default;
    explicit TimeScaleControl(Engine&) {}

    // The speed of that factor (0.5, 1, 2 or 4); other factors are ignored.
    void setSpeed(float factor);
    void setSpeedIndex(int index);
    void faster() { setSpeedIndex(index_ + 1); }
    void slower() { setSpeedIndex(index_ - 1); }
    void togglePause() { paused_ = !paused_; }
    void setPaused(bool paused) { paused_ = paused; }

    float speed() const { return kSpeeds[static_cast<std::size_t>(index_)]; }
    bool paused() const { return paused_; }

    // Around one engine frame.
    void beforeFrame(Time& time);
    void afterFrame(Time& time);

private:
    int index_ = 1;
    bool paused_ = false;
    bool applied_ = false;
    float appliedScale_ = 1.0f;
};

}  // namespace engine
