#pragma once
// A look-ahead peak limiter for a stereo stream: the output is delayed by a short window, and the
// gain falls smoothly before a peak arrives, so no sample leaves above the ceiling and the gain
// never jumps (no clicks, no hard clipping). The gain recovers over the release time.

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

class Limiter {
public:
    // ceiling: the largest sample let through (0.87 is about -1.2 dBFS).
    explicit Limiter(int sampleRate, float ceiling = 0.87f, float lookAheadSeconds = 0.0015f,
                     float releaseSeconds = 0.12f);

    // Limits frames of interleaved stereo in place.
    void process(float* stereo, std::size_t frames);
    float ceiling() const { return ceiling_; }
    // Samples of delay the look-ahead adds.
    std::size_t latency() const { return window_; }
    // The gain applied to the last frame (1 when nothing was limited).
    float gain() const { return lastGain_; }

private:
    float ceiling_;
    std::size_t window_;
    float release_;
    std::vector<float> delayed_;  // window_ frames of stereo awaiting output
    // The gains the last window_ + 1 frames need, as a queue that keeps only those that can still
    // be the smallest (each smaller than all after it): the minimum is at its front.
    std::vector<std::pair<std::size_t, float>> lows_;
    std::size_t lowsFront_ = 0, lowsCount_ = 0;
    std::vector<float> held_;  // the smoothed minimum of the last window_ frames, for the box average
    std::size_t at_ = 0;
    float released_ = 1.0f;
    double boxSum_ = 0.0;
    float lastGain_ = 1.0f;
};

}  // namespace engine
