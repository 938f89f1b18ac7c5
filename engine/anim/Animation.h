#pragma once
// The animation system: once per frame, in FramePhase::Animation, advances every active, enabled
// Animator in the order the animators were created, each by the game's frame time or, in
// UnscaledTime mode, by the real frame time. Animators join it when they wake, leave the steps
// while switched off, and leave it when their object is destroyed.

#include <cstdint>
#include <vector>

namespace engine {

class Animator;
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
    struct Entry {
        std::uint64_t serial = 0;
        Animator* animator = nullptr;  // null once removed during a step
    };

    void step();
    void insert(Entry entry);

    Engine& engine_;
    std::vector<Entry> entries_;       // by serial
    std::size_t* stepNext_ = nullptr;  // during a step: the next entry it visits
    std::vector<Entry> joining_;       // added while stepping, merged afterwards
    bool stepping_ = false;
    bool anyRemoved_ = false;  // an entry of entries_ was cleared during the step
};

}  // namespace engine
