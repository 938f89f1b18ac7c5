/*
 * Adds up game time in Update until it reaches deathtimer, then gives the object up; the OnSpawned
 * message rewinds the same fields, so one component serves many hand-outs.
 */
#include "battle/TK_DestroyMe.h"

#include "engine/core/Engine.h"
#include "engine/pool/Pools.h"

TK_DestroyMe::TK_DestroyMe(float lifetime, std::string pool) : deathtimer(lifetime), poolName(std::move(pool)) {
    onMessage("OnSpawned", [this] { OnSpawned(); });
}

void TK_DestroyMe::Awake() { time_ = &engine().time(); }

void TK_DestroyMe::Update() {
    if (objectDestroyed) return;
    // Frames skipped since the last call must be in timer before this frame is added and compared,
    // or the object would outlive its deathtimer.
    addSkippedFrames(timer);
    const float frame = time_->deltaTime();
    timer += frame;
    if (timer >= deathtimer) {
        objectDestroyed = true;
        despawnOrDestroyObject();
        return;
    }
    skipUpdatesUntilDue(timer, frame, [this](float alive) { return alive >= deathtimer; });
}

void TK_DestroyMe::despawnOrDestroyObject() {
    engine::GameObject& self = gameObject();
    if (poolName.empty()) {
        engine().destroy(&self);
        return;
    }
    // An object that names a pool but was not handed out by it would otherwise live on forever.
    if (!engine().system<engine::Pools>().despawn(poolName, &self)) engine().destroy(&self);
}

void TK_DestroyMe::OnSpawned() {
    // Ends the previous life's skipping before timer restarts from zero.
    stopSkipping();
    timer = 0.0f;
    objectDestroyed = false;
}
