#pragma once
// Object pools by name. spawn() hands out an instance of a template at a position and rotation:
// an instance of that same template (same recipe name) that was given back to that pool, or a new
// one. It is moved, activated and then sent the message "OnSpawned" on every spawn, the first one
// included. despawn() deactivates an instance and gives it back; an object that is not out of
// that pool (never spawned from it, or already given back) is left alone.
//
// Instances are ordinary scene objects: they are destroyed with their scene (or by anyone), and
// the pools skip them from then on and drop their records as they go. Which given-back instance is reused first is
// fixed (the one given back last), so runs repeat exactly.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

namespace engine {

class Engine;
class GameObject;

class Pools {
public:
    explicit Pools(Engine& engine);
    Pools(const Pools&) = delete;
    Pools& operator=(const Pools&) = delete;

    GameObject* spawn(const std::string& poolName, const Template& recipe, const Vec3& position, const Quat& rotation,
                      GameObject* parent = nullptr);
    // True when the object was out of that pool and has now been given back.
    bool despawn(const std::string& poolName, GameObject* object);
    // The object is an instance of some pool and is out (spawned, not given back).
    bool isSpawned(const GameObject* object) const;
    // Creates count instances of the template in the pool, inactive and ready to be handed out.
    void preload(const std::string& poolName, const Template& recipe, int count);

    // Living instances of the pool, and how many of them are out.
    std::size_t instanceCount(const std::string& poolName) const;
    std::size_t spawnedCount(const std::string& poolName) const;

private:
    // The instances of one template given back to a pool, the one given back last at the end.
    struct Shelf {
        std::string recipe;
        std::vector<Ref<GameObject>> idle;
    };
    struct Pool {
        std::string name;
        std::vector<Shelf> shelves;  // one per template name, in the order first seen: a pool has few
    };
    struct Instance {
        Ref<GameObject> object;
        Pool* pool = nullptr;
        std::size_t shelf = 0;  // its template's shelf in the pool
        bool spawned = false;
    };

    Pool& poolNamed(const std::string& name);
    static std::size_t shelfOf(Pool& pool, const std::string& recipe);
    // The instance record of a living object, or nullptr (a stale record is dropped).
    Instance* record(const GameObject* object);
    const Instance* record(const GameObject* object) const;
    GameObject* takeIdle(Pool& pool, std::size_t shelf);
    GameObject* create(Pool& pool, std::size_t shelf, const Template& recipe, const Vec3& position,
                       const Quat& rotation, GameObject* parent);
    void forgetDeadInstances();

    Engine& engine_;
    // A handful, looked up by name at every spawn: a short list beats a tree of texts. Each pool
    // stays where it is (instances point at theirs).
    std::vector<std::unique_ptr<Pool>> pools_;
    // Looked up by address only (never walked in an order that matters); the Ref guards against a
    // new object at the address of a destroyed one.
    std::unordered_map<const GameObject*, Instance> instances_;
    // Records of destroyed instances are swept out whenever the records have doubled.
    static constexpr std::size_t kFirstSweep = 64;
    std::size_t sweepAt_ = kFirstSweep;
};

}  // namespace engine
