/*
 * Puts the chosen speed on the clock for a single frame, so beforeFrame and afterFrame must
 * bracket it.
 */
#include "engine/core/TimeScaleControl.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

void TimeScaleControl::setSpeedIndex(int index) { index_ = std::clamp(index, 0, static_cast<int>(kSpeeds.size()) - 1); }

void TimeScaleControl::setSpeed(float factor) {
    // A factor not in kSpeeds leaves the index unchanged.
    for (std::size_t i = 0; i < kSpeeds.size(); ++i) {
        if (kSpeeds[i] == factor) index_ = static_cast<int>(i);
    }
}

void TimeScaleControl::beforeFrame(Time& time) {
    applied_ = false;
    // A scale already set, such as 0, wins over the speed.
    if (time.timeScale() != 1.0f || speed() == 1.0f) return;
    appliedScale_ = speed();
    time.setTimeScale(appliedScale_);
    applied_ = true;
}

void TimeScaleControl::afterFrame(Time& time) {
    // A scale changed during the frame is kept.
    if (applied_ && time.timeScale() == appliedScale_) time.setTimeScale(1.0f);
    applied_ = false;
}

}  // namespace engine
