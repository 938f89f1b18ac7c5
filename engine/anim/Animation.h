#pragma once
// The animation system: once per frame, in FramePhase::Animation, advances every active, enabled
// Animator in the order the animators were created, each by the game's frame time or, in
// UnscaledTime mode, by the real frame time. Animators join it when they wake, leave the steps
// while switched off, and leave it when their object is destroyed.

#include <cstdint>
#include <vector>

#include "engine/anim/Animator.h"

namespace engine {

class Engine;

class Animation {
public:
    explicit Animation(Engine& engine);
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    void add(Animator& animator);
    // An animator switched on again (enabled, or its object activated): one found switched off
    // has left the steps and comes back at its place; during a step, it is stepped in that step
    // when the step has not reached its place yet.
    void rejoin(Animator& animator);
    // An animator whose object is being destroyed: it is not stepped again.
    void remove(const Animator& animator);
    // Animators the system steps or will step (switched-off ones leave at the next step).
    std::size_t animatorCount() const;

private:
    // An animator the system steps, with its step state: the animators' own step states point
    // here, in the order of the animators' serials.
    struct Track {
        AnimatorStepState step;
        std::uint64_t serial = 0;
        Animator* animator = nullptr;  // null once removed during a step
    };

    void step();
    void insert(Animator& animator);
    // Points the animators of tracks_[from...] at their step states (after tracks moved).
    void repoint(std::size_t from);
    std::vector<Track>::iterator find(const Animator& animator);

    Engine& engine_;
    std::vector<Track> tracks_;       // by serial; switched-off animators stay, not listed
    std::vector<Animator*> joining_;  // added while stepping, placed afterwards
    bool stepping_ = false;
    bool anyRemoved_ = false;  // a track was cleared during the step
};

}  // namespace engine
