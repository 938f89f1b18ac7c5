#include "engine/pool/Pools.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {
bool usable(const GameObject* object) { return object && !object->destroyRequested(); }
}  // namespace

Pools::Pools(Engine& engine) : engine_(engine) {}

Pools::Pool& Pools::poolNamed(const std::string& name) {
    auto it = pools_.find(name);
    if (it == pools_.end()) it = pools_.emplace(name, Pool{name, {}}).first;
    return it->second;
}

Pools::Instance* Pools::record(const GameObject* object) {
    if (!object) return nullptr;
    auto it = instances_.find(object);
    if (it == instances_.end()) return nullptr;
    if (it->second.object.get() != object) {
        instances_.erase(it);
        return nullptr;
    }
    return &it->second;
}

const Pools::Instance* Pools::record(const GameObject* object) const {
    if (!object) return nullptr;
    auto it = instances_.find(object);
    if (it == instances_.end() || it->second.object.get() != object) return nullptr;
    return &it->second;
}

GameObject* Pools::takeIdle(Pool& pool, const std::string& recipe) {
    auto it = pool.idle.find(recipe);
    if (it == pool.idle.end()) return nullptr;
    auto& idle = it->second;
    while (!idle.empty()) {
        GameObject* object = idle.back().get();
        idle.pop_back();
        if (!usable(object)) continue;
        Instance* instance = record(object);
        if (instance && instance->pool == &pool && !instance->spawned) return object;
    }
    return nullptr;
}

GameObject* Pools::create(Pool& pool, const Template& recipe, const Vec3& position, const Quat& rotation,
                          GameObject* parent) {
    if (instances_.size() >= sweepAt_) {
        forgetDeadInstances();
        sweepAt_ = std::max<std::size_t>(kFirstSweep, instances_.size() * 2);
    }
    GameObject* object = engine_.instantiate(recipe, position, rotation, parent);
    instances_[object] = Instance{Ref<GameObject>(object), &pool, recipe.name, false};
    return object;
}

GameObject* Pools::spawn(const std::string& poolName, const Template& recipe, const Vec3& position,
                         const Quat& rotation, GameObject* parent) {
    Pool& pool = poolNamed(poolName);
    GameObject* object = takeIdle(pool, recipe.name);
    if (object) {
        object->transform().setParent(parent ? &parent->transform() : nullptr);
        object->transform().setPosition(position);
        object->transform().setRotation(rotation);
    } else {
        object = create(pool, recipe, position, rotation, parent);
    }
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
    instance->spawned = false;
    if (!object->destroyRequested()) instance->pool->idle[instance->recipe].emplace_back(object);
    object->setActive(false);
    return true;
}

bool Pools::isSpawned(const GameObject* object) const {
    const Instance* instance = record(object);
    return instance && instance->spawned;
}

void Pools::preload(const std::string& poolName, const Template& recipe, int count) {
    Pool& pool = poolNamed(poolName);
    for (int i = 0; i < count; ++i) {
        GameObject* object = create(pool, recipe, Vec3(0.0f), identityRotation(), nullptr);
        pool.idle[recipe.name].emplace_back(object);
        object->setActive(false);
    }
}

std::size_t Pools::instanceCount(const std::string& poolName) const {
    std::size_t count = 0;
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
    for (auto& [name, pool] : pools_) {
        for (auto& [recipe, idle] : pool.idle) {
            idle.erase(std::remove_if(idle.begin(), idle.end(), [](const Ref<GameObject>& r) { return !r; }),
                       idle.end());
        }
    }
}

}  // namespace engine
