/*
 * Cleans up a clip's data once, as it is built, so that playback can binary-search the events by
 * time and send them by number.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationClip::AnimationClip(std::string name, float length, bool loop, std::vector<AnimationEvent> events)
    : name_(std::move(name)),
      length_(std::isfinite(length) && length > 0.0f ? length : 0.0f),
      loop_(loop),
      events_(std::move(events)) {
    for (AnimationEvent& event : events_) {
        // NaN is caught first: clamp would pass it on, and the sort needs comparable times.
        event.time = std::isnan(event.time) ? 0.0f : std::clamp(event.time, 0.0f, length_);
        event.message = MessageId::of(event.functionName);
    }
    std::stable_sort(events_.begin(), events_.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

}  // namespace engine
