// Range sensor: scans, the detected list, the detection callback, radius, layers, switching off.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/sensor/RangeSensor.h"

using engine::Engine;
using engine::GameObject;
using engine::PhysicsLayers;
using engine::RangeSensor;
using engine::Vec3;

namespace {

using Names = std::vector<std::string>;

// Builds a unit with a sphere of radius 0.5. A sensor finds it once its sphere touches the range,
// so the limit for the centre's distance is range + 0.5: with range 3, a unit at 3.5 is still
// reached and one at 4 is not.
GameObject* unitAt(Engine& engine, const char* name, Vec3 position, int layer) {
    GameObject* unit = engine.createObject(name);
    unit->setLayer(layer);
    unit->transform().setPosition(position);
    unit->addComponent<engine::Rigidbody>(1.0f, true);
    unit->addComponent<engine::SphereCollider>(0.5f, true);
    return unit;
}

// A soldier with its sensor on a child object, detecting zombies, logging every detection.
struct Watcher {
    GameObject* unit;
    GameObject* sensorObject;
    RangeSensor* sensor;
    Names detections;

    // The soldier stands at the origin, so the length of another unit's position is its distance
    // from the sensor. The callback stored below captures this, so a Watcher has to stay where it
    // was built for as long as its sensor can report.
    Watcher(Engine& engine, float range, RangeSensor::PulseMode mode = RangeSensor::PulseMode::Manual) {
        unit = unitAt(engine, "Soldier", Vec3(0.0f), PhysicsLayers::kPlayerUnits);
        sensorObject = engine.createObject("Sensor", unit);
        sensor = sensorObject->addComponent<RangeSensor>();
        sensor->sensorRange = range;
        sensor->setPulseMode(mode);
        // The mask includes the soldier's own layer. That makes the soldier a candidate by layer
        // and distance, so its absence from the results has to come from the sensor leaving out
        // its own unit.
        sensor->detectsOnLayers =
            PhysicsLayers::bit(PhysicsLayers::kEnemyUnits) | PhysicsLayers::bit(PhysicsLayers::kPlayerUnits);
        sensor->onDetected = [this](GameObject* detected, RangeSensor* from) {
            EXPECT_EQ(from, sensor);
            detections.push_back(detected->name());
        };
    }
    // Asks the sensor afresh on every call, in the sensor's order, so a test can see the list
    // change between two scans. The detections log differs: it keeps past reports even after a
    // unit has left.
    Names detected() const {
        Names out;
        for (GameObject* o : sensor->getDetected()) out.push_back(o->name());
        return out;
    }
};

}  // namespace

TEST(RangeSensor, PulseFindsObjectsAtOnceButNeverItsOwnUnit) {
    Engine engine;
    Watcher w(engine, 3.0f);
    unitAt(engine, "Zombie", {2.0f, 0.0f, 0.0f}, PhysicsLayers::kEnemyUnits);
    unitAt(engine, "FarZombie", {0.0f, 0.0f, 4.0f}, PhysicsLayers::kEnemyUnits);
    EXPECT_TRUE(w.detected().empty()) << "manual sensors wait for a pulse";

    w.sensor->pulse();
    EXPECT_EQ(w.detected(), (Names{"Zombie"}));
    EXPECT_EQ(w.detections, (Names{"Zombie"}));
}

TEST(RangeSensor, CallbackOncePerEntryAndAgainAfterLeavingAndComingBack) {
    Engine engine;
    Watcher w(engine, 3.0f, RangeSensor::PulseMode::EachFrame);
    GameObject* zombie = unitAt(engine, "Zombie", {2.0f, 0.0f, 0.0f}, PhysicsLayers::kEnemyUnits);
    // Five scans find the zombie five times, yet it is reported once, because a report needs a
    // unit that was absent from the scan before.
    engine.runFrames(5);
    EXPECT_EQ(w.detections, (Names{"Zombie"}));

    // At 9 the zombie is far beyond the reach of 3.5, so the next scans drop it from the list. Its
    // return to 1 then counts as a new entry and adds a second report.
    zombie->transform().setPosition({9.0f, 0.0f, 0.0f});
    engine.runFrames(2);
    EXPECT_TRUE(w.detected().empty());
    zombie->transform().setPosition({1.0f, 0.0f, 0.0f});
    engine.runFrames(3);
    EXPECT_EQ(w.detections, (Names{"Zombie", "Zombie"}));
}

// A callback may scan again: the inner scan reports only its own newcomers, the outer one goes on
// with the rest of its own.
TEST(RangeSensor, ACallbackThatScansAgainReportsEveryNewcomerOnce) {
    Engine engine;
    Watcher w(engine, 3.0f);
    unitAt(engine, "First", {1.0f, 0.0f, 0.0f}, PhysicsLayers::kEnemyUnits);
    unitAt(engine, "Second", {2.0f, 0.0f, 0.0f}, PhysicsLayers::kEnemyUnits);
    GameObject* late = unitAt(engine, "Late", {0.0f, 0.0f, 2.5f}, PhysicsLayers::kEnemyUnits);
    // Inactive objects are not found, so the outer scan collects First and Second alone. The
    // callback wakes this one for the inner scan to find.
    late->setActive(false);
    bool scannedAgain = false;
    w.sensor->onDetected = [&](GameObject* detected, RangeSensor* from) {
        w.detections.push_back(detected->name());
        // The flag limits the nesting to one inner scan. It is set before the pulse below, because
        // that pulse calls this same callback for Late.
        if (scannedAgain) return;
        scannedAgain = true;
        late->setActive(true);
        from->pulse();
    };
    w.sensor->pulse();
    // The outer scan reports First, whose callback pulses again. The inner scan also sees Second,
    // but that is already a newcomer of the outer scan, so it reports Late alone. The outer scan
    // then goes on to Second. The detected list keeps creation order regardless: First, Second,
    // Late.
    EXPECT_EQ(w.detections, (Names{"First", "Late", "Second"}));
    EXPECT_EQ(w.detected(), (Names{"First", "Second", "Late"}));
    w.sensor->pulse();
    EXPECT_EQ(w.detections.size(), 3u) << "nobody new at the next scan";
}

TEST(RangeSensor, InactiveDestroyedAndRelayeredObjectsLeaveTheListAtOnce) {
    Engine engine;
    Watcher w(engine, 5.0f);
    w.sensor->detectsOnLayers = PhysicsLayers::bit(PhysicsLayers::kEnemyUnits);
    GameObject* sleeper = unitAt(engine, "Sleeper", {1.0f, 0.0f, 0.0f}, PhysicsLayers::kEnemyUnits);
    GameObject* doomed = unitAt(engine, "Doomed", {2.0f, 0.0f, 0.0f}, PhysicsLayers::kEnemyUnits);
    GameObject* dying = unitAt(engine, "Dying", {3.0f, 0.0f, 0.0f}, PhysicsLayers::kEnemyUnits);
    GameObject* steady = unitAt(engine, "Steady", {4.0f, 0.0f, 0.0f}, PhysicsLayers::kEnemyUnits);
    w.sensor->pulse();
    ASSERT_EQ(w.detected(), (Names{"Sleeper", "Doomed", "Dying", "Steady"}));

    sleeper->setActive(false);
    engine.destroy(doomed);
    dying->setLayer(PhysicsLayers::kDeadUnits);
    // There is no pulse between the three changes and this read, so the list itself has to leave
    // out objects that are inactive, marked for destruction or on a layer outside the mask. Doomed
    // is already gone here, before the step that completes its destruction.
    EXPECT_EQ(w.detected(), (Names{"Steady"}));
    EXPECT_TRUE(w.sensor->isDetected(steady));
    EXPECT_FALSE(w.sensor->isDetected(sleeper));
    engine.step();  // the destruction completes
    // Reading again after the step checks that the list copes with an entry whose object no longer
    // exists.
    EXPECT_EQ(w.detected(), (Names{"Steady"}));
}

TEST(RangeSensor, RadiusAndLayerMaskDecideWhatIsFound) {
    struct Case {
        const char* what;
        float range;
        engine::LayerMask mask;
        Names found;
    };
    // Each unit adds its radius of 0.5 to the range. Range 1.5 reaches 2.0, which takes in Zombie
    // at 1.5 but not Ally at 2.5. Range 3.5 reaches 4.0 and so FarZombie at 3.0. Boss is about 361
    // away and needs the field-wide range. The names are listed in creation order, not by
    // distance.
    const std::vector<Case> cases = {
        {"short range", 1.5f, PhysicsLayers::kAll, {"Zombie"}},
        {"longer range", 3.5f, PhysicsLayers::kAll, {"Zombie", "Ally", "FarZombie"}},
        {"zombies only", 3.5f, PhysicsLayers::bit(PhysicsLayers::kEnemyUnits), {"Zombie", "FarZombie"}},
        {"field-wide", 999.0f, PhysicsLayers::bit(PhysicsLayers::kEnemyUnits), {"Zombie", "FarZombie", "Boss"}},
        {"nothing on the layer", 999.0f, PhysicsLayers::bit(PhysicsLayers::kDeadUnits), {}},
    };
    Engine engine;
    Watcher w(engine, 1.0f);
    unitAt(engine, "Zombie", {1.5f, 0.0f, 0.0f}, PhysicsLayers::kEnemyUnits);
    unitAt(engine, "Ally", {0.0f, 0.0f, -2.5f}, PhysicsLayers::kPlayerUnits);
    unitAt(engine, "FarZombie", {-3.0f, 0.0f, 0.0f}, PhysicsLayers::kEnemyUnits);
    unitAt(engine, "Boss", {200.0f, 0.0f, 300.0f}, PhysicsLayers::kEnemyUnits);
    // One sensor serves all the cases, so each pulse must replace the previous result and use the
    // range and mask just set. The last case shows this best: three names were listed before it
    // and none may remain.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.sensor->sensorRange = c.range;
        w.sensor->detectsOnLayers = c.mask;
        w.sensor->pulse();
        EXPECT_EQ(w.detected(), c.found);
    }
}

TEST(RangeSensor, SwitchedOffSensorDetectsNothingAndStartsEmptyWhenBackOn) {
    Engine engine;
    Watcher w(engine, 3.0f, RangeSensor::PulseMode::EachFrame);
    unitAt(engine, "Zombie", {1.0f, 0.0f, 0.0f}, PhysicsLayers::kEnemyUnits);
    engine.step();
    ASSERT_EQ(w.detections, (Names{"Zombie"}));

    // This switches off the sensor's child object while the soldier stays active. The list empties
    // at once, and neither a manual pulse nor the per-frame scans fill it again.
    w.sensorObject->setActive(false);
    EXPECT_TRUE(w.detected().empty());
    w.sensor->pulse();
    engine.runFrames(3);
    EXPECT_TRUE(w.detected().empty());
    EXPECT_EQ(w.detections.size(), 1u);

    w.sensorObject->setActive(true);
    // Switching on does not scan by itself, so the list stays empty until the next frame. Because
    // the earlier detections were forgotten, the zombie, which has not moved, counts as a newcomer
    // then.
    EXPECT_TRUE(w.detected().empty());
    engine.step();
    EXPECT_EQ(w.detections, (Names{"Zombie", "Zombie"})) << "a fresh start reports again";
}

TEST(RangeSensor, FixedIntervalPulsesOnGameTime) {
    Engine engine;
    Watcher w(engine, 3.0f, RangeSensor::PulseMode::FixedInterval);
    w.sensor->setPulseInterval(0.25f);
    unitAt(engine, "Zombie", {1.0f, 0.0f, 0.0f}, PhysicsLayers::kEnemyUnits);

    engine.time().setTimeScale(0.0f);
    // Sixty frames would be a full second at normal speed, enough for four pulses. With the scale
    // at 0 no game time passes, so none may fire.
    engine.runFrames(60);
    EXPECT_TRUE(w.detections.empty()) << "a stopped clock holds the scans";

    engine.time().setTimeScale(1.0f);
    // 14 frames are about 0.233 s, just short of the interval of 0.25 s. The frozen frames before
    // must not have counted towards it, or a pulse would come too early here.
    engine.runFrames(14);
    EXPECT_TRUE(w.detections.empty());
    engine.step();  // 15 frames of 1/60 s: a quarter second
    EXPECT_EQ(w.detections, (Names{"Zombie"}));

    // The second interval is again 15 frames long, counted from the first pulse. The unit is in
    // range from the start but waits for that pulse, and Zombie, still detected, is not reported a
    // second time.
    unitAt(engine, "Latecomer", {-1.0f, 0.0f, 0.0f}, PhysicsLayers::kEnemyUnits);
    engine.runFrames(14);
    EXPECT_EQ(w.detections.size(), 1u);
    engine.step();
    EXPECT_EQ(w.detections, (Names{"Zombie", "Latecomer"}));
}

TEST(RangeSensor, DetectionOrderIsCreationOrderWhateverThePositions) {
    Engine engine;
    Watcher w(engine, 10.0f);
    // The names are created in an order that is neither alphabetical nor by distance. Sorting by
    // either would give Alpha, Bravo, Charlie, Delta and fail the check below.
    const char* names[] = {"Delta", "Alpha", "Charlie", "Bravo"};
    const float distances[] = {4.0f, 1.0f, 3.0f, 2.0f};
    for (int i = 0; i < 4; ++i) unitAt(engine, names[i], {distances[i], 0.0f, 0.0f}, PhysicsLayers::kEnemyUnits);
    w.sensor->pulse();
    EXPECT_EQ(w.detected(), (Names{"Delta", "Alpha", "Charlie", "Bravo"}));
    EXPECT_EQ(w.detections, w.detected());
}

TEST(RangeSensor, RigidBodyModeReportsTheCarryingBodyOnce) {
    Engine engine;
    Watcher w(engine, 5.0f);
    w.sensor->detectionMode = RangeSensor::DetectionMode::RigidBodies;
    GameObject* zombie = unitAt(engine, "Zombie", {2.0f, 0.0f, 0.0f}, PhysicsLayers::kEnemyUnits);
    // The claw has a collider but no rigidbody of its own, so a hit on it counts for the zombie
    // that carries it. Both of the zombie's colliders are in range, yet the zombie must be listed
    // once and the claw not at all.
    GameObject* claw = engine.createObject("Claw", zombie);
    claw->setLayer(PhysicsLayers::kEnemyUnits);
    claw->addComponent<engine::SphereCollider>(0.3f, true);
    GameObject* rock = engine.createObject("Rock");
    rock->setLayer(PhysicsLayers::kEnemyUnits);
    rock->transform().setPosition({-1.0f, 0.0f, 0.0f});
    // The rock is in range and on a detected layer but has no rigidbody above it, so this mode
    // leaves it out.
    rock->addComponent<engine::SphereCollider>(0.3f);
    w.sensor->pulse();
    EXPECT_EQ(w.detected(), (Names{"Zombie"}));
}

// Zombies wander in and out of range at random, each with a long claw collider made after all the
// bodies (in reverse order), so from scan to scan the units come in a different order and some are
// found twice. Every scan must give what a plain reading of the rules gives: the units of the
// colliders that reach the circle, in collider creation order, each once; and a report for each
// unit that was not detected at the scan before.
TEST(RangeSensor, RandomScansMatchTheRulesReadPlainly) {
    Engine engine;
    Watcher w(engine, 4.0f);
    w.sensor->detectionMode = RangeSensor::DetectionMode::RigidBodies;
    w.sensor->detectsOnLayers = PhysicsLayers::bit(PhysicsLayers::kEnemyUnits);
    constexpr int kZombies = 48;
    constexpr float kBody = 0.5f;
    constexpr float kClaw = 1.5f;
    std::vector<GameObject*> zombies;
    for (int i = 0; i < kZombies; ++i) {
        // All zombies start far outside the reach of either collider, so the first scan finds only
        // those that have been moved by then.
        zombies.push_back(unitAt(engine, ("Z" + std::to_string(i)).c_str(), Vec3(20.0f), PhysicsLayers::kEnemyUnits));
    }
    // A claw reaches 4 + 1.5 = 5.5 and a body 4 + 0.5 = 4.5, so a zombie between the two is found
    // by its claw alone. With Z3 and Z7 both at distance 5, the claws decide the order and Z7
    // comes before Z3.
    for (int i = kZombies - 1; i >= 0; --i) {
        GameObject* claw = engine.createObject("Claw", zombies[static_cast<std::size_t>(i)]);
        claw->setLayer(PhysicsLayers::kEnemyUnits);
        claw->addComponent<engine::SphereCollider>(kClaw, true);
    }
    // Colliders in creation order: the bodies, then the claws from the last zombie down.
    std::vector<std::pair<int, float>> colliders;
    for (int i = 0; i < kZombies; ++i) colliders.push_back({i, kBody});
    for (int i = kZombies - 1; i >= 0; --i) colliders.push_back({i, kClaw});

    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-6.0f, 6.0f);
    Names before;
    for (int scan = 0; scan < 150; ++scan) {
        for (GameObject* zombie : zombies) {
            // About a third of the zombies move before each scan, so some enter, some leave and
            // some stay. The braces fix the order of the two draws, x before z.
            if (random() % 3 == 0) zombie->transform().setPosition({coordinate(random), 0.0f, coordinate(random)});
        }
        engine.step();
        // Clears the test's log but not the sensor's own list, which it needs to tell newcomers
        // from units it already had.
        w.detections.clear();
        w.sensor->pulse();

        Names expected;
        for (const auto& [zombie, radius] : colliders) {
            const Vec3 p = zombies[static_cast<std::size_t>(zombie)]->transform().position();
            // The distance is taken in the ground plane, and a collider that just touches the
            // circle still counts. Claws have no offset, so the zombie's position serves for both
            // colliders.
            if (std::sqrt(p.x * p.x + p.z * p.z) > w.sensor->sensorRange + radius) continue;
            const std::string name = zombies[static_cast<std::size_t>(zombie)]->name();
            // A zombie reached by both colliders keeps the place of the first, its body.
            if (std::find(expected.begin(), expected.end(), name) == expected.end()) expected.push_back(name);
        }
        Names reported;
        // Newcomers keep the order of the detected list, so the reports are expected in that same
        // order. A zombie that left and came back is absent from before and counts again.
        for (const std::string& name : expected) {
            if (std::find(before.begin(), before.end(), name) == before.end()) reported.push_back(name);
        }
        ASSERT_EQ(w.detected(), expected) << "scan " << scan;
        ASSERT_EQ(w.detections, reported) << "scan " << scan;
        before = expected;
    }
}
