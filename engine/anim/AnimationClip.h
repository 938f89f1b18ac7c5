#pragma once
// An animation clip as the animation system sees it: a name, a length in seconds, whether it
// loops, and named events at given times. The pose itself is the renderer's business: it reads the
// playing clip and its time from the Animator.

#include <string>
#include <vector>

#include "engine/core/Message.h"

namespace engine {

struct AnimationEvent {
    float time = 0.0f;         // seconds from the start of the clip
    std::string functionName;  // the message sent to the animated object when the time is passed
    MessageId message{};       // functionName's number, given by the clip
};

class AnimationClip {
public:
    // A length below 0 (or not a number) counts as 0. Event times are clamped into [0, length] and
    // sorted; events at equal times keep the order given.
    AnimationClip(std::string name, float length, bool loop = false, std::vector<AnimationEvent> events = {});

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    bool loop() const { return loop_; }
    const std::vector<AnimationEvent>& events() const { return events_; }

private:
    std::string name_;
    float length_ = 0.0f;
    bool loop_ = false;
    std::vector<AnimationEvent> events_;
};

}  // namespace engine
