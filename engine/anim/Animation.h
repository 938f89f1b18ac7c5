#pragma once
// The animation system: once per frame, in FramePhase::Animation, advances every active, enabled
// Animator in the order the animators were created, each by the game's frame time or, in
// UnscaledTime mode, by the real frame time. Animators join it when they wake.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Animator;
class Engine;
class GameObject;

class Animation {
public:
    explicit Animation(Engine& engine);
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    void add(Animator& animator);
    // Animators known to the system whose objects still exist.
    std::size_t animatorCount() const;

private:
    struct Entry {
        std::uint64_t serial = 0;
        Animator* animator = nullptr;  // valid while `alive` has not expired
        GameObject* object = nullptr;  // valid while `objectAlive` has not expired
        std::weak_ptr<Animator> alive;
        std::weak_ptr<GameObject> objectAlive;

        bool gone() const { return objectAlive.expired() || alive.expired() || object->isDestroyed(); }
    };

    void step();
    void insert(Entry entry);

    Engine& engine_;
    std::vector<Entry> entries_;  // by serial
    std::vector<Entry> joining_;  // added while stepping, merged afterwards
    bool stepping_ = false;
};

}  // namespace engine
