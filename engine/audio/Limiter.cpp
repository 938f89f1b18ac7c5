#include "engine/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

Limiter::Limiter(int sampleRate, float ceiling, float lookAheadSeconds, float releaseSeconds)
    : ceiling_(ceiling),
      window_(std::max<std::size_t>(1, static_cast<std::size_t>(lookAheadSeconds * static_cast<float>(sampleRate)))),
      release_(1.0f - std::exp(-1.0f / (releaseSeconds * static_cast<float>(sampleRate)))),
      delayed_(2 * window_, 0.0f),
      lows_(window_ + 2),
      held_(window_, 1.0f),
      boxSum_(static_cast<double>(window_)) {}

// The gain of a frame is the box average, over the window, of the minimum gain that the frames of
// the window need: every term of that average is at most what the frame leaving now needs, so the
// frame never exceeds the ceiling, and the average ramps the gain down over the whole window.
void Limiter::process(float* stereo, std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) {
        const float left = stereo[2 * i], right = stereo[2 * i + 1];
        const float peak = std::max(std::abs(left), std::abs(right));
        const float required = peak > ceiling_ ? ceiling_ / peak : 1.0f;
        const std::size_t size = lows_.size();
        while (lowsCount_ > 0 && lows_[(lowsFront_ + lowsCount_ - 1) % size].second >= required) --lowsCount_;
        lows_[(lowsFront_ + lowsCount_) % size] = {at_, required};
        ++lowsCount_;
        while (lows_[lowsFront_].first + window_ < at_) {
            lowsFront_ = (lowsFront_ + 1) % size;
            --lowsCount_;
        }
        const float lowest = lows_[lowsFront_].second;
        released_ = lowest < released_ ? lowest : released_ + (lowest - released_) * release_;
        const std::size_t slot = at_ % window_;
        boxSum_ += static_cast<double>(released_) - static_cast<double>(held_[slot]);
        held_[slot] = released_;
        const float gain = std::min(1.0f, static_cast<float>(boxSum_ / static_cast<double>(window_)));
        const float outLeft = delayed_[2 * slot], outRight = delayed_[2 * slot + 1];
        delayed_[2 * slot] = left;
        delayed_[2 * slot + 1] = right;
        // The clamp only catches the rounding of the running sum.
        stereo[2 * i] = std::clamp(outLeft * gain, -ceiling_, ceiling_);
        stereo[2 * i + 1] = std::clamp(outRight * gain, -ceiling_, ceiling_);
        lastGain_ = gain;
        ++at_;
    }
}

}  // namespace engine
