// Object pools: instances handed out and given back, reuse by template, the on-spawned message,
// and instances that go away with their scene.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/pool/Pools.h"

using engine::Engine;
using engine::GameObject;
using engine::Pools;
using engine::Template;
using engine::Vec3;

namespace {

// Counts "OnSpawned" and notes where and whether its object was active when it arrived.
class SpawnWatcher : public engine::Component {
public:
    SpawnWatcher() {
        // The handler reads the transform and the active state while the message is being
        // delivered, so it records what a receiver sees at that moment rather than after spawn()
        // has returned.
        onMessage("OnSpawned", [this] {
            ++spawns;
            positionAtSpawn = transform().position();
            activeAtSpawn = gameObject().activeInHierarchy();
        });
    }
    // The count lives as long as the instance, so it keeps rising over reuses and tells a reused
    // object from a new one.
    int spawns = 0;
    Vec3 positionAtSpawn{0.0f};
    bool activeAtSpawn = false;
};

// A template here is a name and a function that fills a new root object. The watcher is added when
// an instance is built, so reuse must not add a second one.
Template watched(const std::string& name) {
    return {name, [](GameObject& root) { root.addComponent<SpawnWatcher>(); }};
}

const engine::Quat kNoTurn = engine::identityRotation();

}  // namespace

TEST(Pools, GivenBackInstancesAreReusedAndToldOfEverySpawn) {
    Engine engine;
    Pools& pools = engine.system<Pools>();
    const Template bullet = watched("Bullet");

    GameObject* first = pools.spawn("BulletsHandGun", bullet, Vec3(1, 0, 2), kNoTurn);
    // This pointer is used again after the object was given back and reused, which works because
    // giving back deactivates the object and does not destroy it.
    auto* watcher = first->getComponent<SpawnWatcher>();
    EXPECT_EQ(watcher->spawns, 1) << "a new instance is told too";
    EXPECT_TRUE(pools.isSpawned(first));
    GameObject* second = pools.spawn("BulletsHandGun", bullet, Vec3(0.0f), kNoTurn);
    EXPECT_NE(second, first) << "an instance that is out is not handed out again";

    EXPECT_TRUE(pools.despawn("BulletsHandGun", first));
    EXPECT_FALSE(first->activeSelf());
    EXPECT_FALSE(pools.isSpawned(first));
    // Taken after the give-back: two objects exist, one of them idle. The count staying the same
    // after the next spawn shows that nothing was created.
    const std::size_t objects = engine.objectCount();
    GameObject* again = pools.spawn("BulletsHandGun", bullet, Vec3(5, 0, 6), engine::yawDegrees(90.0f));
    EXPECT_EQ(again, first);
    EXPECT_EQ(engine.objectCount(), objects);
    EXPECT_EQ(watcher->spawns, 2);
    // The despawn had switched the object off, so the pool must switch it on again before sending
    // the message.
    EXPECT_TRUE(watcher->activeAtSpawn);
    EXPECT_EQ(watcher->positionAtSpawn, Vec3(5, 0, 6)) << "moved before it is told";
    // A yaw of 90 degrees turns forward onto +X; the tolerance allows for rounding in the
    // rotation.
    EXPECT_NEAR(first->transform().forward().x, 1.0f, 1e-5f);
    // Three spawns were served by two instances, and both are out now.
    EXPECT_EQ(pools.instanceCount("BulletsHandGun"), 2u);
    EXPECT_EQ(pools.spawnedCount("BulletsHandGun"), 2u);
}

TEST(Pools, PoolsAndTemplatesAreKeptApart) {
    Engine engine;
    Pools& pools = engine.system<Pools>();
    const Template shell = watched("Shell");
    const Template flare = watched("Flare");
    GameObject* fromShells = pools.spawn("BulletShellsHandGun", shell, Vec3(0.0f), kNoTurn);

    // A refused give-back must change nothing: the object stays active and still counts as
    // spawned.
    EXPECT_FALSE(pools.despawn("MuzzleFlaresHandGun", fromShells)) << "not out of that pool";
    EXPECT_TRUE(fromShells->activeSelf());
    EXPECT_TRUE(pools.isSpawned(fromShells));

    // From here the shell lies idle, so the next two spawns could wrongly pick it up if the pool
    // or the template were ignored.
    ASSERT_TRUE(pools.despawn("BulletShellsHandGun", fromShells));
    EXPECT_NE(pools.spawn("MuzzleFlaresHandGun", shell, Vec3(0.0f), kNoTurn), fromShells)
        << "another pool has its own instances";
    EXPECT_NE(pools.spawn("BulletShellsHandGun", flare, Vec3(0.0f), kNoTurn), fromShells)
        << "another template in the same pool is not reused";
    // The idle shell comes back once both the pool and the template match.
    EXPECT_EQ(pools.spawn("BulletShellsHandGun", shell, Vec3(0.0f), kNoTurn), fromShells);

    // An object the pools did not make is refused and left active; null is refused too.
    GameObject* stranger = engine.createObject("stranger");
    EXPECT_FALSE(pools.despawn("BulletShellsHandGun", stranger));
    EXPECT_TRUE(stranger->activeSelf());
    EXPECT_FALSE(pools.despawn("BulletShellsHandGun", nullptr));
}

TEST(Pools, ASecondDespawnIsIgnored) {
    Engine engine;
    Pools& pools = engine.system<Pools>();
    const Template impact = watched("Impact");
    GameObject* used = pools.spawn("BulletImpactsHandGun", impact, Vec3(0.0f), kNoTurn);
    EXPECT_TRUE(pools.despawn("BulletImpactsHandGun", used));
    // The first call already made the instance idle. Were it listed as idle twice, the two spawns
    // below would both return it.
    EXPECT_FALSE(pools.despawn("BulletImpactsHandGun", used));
    GameObject* a = pools.spawn("BulletImpactsHandGun", impact, Vec3(0.0f), kNoTurn);
    GameObject* b = pools.spawn("BulletImpactsHandGun", impact, Vec3(0.0f), kNoTurn);
    EXPECT_EQ(a, used);
    EXPECT_NE(b, used) << "a double give-back must not hand the instance out twice";
}

TEST(Pools, InstancesGoWithTheirSceneOrWhenDestroyed) {
    Engine engine;
    Pools& pools = engine.system<Pools>();
    const Template fx = watched("MeleeHit");
    // The scenes build nothing, so the object counts below come from the pools alone.
    engine.registerScene("battle", [](Engine&) {});
    engine.registerScene("title", [](Engine&) {});
    engine.loadSceneNow("battle");

    // Preloading creates idle instances: they count as instances but not as spawned.
    pools.preload("MeleeHitFX", fx, 3);
    EXPECT_EQ(pools.instanceCount("MeleeHitFX"), 3u);
    EXPECT_EQ(pools.spawnedCount("MeleeHitFX"), 0u);
    const std::size_t objects = engine.objectCount();
    GameObject* hit = pools.spawn("MeleeHitFX", fx, Vec3(0.0f), kNoTurn);
    EXPECT_EQ(engine.objectCount(), objects) << "preloaded instances are used first";
    // One message after one spawn shows that preloading sent none.
    EXPECT_EQ(hit->getComponent<SpawnWatcher>()->spawns, 1);

    // The object is destroyed while it is out; after the step the pool has forgotten it, leaving 2
    // of 3.
    engine.destroy(hit);
    engine.step();
    EXPECT_EQ(pools.instanceCount("MeleeHitFX"), 2u);

    // This load is carried out by the step that follows, and it takes the two idle instances along
    // with the scene.
    ASSERT_TRUE(engine.loadScene("title"));
    engine.step();
    EXPECT_EQ(pools.instanceCount("MeleeHitFX"), 0u);
    EXPECT_EQ(engine.objectCount(), 0u);
    // The pool must build a new object here, as the instances it held are gone.
    GameObject* fresh = pools.spawn("MeleeHitFX", fx, Vec3(0.0f), kNoTurn);
    EXPECT_EQ(engine.objectCount(), 1u) << "a new scene starts with empty pools";
    EXPECT_TRUE(pools.isSpawned(fresh));
    // None is given back in between, so each spawn needs an instance of its own: 1 + 100 = 101.
    for (int i = 0; i < 100; ++i) pools.spawn("MeleeHitFX", fx, Vec3(0.0f), kNoTurn);
    EXPECT_EQ(pools.instanceCount("MeleeHitFX"), 101u);
    EXPECT_EQ(pools.spawnedCount("MeleeHitFX"), 101u);
}

TEST(Pools, SpawnUnderAParentPlacesTheInstanceInTheWorld) {
    Engine engine;
    Pools& pools = engine.system<Pools>();
    GameObject* holder = engine.createObject("SoundEffects");
    // The holder is off the origin to tell world from local positions: taken as local, (1, 2, 3)
    // would end up at (11, 2, 3).
    holder->transform().setPosition(Vec3(10, 0, 0));
    const Template sound = watched("SoundSource");
    GameObject* source = pools.spawn("SoundEffects", sound, Vec3(1, 2, 3), kNoTurn, holder);
    EXPECT_EQ(source->transform().parent(), &holder->transform());
    EXPECT_EQ(source->transform().position(), Vec3(1, 2, 3));
    pools.despawn("SoundEffects", source);
    // No parent is passed this time, so the reused object must leave its old holder; kept below it
    // with a local position, it would stand at x = 14.
    GameObject* again = pools.spawn("SoundEffects", sound, Vec3(4, 0, 0), kNoTurn);
    EXPECT_EQ(again, source);
    EXPECT_EQ(again->transform().parent(), nullptr);
    EXPECT_EQ(again->transform().position(), Vec3(4, 0, 0));
}
