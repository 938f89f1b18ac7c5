#pragma once
// The animation system: once per frame, in FramePhase::Animation, advances every active, enabled
// Animator in the order the animators were created, each by the game's frame time or, in
// UnscaledTime mode, by the real frame time. Animators join it when they wake, leave the steps
// while switched off, and leave it when their object is destroyed.
//
// While the frame time stays the same, an animator whose coming steps pass no event and reach no
// end is left out of them: the system plans those quiet steps once and sums their time when it is
// read (the same additions, in the same order), when the animator changes, or when the plan ends.
// One that stands still (speed 0, or an ended clip holding its last frame) is left out until it
// changes.

#include <cstdint>
#include <limits>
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

    // Sums the time of the quiet steps the animator was left out of so far.
    void settle(const Animator& animator);
    // Settles it and steps it one by one again (its state is about to change).
    void unplan(const Animator& animator);

private:
    // An animator the system steps, with its step state: the animators' own step states point
    // here, in the order of the animators' serials.
    struct Track {
        AnimatorStepState step;  // first: the animator's step_ points at its track
        std::uint64_t serial = 0;
        Animator* animator = nullptr;  // null once removed during a step
        // The quiet steps planned: steps planStep+1 .. quietThrough each add plannedDelta, ending
        // at plannedTime; steps up to planStep are summed into step.time already. quietThrough
        // kNever: standing still, the steps add nothing.
        bool planned = false;
        std::int64_t planStep = 0;
        std::int64_t quietThrough = 0;
        double plannedDelta = 0.0;
        double plannedTime = 0.0;
    };
    // Per track: the first step that visits it (none while unlisted, later while quiet by plan).
    static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

    void step();
    void insert(Animator& animator);
    // Points the animators of tracks_[from...] at their step states (after tracks moved).
    void repoint(std::size_t from);
    std::vector<Track>::iterator find(const Animator& animator);
    Track* trackOf(const Animator& animator);
    // Sums the planned steps up to step `through`; the plan ends when it is used up or `drop`.
    void catchUp(std::size_t index, std::int64_t through, bool drop);
    // catchUp() of the animator's track, if planned, through the steps it has had by now.
    void catchUpNow(const Animator& animator, bool drop);
    void plan(std::size_t index, double delta);
    // For an animator whose steps do not move it (speed or frame time 0, or a clip that has ended
    // and holds its last frame): none until it changes.
    void planStandingStill(std::size_t index);
    void dropAllPlans();

    Engine& engine_;
    std::vector<Track> tracks_;         // by serial; switched-off animators stay, not listed
    std::vector<std::int64_t> wakeAt_;  // by track
    std::vector<Animator*> joining_;    // added while stepping, placed afterwards
    std::int64_t steps_ = 0;            // steps begun
    std::size_t cursor_ = 0;            // during a step: the tracks before it have been passed
    std::size_t planCount_ = 0;         // tracks with a plan
    float planScaled_ = -1.0f;          // the frame times the plans assume
    float planUnscaled_ = -1.0f;
    bool stepping_ = false;
    bool anyRemoved_ = false;  // a track was cleared during the step
};

}  // namespace engine
