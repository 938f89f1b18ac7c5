/*
 * Hands out pooled objects and takes them back. A spawn finds the pool and the shelf for the
 * recipe name, reuses an idle object or instantiates one, then marks its record as spawned; a
 * despawn clears that mark and puts the object back on its shelf. The records decide what is out
 * and what is idle, while the shelves only list candidates, which are checked again when taken.
 * Objects can be destroyed from outside at any time, so dead entries are dropped as they are met
 * and in occasional sweeps.
 */
#include "engine/pool/Pools.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {
// An object whose destruction has been requested still exists but must not be handed out or
// counted.
bool usable(const GameObject* object) { return object && !object->destroyRequested(); }
}  // namespace

Pools::Pools(Engine& engine) : engine_(engine) {}

// Creates the pool on first use. Only spawn and preload come through here, so despawning or
// counting with an unknown name adds nothing.
Pools::Pool& Pools::poolNamed(const std::string& name) {
    for (const auto& pool : pools_) {
        if (pool->name == name) return *pool;
    }
    pools_.push_back(std::make_unique<Pool>(Pool{name, {}}));
    return *pools_.back();
}

// Returns an index because adding a shelf can move the others in memory. Shelves are never removed
// or reordered, so an index stored in a record stays valid.
std::size_t Pools::shelfOf(Pool& pool, const std::string& recipe) {
    for (std::size_t i = 0; i < pool.shelves.size(); ++i) {
        if (pool.shelves[i].recipe == recipe) return i;
    }
    pool.shelves.push_back(Shelf{recipe, {}});
    return pool.shelves.size() - 1;
}

Pools::Instance* Pools::record(const GameObject* object) {
    if (!object) return nullptr;
    auto it = instances_.find(object);
    if (it == instances_.end()) return nullptr;
    // The address matches but the object may not: the one recorded here is gone, so the record
    // says nothing about this one.
    if (it->second.object.get() != object) {
        instances_.erase(it);
        return nullptr;
    }
    return &it->second;
}

// Gives the same answer as the other overload but leaves a stale record in place, since it cannot
// change the map.
const Pools::Instance* Pools::record(const GameObject* object) const {
    if (!object) return nullptr;
    auto it = instances_.find(object);
    if (it == instances_.end() || it->second.object.get() != object) return nullptr;
    return &it->second;
}

GameObject* Pools::takeIdle(Pool& pool, std::size_t shelf) {
    auto& idle = pool.shelves[shelf].idle;
    while (!idle.empty()) {
        GameObject* object = idle.back().get();
        idle.pop_back();
        if (!usable(object)) continue;
        // The entry is used only if its record still places it in this pool and not spawned; other
        // entries are discarded for good.
        Instance* instance = record(object);
        if (instance && instance->pool == &pool && !instance->spawned) return object;
    }
    return nullptr;
}

GameObject* Pools::create(Pool& pool, std::size_t shelf, const Template& recipe, const Vec3& position,
                          const Quat& rotation, GameObject* parent) {
    // The next limit is twice the survivors, but at least 64: with 40 left it is 80, with 20 left
    // it is 64. This keeps the cost of sweeping small per object created.
    if (instances_.size() >= sweepAt_) {
        forgetDeadInstances();
        sweepAt_ = std::max<std::size_t>(kFirstSweep, instances_.size() * 2);
    }
    GameObject* object = engine_.instantiate(recipe, position, rotation, parent);
    // Overwrites any stale record left at the same address.
    instances_[object] = Instance{Ref<GameObject>(object), &pool, shelf, false};
    return object;
}

GameObject* Pools::spawn(const std::string& poolName, const Template& recipe, const Vec3& position,
                         const Quat& rotation, GameObject* parent) {
    Pool& pool = poolNamed(poolName);
    const std::size_t shelf = shelfOf(pool, recipe.name);
    GameObject* object = takeIdle(pool, shelf);
    if (object) {
        // Placed before it is activated, so code that runs on activation already sees the new
        // parent and position. Without a parent, it is detached from its previous one.
        object->transform().setParent(parent ? &parent->transform() : nullptr);
        object->transform().setPosition(position);
        object->transform().setRotation(rotation);
    } else {
        object = create(pool, shelf, recipe, position, rotation, parent);
    }
    // Marked before activation and the message, so a handler that despawns the object at once
    // finds it spawned. The record exists, as takeIdle has just checked it or create has just
    // added it.
    record(object)->spawned = true;
    object->setActive(true);
    // The object's handlers may give it back or destroy it at once; it is returned all the same.
    static const MessageId kOnSpawned = MessageId::of("OnSpawned");
    object->sendMessage(kOnSpawned);
    return object;
}

bool Pools::despawn(const std::string& poolName, GameObject* object) {
    Instance* instance = record(object);
    if (!instance || !instance->spawned || instance->pool->name != poolName) return false;
    // Cleared before deactivation, so a second despawn from a handler returns false and cannot
    // shelve the object twice.
    instance->spawned = false;
    // An object about to be destroyed is not shelved, yet the call still deactivates it and
    // returns true.
    if (!object->destroyRequested()) instance->pool->shelves[instance->shelf].idle.emplace_back(object);
    object->setActive(false);
    return true;
}

bool Pools::isSpawned(const GameObject* object) const {
    const Instance* instance = record(object);
    return instance && instance->spawned;
}

void Pools::preload(const std::string& poolName, const Template& recipe, int count) {
    Pool& pool = poolNamed(poolName);
    const std::size_t shelf = shelfOf(pool, recipe.name);
    // Adds count new instances whatever is already idle: 5 on top of 3 gives 8. Zero or a negative
    // count creates none.
    for (int i = 0; i < count; ++i) {
        GameObject* object = create(pool, shelf, recipe, Vec3(0.0f), identityRotation(), nullptr);
        pool.shelves[shelf].idle.emplace_back(object);
        object->setActive(false);
    }
}

std::size_t Pools::instanceCount(const std::string& poolName) const {
    std::size_t count = 0;
    // Walks the records of all pools, so the cost grows with the total, not with this pool's size.
    for (const auto& [key, instance] : instances_) {
        if (instance.pool->name == poolName && usable(instance.object.get())) ++count;
    }
    return count;
}

std::size_t Pools::spawnedCount(const std::string& poolName) const {
    std::size_t count = 0;
    for (const auto& [key, instance] : instances_) {
        if (instance.pool->name == poolName && instance.spawned && usable(instance.object.get())) ++count;
    }
    return count;
}

void Pools::forgetDeadInstances() {
    for (auto it = instances_.begin(); it != instances_.end();) {
        it = it->second.object ? std::next(it) : instances_.erase(it);
    }
    for (const auto& pool : pools_) {
        for (Shelf& shelf : pool->shelves) {
            // The remaining entries keep their order, so the object given back last is still
            // reused first.
            std::erase_if(shelf.idle, [](const Ref<GameObject>& r) { return !r; });
        }
    }
}

}  // namespace engine
