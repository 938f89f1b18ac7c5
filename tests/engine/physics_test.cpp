// Physics: trigger notifications, layers, bodies that come and go, forces and torques, fast
// bullets, the frozen clock and overlap queries.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

using engine::Engine;
using engine::GameObject;
using engine::Physics;
using engine::PhysicsLayers;
using engine::Rigidbody;
using engine::SphereCollider;
using engine::Vec3;

namespace {

// Dividing a wanted change of speed by this turns it into a force that lasts one step: force =
// mass * change / kFrame. The force cases below work out only if it is 1/60 second.
constexpr float kFrame = Engine::kFixedFrame;

// Writes "self>other" for every trigger enter its object receives, then runs `then`.
class EnterLog : public engine::Component {
public:
    // The log is held by reference, so the test's vector must still be alive at any step that may
    // report.
    explicit EnterLog(std::vector<std::string>& log) : log_(log) {}
    void OnTriggerEnter(GameObject& other) override {
        // The line is written before `then` runs, so a callback that switches the object off or
        // replaces the scene still leaves its own report in the log.
        log_.push_back(gameObject().name() + ">" + other.name());
        if (then) then(other);
    }
    std::function<void(GameObject&)> then;

private:
    std::vector<std::string>& log_;
};

// Filled with designated initializers, which must name the fields in the order they are declared
// here. Left at its defaults it gives a trigger sphere of radius 0.5 at the origin, on layer 0,
// without a Rigidbody.
struct Spec {
    const char* name;
    // World position without a parent, local position with one.
    Vec3 position{0.0f};
    int layer = 0;
    float radius = 0.5f;
    bool trigger = true;
    enum class Body { None, Kinematic, Dynamic } body = Body::None;
    GameObject* parent = nullptr;
    // Zero in all three parts means a sphere. Once a box size is given, `radius` is not used.
    Vec3 boxSize{0.0f};  // a box of this size instead of a sphere
};

// Builds the object the way a template does: placed first, then its components.
GameObject* make(Engine& engine, std::vector<std::string>& log, const Spec& spec) {
    GameObject* object = engine.createObject(spec.name, spec.parent);
    object->setLayer(spec.layer);
    if (spec.parent) {
        object->transform().setLocalPosition(spec.position);
    } else {
        object->transform().setPosition(spec.position);
    }
    // The mass is 1 for both kinds of body, so tests can leave it out when they work out a force.
    if (spec.body != Spec::Body::None) object->addComponent<Rigidbody>(1.0f, spec.body == Spec::Body::Kinematic);
    if (spec.boxSize != Vec3(0.0f)) {
        object->addComponent<engine::BoxCollider>(spec.boxSize, spec.trigger);
    } else {
        object->addComponent<SphereCollider>(spec.radius, spec.trigger);
    }
    // Solid objects get a log as well, which lets the tests show that a solid collider is told
    // nothing.
    object->addComponent<EnterLog>(log);
    return object;
}

using Log = std::vector<std::string>;

}  // namespace

// The default radii add up to 1.0, so at 0.8 the two overlap and at 3.0 they are well apart.
TEST(Physics, TriggerEnterComesOnceAfterTheStepAndAgainOnlyAfterAnExit) {
    Engine engine;
    Log log;
    make(engine, log, {.name = "Unit", .body = Spec::Body::Kinematic});
    GameObject* wall = make(engine, log, {.name = "Wall", .position = {0.8f, 0.0f, 0.0f}, .trigger = false});
    EXPECT_TRUE(log.empty()) << "nothing before the first step";

    // Five steps of the same overlap must leave one line, not five.
    engine.runFrames(5);
    EXPECT_EQ(log, (Log{"Unit>Wall"})) << "a solid collider is told nothing; one enter per overlap";

    wall->transform().setPosition({3.0f, 0.0f, 0.0f});
    // This step, taken while the two are apart, ends the old overlap. It is what makes the return
    // below count as a new enter.
    engine.step();
    wall->transform().setPosition({0.8f, 0.0f, 0.0f});
    engine.step();
    EXPECT_EQ(log, (Log{"Unit>Wall", "Unit>Wall"}));
}

// Neither object has a Rigidbody, and at 0.9 apart two radii of 0.5 just overlap. The zombie is
// made first and so has the lower id.
TEST(Physics, TwoTriggersBothHearOfTheirOverlapLowerIdFirst) {
    Engine engine;
    Log log;
    make(engine, log, {.name = "Zombie", .layer = PhysicsLayers::kEnemyUnits});
    make(engine, log, {.name = "Soldier", .position = {0.0f, 0.0f, 0.9f}, .layer = PhysicsLayers::kPlayerUnits});
    engine.step();
    EXPECT_EQ(log, (Log{"Zombie>Soldier", "Soldier>Zombie"}));
}

TEST(Physics, LayerTableDecidesWhichPairsMeet) {
    struct Case {
        const char* what;
        int layerA, layerB;
        std::vector<std::pair<int, int>> ignored;
        bool meet;
    };
    const std::vector<Case> cases = {
        {"layer 2 ignores itself", 2, 2, {{2, 2}}, false},
        {"layer 2 still meets Default", 2, 0, {{2, 2}}, true},
        {"the two sides meet", PhysicsLayers::kPlayerUnits, PhysicsLayers::kEnemyUnits, {}, true},
        {"an ignored pair is ignored both ways",
         PhysicsLayers::kEnemyUnits,
         PhysicsLayers::kPlayerUnits,
         {{PhysicsLayers::kPlayerUnits, PhysicsLayers::kEnemyUnits}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case keeps the ignored pairs of one from leaking into the next.
        Engine engine;
        Log log;
        Physics& physics = engine.system<Physics>();
        for (auto [a, b] : c.ignored) physics.ignoreLayerCollision(a, b);
        // Asked in both orders because the table must be symmetric: the last case ignores (player,
        // enemy) while A is the enemy.
        EXPECT_EQ(physics.getIgnoreLayerCollision(c.layerA, c.layerB), !c.meet);
        EXPECT_EQ(physics.getIgnoreLayerCollision(c.layerB, c.layerA), !c.meet);
        make(engine, log, {.name = "A", .layer = c.layerA});
        // B is solid, so only A can report and a meeting gives exactly one line instead of two.
        make(engine, log, {.name = "B", .position = {0.5f, 0.0f, 0.0f}, .layer = c.layerB, .trigger = false});
        engine.step();
        EXPECT_EQ(log.size(), c.meet ? 1u : 0u);
    }
}

TEST(Physics, LayerChangesAtRunTimeAreFollowed) {
    Engine engine;
    Log log;
    engine.system<Physics>().ignoreLayerCollision(2, 2);
    make(engine, log, {.name = "Sphere", .layer = 2});
    GameObject* holder = make(engine, log, {.name = "Holder", .position = {0.5f, 0.0f, 0.0f}, .layer = 2});
    engine.step();
    EXPECT_TRUE(log.empty());

    // Nothing moves here. The overlap was there all along, and the layer change alone must turn it
    // into an enter for both triggers.
    holder->setLayer(PhysicsLayers::kDefault);
    engine.step();
    EXPECT_EQ(log, (Log{"Sphere>Holder", "Holder>Sphere"}));
}

// No object moves or changes in this test, so a step that skips work for unchanged objects must
// still notice that the table has changed.
TEST(Physics, AStillSceneFollowsChangesOfTheLayerTable) {
    Engine engine;
    Log log;
    Physics& physics = engine.system<Physics>();
    make(engine, log, {.name = "A", .layer = 2});
    make(engine, log, {.name = "B", .position = {0.5f, 0.0f, 0.0f}, .layer = 2});
    engine.runFrames(2);
    EXPECT_EQ(log, (Log{"A>B", "B>A"}));
    // Ignoring the layer has to drop the known pair. If it stayed on record, lifting the rule
    // below would bring no new enter.
    physics.ignoreLayerCollision(2, 2);
    engine.runFrames(2);
    physics.ignoreLayerCollision(2, 2, false);
    engine.runFrames(2);
    EXPECT_EQ(log, (Log{"A>B", "B>A", "A>B", "B>A"})) << "apart while ignored, a fresh overlap after";
    // Changes the table through layers() instead of the Physics method. One step apart and one
    // together again add two more lines to the four.
    physics.layers().ignore(2, 2, true);
    engine.step();
    physics.layers().ignore(2, 2, false);
    engine.step();
    EXPECT_EQ(log.size(), 6u) << "the table changed directly counts too";
}

// The centres span 29 * 0.01 = 0.29, far less than the 1.0 at which two of these spheres part, so
// all of them overlap one another.
TEST(Physics, EachOfManyOverlappingPairsIsReportedOnceUntilItParts) {
    Engine engine;
    Log log;
    constexpr int kCount = 30;
    std::vector<GameObject*> crowd;
    for (int i = 0; i < kCount; ++i) {
        crowd.push_back(make(engine, log, {.name = "U", .position = {0.01f * static_cast<float>(i), 0.0f, 0.0f}}));
    }
    engine.runFrames(3);
    // Both sides of a pair report, so there are 30 * 29 = 870 lines for 435 pairs, and three steps
    // must not add to that.
    EXPECT_EQ(log.size(), static_cast<std::size_t>(kCount * (kCount - 1)));
    EXPECT_EQ(engine.system<Physics>().overlappingPairCount(), static_cast<std::size_t>(kCount * (kCount - 1) / 2));
    log.clear();
    crowd[7]->setActive(false);
    engine.step();
    // With one object gone, 29 * 28 / 2 = 406 pairs are left.
    EXPECT_EQ(engine.system<Physics>().overlappingPairCount(),
              static_cast<std::size_t>((kCount - 1) * (kCount - 2) / 2));
    crowd[7]->setActive(true);
    // The second step shows that the 2 * 29 = 58 new lines are not repeated.
    engine.runFrames(2);
    EXPECT_EQ(log.size(), static_cast<std::size_t>(2 * (kCount - 1))) << "only the pairs of the one that came back";
}

TEST(Physics, LayerNamesAndNumbers) {
    Engine engine;
    const Physics& physics = engine.system<Physics>();
    const std::vector<std::pair<std::string, int>> table = {
        {"Default", 0},      {"EnemyUnits", 11}, {"PlayerUnits", 12}, {"DeadUnits", PhysicsLayers::kDeadUnits},
        {"Nonexistent", -1}, {"", -1},
    };
    for (const auto& [name, layer] : table) {
        EXPECT_EQ(physics.nameToLayer(name), layer) << name;
        // The unknown and the empty name both give -1, which has no name to lead back to, so only
        // real layers are checked in the other direction.
        if (layer >= 0) {
            EXPECT_EQ(physics.layerToName(layer), name);
        }
    }
    EXPECT_EQ(physics.layerToName(2), "Ignore Raycast");
    EXPECT_FALSE(physics.layerToName(PhysicsLayers::kBulletsPlayer).empty());
    // Numbers just outside the range, -1 and 32, give an empty name and must not read past the
    // table.
    EXPECT_EQ(physics.layerToName(-1), "");
    EXPECT_EQ(physics.layerToName(32), "");
}

TEST(Physics, InactiveAndDyingObjectsHaveNoContacts) {
    Engine engine;
    Log log;
    make(engine, log, {.name = "Unit"});
    GameObject* sleeper = make(engine, log, {.name = "Sleeper", .position = {0.5f, 0.0f, 0.0f}});
    // Switched off before the first step, so it has never been part of a contact when it wakes
    // later.
    sleeper->setActive(false);
    GameObject* doomed = make(engine, log, {.name = "Doomed", .position = {-0.5f, 0.0f, 0.0f}});
    engine.destroy(doomed);  // completes only at the end of the frame, after the physics step
    engine.runFrames(3);
    EXPECT_TRUE(log.empty());

    // The doomed object is gone by now, so the unit and the sleeper are the only ones left to
    // report.
    sleeper->setActive(true);
    engine.step();
    EXPECT_EQ(log, (Log{"Unit>Sleeper", "Sleeper>Unit"})) << "woken inside the volume: a fresh enter";
}

TEST(Physics, AnObjectMovedUnderAnInactiveParentLeavesTheContacts) {
    Engine engine;
    Log log;
    make(engine, log, {.name = "Unit"});
    GameObject* visitor = make(engine, log, {.name = "Visitor", .position = {0.5f, 0.0f, 0.0f}});
    GameObject* shelf = engine.createObject("Shelf");
    shelf->setActive(false);
    engine.step();
    EXPECT_EQ(log, (Log{"Unit>Visitor", "Visitor>Unit"}));
    // Local values are kept under a new parent and the shelf was never moved, so the visitor still
    // lies inside the unit. Only the inactive parent takes it out of the contacts.
    visitor->transform().setParent(&shelf->transform());
    engine.step();
    // The pair count is checked because parting writes nothing to the log.
    EXPECT_EQ(engine.system<Physics>().overlappingPairCount(), 0u);
    visitor->transform().setParent(nullptr);
    // Off and on again under no parent, the visitor has to come back as a fresh overlap with two
    // more lines.
    visitor->setActive(false);
    visitor->setActive(true);
    engine.step();
    EXPECT_EQ(log, (Log{"Unit>Visitor", "Visitor>Unit", "Unit>Visitor", "Visitor>Unit"}));
}

// The zombie's sphere starts at x = 1.0 and the blade ends at 1.2, so they overlap by 0.2. The
// unit's own sphere ends at 0.5 and never touches the zombie, and the bystander is out of the
// blade's reach.
TEST(Physics, WeaponSwitchedOnInsideAnOpponentReportsItEveryStrike) {
    Engine engine;
    Log log;
    GameObject* unit =
        make(engine, log, {.name = "Unit", .layer = PhysicsLayers::kPlayerUnits, .body = Spec::Body::Kinematic});
    unit->transform().setRotation(engine::yawDegrees(90.0f));  // facing +x
    // A long blade held ahead of the unit: turned with it, it reaches from x = 0 to 1.2.
    GameObject* weapon = make(
        engine, log, {.name = "Weapon", .position = {0.0f, 0.0f, 0.6f}, .parent = unit, .boxSize = {0.2f, 0.2f, 1.2f}});
    weapon->setActive(false);
    make(engine, log, {.name = "Zombie", .position = {1.5f, 0.0f, 0.0f}, .layer = PhysicsLayers::kEnemyUnits});
    make(engine, log, {.name = "Bystander", .position = {-1.2f, 0.0f, 1.2f}, .layer = PhysicsLayers::kEnemyUnits});
    // Like a melee weapon: one hit, then the holder switches itself off.
    weapon->getComponent<EnterLog>()->then = [weapon](GameObject&) { weapon->setActive(false); };
    engine.runFrames(2);
    EXPECT_TRUE(log.empty());

    // The second strike matters most: switching the weapon off must forget the pair, or the next
    // swing at the same zombie would be silent.
    for (int strike = 0; strike < 2; ++strike) {
        log.clear();
        weapon->setActive(true);
        engine.step();
        // The weapon was made before the zombie and is told first. Its callback switches it off
        // before the zombie's turn, so that second report must be left out.
        EXPECT_EQ(log, (Log{"Weapon>Zombie"})) << "strike " << strike
                                               << ": no report to the zombie once the weapon is off; none "
                                                  "for the weapon's own unit";
        EXPECT_FALSE(weapon->activeSelf());
    }
}

// For the second case, -240 / 2 * 1/60 = -2 along z. The third gives 3 / 0.5 * 1/60 = 0.1 along x.
TEST(Physics, ForceActsOverOneStepOnly) {
    struct Case {
        float mass;
        Vec3 force;
        Vec3 velocity;  // force / mass * frame time
    };
    const std::vector<Case> cases = {
        {1.0f, {60.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {2.0f, {0.0f, 0.0f, -240.0f}, {0.0f, 0.0f, -2.0f}},
        {0.5f, {3.0f, 99.0f, 4.0f}, {0.1f, 0.0f, 0.4f / 3.0f}},  // the height part is dropped
    };
    for (const Case& c : cases) {
        Engine engine;
        GameObject* ball = engine.createObject("Ball");
        ball->transform().setPosition({0.0f, 3.0f, 0.0f});
        auto* body = ball->addComponent<Rigidbody>(c.mass);
        // A trigger only: the body has no solid volume here, so this checks the engine's own
        // motion and not that of Box2D.
        ball->addComponent<SphereCollider>(0.1f, true);
        body->addForce(c.force);
        engine.step();
        // The force was used up by the step above. The speed must hold through these frames,
        // neither growing from a force that lingers nor fading.
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_NEAR(body->velocity().x, c.velocity.x, 1e-4f);
            EXPECT_NEAR(body->velocity().y, 0.0f, 1e-6f);
            EXPECT_NEAR(body->velocity().z, c.velocity.z, 1e-4f);
            engine.step();
        }
        const Vec3 p = ball->transform().position();
        // Four steps in all, one before the loop and three in it. The first counts in full, so the
        // new speed must be applied before the position moves: at 1 unit a second that is 4/60,
        // about 0.067.
        EXPECT_NEAR(p.x, c.velocity.x * 4.0f * kFrame, 1e-4f);
        EXPECT_NEAR(p.z, c.velocity.z * 4.0f * kFrame, 1e-4f);
        EXPECT_FLOAT_EQ(p.y, 3.0f) << "the height is not simulated";
    }
}

// A dynamic body moves in Box2D only while it has a solid volume: its motion passes there and back.
TEST(Physics, ASolidVolumeTakesTheBodysMotionIntoBox2DAndBack) {
    Engine engine;
    GameObject* ball = engine.createObject("Ball");
    auto* body = ball->addComponent<Rigidbody>(1.0f);
    ball->addComponent<SphereCollider>(0.1f, true);
    body->addForce({60.0f, 0.0f, 0.0f});  // 1 unit a second
    engine.runFrames(2);
    // From here Box2D moves the body. Two steps before and two after must add up to 4 * kFrame,
    // with no step lost or counted twice at the change.
    auto* solid = ball->addComponent<SphereCollider>(0.2f, false);
    engine.runFrames(2);
    EXPECT_NEAR(body->velocity().x, 1.0f, 1e-5f) << "Box2D goes on with the motion";
    EXPECT_NEAR(ball->transform().position().x, 4.0f * kFrame, 1e-5f);

    GameObject* wall = engine.createObject("Wall");
    wall->transform().setPosition({0.6f, 0.0f, 0.0f});
    // The wall's near face is at 0.6 - 0.1 = 0.5, so a solid radius of 0.2 stops the ball's centre
    // at about 0.3. Unhindered, sixty frames would carry it past 1.0.
    wall->addComponent<engine::BoxCollider>(Vec3(0.2f, 1.0f, 4.0f), false);
    engine.runFrames(60);
    EXPECT_LT(ball->transform().position().x, 0.31f) << "stopped at the wall's face";
    EXPECT_LT(body->velocity().x, 0.1f);

    body->addForce({-120.0f, 0.0f, 0.0f});  // back from the wall at 2 units a second
    engine.step();
    const float speed = body->velocity().x;
    EXPECT_LT(speed, -1.9f);
    // Takes away the only solid volume. The speed is compared exactly and before another step, so
    // it has to be handed over at once and unchanged.
    solid->setEnabled(false);
    EXPECT_EQ(body->velocity().x, speed) << "our own motion takes Box2D's";
    const float x = ball->transform().position().x;
    engine.step();
    EXPECT_NEAR(ball->transform().position().x, x + speed * kFrame, 1e-5f);
    // Adds 240/60 = 4 to a speed of about -2, leaving about 2 units a second towards the wall. In
    // sixty frames that is enough to pass far beyond it.
    body->addForce({240.0f, 0.0f, 0.0f});
    engine.runFrames(60);
    EXPECT_GT(ball->transform().position().x, 1.0f) << "without a solid volume it passes the wall";
}

TEST(Physics, TorqueAboutTheVerticalTurnsTheHeadingAndTheOthersOnlyTilt) {
    Engine engine;
    GameObject* ball = engine.createObject("Ball");
    auto* body = ball->addComponent<Rigidbody>(1.0f);
    // Any damping would slow the spin during the thirty frames and spoil the angle worked out
    // below.
    body->setAngularDamping(0.0f);
    ball->addComponent<SphereCollider>(0.5f, true);  // a disc: inertia m r^2 / 2 = 0.125
    body->addTorque({0.0f, 0.125f / kFrame, 0.0f});  // 1 rad/s after one step
    // Thirty steps at 1 rad/s turn the ball by 0.5 rad, the angle used in the sine and cosine
    // below.
    engine.runFrames(30);
    EXPECT_NEAR(body->angularVelocity().y, 1.0f, 1e-4f);
    const Vec3 forward = ball->transform().forward();
    EXPECT_NEAR(forward.x, std::sin(0.5f), 1e-3f) << "a positive spin turns +z towards +x";
    EXPECT_NEAR(forward.z, std::cos(0.5f), 1e-3f);

    GameObject* shell = engine.createObject("Shell");
    auto* shellBody = shell->addComponent<Rigidbody>(1.0f);
    shell->addComponent<SphereCollider>(0.5f, true);
    shellBody->addTorque({0.125f / kFrame, 0.0f, 0.0f});
    // Ten steps at about 1 rad/s tilt the shell by about 0.17 rad, which lowers its forward
    // direction by about the same amount. Damping was left as it is here, so the limits are loose.
    engine.runFrames(10);
    EXPECT_GT(shellBody->angularVelocity().x, 0.9f);
    EXPECT_LT(shell->transform().forward().y, -0.1f) << "tilted about x";
    EXPECT_EQ(shell->transform().position(), Vec3(0.0f)) << "a tilt moves nothing";
}

TEST(Physics, FastBulletReportsEveryUnitItCrossedInTheOrderItCrossedThem) {
    Engine engine;
    Log log;
    // The far unit is created first: the order of the crossing wins over creation order.
    make(engine, log, {.name = "Far", .position = {1.2f, 0.0f, 0.0f}, .layer = PhysicsLayers::kEnemyUnits});
    // Near covers x from -0.5 to 0.5 and Far from 0.7 to 1.7, so the two never touch each other
    // and add no lines of their own.
    make(engine, log, {.name = "Near", .layer = PhysicsLayers::kEnemyUnits});
    make(engine, log, {.name = "Beyond", .position = {4.0f, 0.0f, 0.0f}, .layer = PhysicsLayers::kEnemyUnits});
    make(engine, log, {.name = "Friend", .position = {-1.5f, 0.0f, 0.0f}, .layer = PhysicsLayers::kPlayerUnits});
    // The bullet below gives its layer as the number 17, so this rule spares Friend only as long
    // as kBulletsPlayer is that same number.
    engine.system<Physics>().ignoreLayerCollision(PhysicsLayers::kBulletsPlayer, PhysicsLayers::kPlayerUnits);
    GameObject* bullet = make(
        engine, log,
        {.name = "Bullet", .position = {-3.0f, 0.0f, 0.0f}, .layer = 17, .radius = 0.05f, .body = Spec::Body::Dynamic});
    auto* body = bullet->getComponent<Rigidbody>();
    body->setBullet(true);
    // 300 units/s over 1/60 second is 5 units, from x = -3 to 2. At the end the bullet touches
    // neither unit, so only the path it swept can yield the reports.
    body->addForce({300.0f * body->mass() / kFrame, 0.0f, 0.0f});  // 300 units/s
    engine.step();

    EXPECT_NEAR(body->velocity().x, 300.0f, 0.01f);
    EXPECT_NEAR(bullet->transform().position().x, 2.0f, 1e-3f) << "5 units in one frame, beyond both";
    // Only the bullet's own lines are compared in order. How the units' lines fall between them is
    // not fixed by this test.
    Log bulletSide;
    for (const auto& line : log) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (line.rfind("Bullet>", 0) == 0) bulletSide.push_back(line);
    }
    EXPECT_EQ(bulletSide, (Log{"Bullet>Near", "Bullet>Far"}));
    EXPECT_NE(std::find(log.begin(), log.end(), "Near>Bullet"), log.end());
    // Two units were crossed and both sides of each pair report, which makes four.
    EXPECT_EQ(log.size(), 4u) << "Beyond was not reached, Friend is on an ignored layer";
}

// The path again runs from -3 to 2 and crosses both units. Near has the lower id and hears first,
// then the bullet hears and switches itself off, and the contact with Far must be dropped for both
// sides.
TEST(Physics, BulletThatStopsAtItsFirstHitReportsNothingElse) {
    Engine engine;
    Log log;
    make(engine, log, {.name = "Near", .layer = PhysicsLayers::kEnemyUnits});
    make(engine, log, {.name = "Far", .position = {1.2f, 0.0f, 0.0f}, .layer = PhysicsLayers::kEnemyUnits});
    GameObject* bullet = make(
        engine, log, {.name = "Bullet", .position = {-3.0f, 0.0f, 0.0f}, .radius = 0.05f, .body = Spec::Body::Dynamic});
    bullet->getComponent<EnterLog>()->then = [bullet](GameObject&) { bullet->setActive(false); };  // back to the pool
    bullet->getComponent<Rigidbody>()->addForce({300.0f / kFrame, 0.0f, 0.0f});
    engine.step();
    EXPECT_EQ(log, (Log{"Near>Bullet", "Bullet>Near"}));
}

TEST(Physics, TimeScaleZeroFreezesBodiesAndContacts) {
    Engine engine;
    Log log;
    GameObject* ball = make(engine, log, {.name = "Ball", .radius = 0.1f, .body = Spec::Body::Dynamic});
    auto* body = ball->getComponent<Rigidbody>();
    // Gives 6 units/s, so the one step before the freeze moves the ball by 0.1.
    body->addForce({6.0f / kFrame, 0.0f, 0.0f});
    engine.step();
    const Vec3 before = ball->transform().position();

    engine.time().setTimeScale(0.0f);
    body->addForce({0.0f, 0.0f, 60.0f / kFrame});  // waits for the clock
    // At 0.3 from the ball, with radii adding up to 0.6, the gate overlaps from the moment it is
    // made. The empty log below is therefore due to the stopped clock and not to distance.
    make(engine, log, {.name = "Gate", .position = before + Vec3(0.3f, 0.0f, 0.0f)});
    engine.runFrames(10);
    EXPECT_EQ(ball->transform().position(), before);
    EXPECT_TRUE(log.empty());

    engine.time().setTimeScale(1.0f);
    engine.step();
    EXPECT_GT(ball->transform().position().x, before.x);
    // The force given during the freeze acts once: ten frozen frames neither use it up nor add it
    // again.
    EXPECT_NEAR(body->velocity().z, 60.0f, 1e-3f);
    // This step carries the ball 1 unit along z and out of the gate. The overlap it had on the way
    // must be reported all the same.
    EXPECT_EQ(log, (Log{"Ball>Gate", "Gate>Ball"}));
}

TEST(Physics, ReportsAndQueriesFollowCreationOrderAndRepeatExactly) {
    auto run = [] {
        Engine engine(7);
        Log log;
        // Out of alphabetical order on purpose, so that sorting by name would not pass for
        // creation order.
        const char* names[] = {"C", "A", "D", "B"};
        make(engine, log, {.name = "Hub", .radius = 2.0f});
        for (int i = 0; i < 4; ++i) {
            const float angle = 1.7f * static_cast<float>(i);
            make(engine, log,
                 {.name = names[i],
                  .position = {std::cos(angle), 0.0f, std::sin(angle)},
                  .radius = 0.2f,
                  .trigger = false});
        }
        engine.step();
        // The query's results go into the same log, so one comparison covers the order of both
        // reports and queries.
        for (GameObject* o : engine.system<Physics>().overlapCircle(Vec3(0.0f), 5.0f)) log.push_back(o->name());
        return log;
    };
    const Log first = run();
    EXPECT_EQ(first, (Log{"Hub>C", "Hub>A", "Hub>D", "Hub>B", "Hub", "C", "A", "D", "B"}));
    // An order that hung on memory addresses could differ between two engines, so the whole run is
    // repeated and compared.
    EXPECT_EQ(run(), first);
}

// No step is taken in this test: queries must see objects as soon as they are made or switched
// off.
TEST(Physics, OverlapCircleSeesActiveObjectsOnTheMaskedLayers) {
    Engine engine;
    Log log;
    Physics& physics = engine.system<Physics>();
    make(engine, log, {.name = "Zombie", .position = {1.0f, 0.0f, 0.0f}, .layer = 11});
    make(engine, log, {.name = "Soldier", .position = {0.0f, 5.0f, 1.0f}, .layer = 12});  // height ignored
    make(engine, log, {.name = "FarZombie", .position = {3.0f, 0.0f, 0.0f}, .layer = 11});
    make(engine, log, {.name = "Hidden", .position = {-1.0f, 0.0f, 0.0f}, .layer = 11})->setActive(false);
    auto names = [&](float radius, engine::LayerMask mask) {
        Log out;
        for (GameObject* o : physics.overlapCircle(Vec3(0.0f), radius, mask)) out.push_back(o->name());
        return out;
    };
    EXPECT_EQ(names(1.0f, PhysicsLayers::kAll), (Log{"Zombie", "Soldier"}));
    EXPECT_EQ(names(1.0f, PhysicsLayers::bit(11)), (Log{"Zombie"}));
    // FarZombie's centre is 3.0 away but its surface only 2.5, so a circle of 2.6 reaches it. The
    // volume counts, not the centre.
    EXPECT_EQ(names(2.6f, PhysicsLayers::bit(11)), (Log{"Zombie", "FarZombie"}));
    EXPECT_TRUE(names(0.0f, PhysicsLayers::kAll).empty());
    // Comparisons with NaN are false, so a test written the wrong way round could let everything
    // through. The result has to be empty.
    EXPECT_TRUE(names(NAN, PhysicsLayers::kAll).empty());
}

TEST(Physics, OverlapCircleFollowsLayerChangesAndVolumesThatGoBetweenSteps) {
    Engine engine;
    Log log;
    Physics& physics = engine.system<Physics>();
    GameObject* a = make(engine, log, {.name = "A", .position = {0.5f, 0.0f, 0.0f}, .layer = 11});
    make(engine, log, {.name = "B", .position = {-0.5f, 0.0f, 0.0f}, .layer = 12});
    GameObject* c = make(engine, log, {.name = "C", .position = {0.0f, 0.0f, 0.5f}, .layer = 12});
    engine.step();
    auto names = [&](engine::LayerMask mask) {
        Log out;
        for (GameObject* o : physics.overlapCircle(Vec3(0.0f), 1.0f, mask)) out.push_back(o->name());
        return out;
    };
    EXPECT_EQ(names(PhysicsLayers::bit(12)), (Log{"B", "C"}));
    a->setLayer(12);  // within the frame: no step in between
    // A joined this layer last but was made first, and creation order decides where it stands in
    // the list.
    EXPECT_EQ(names(PhysicsLayers::bit(12)), (Log{"A", "B", "C"}));
    EXPECT_TRUE(names(PhysicsLayers::bit(11)).empty());
    // Switched off without a step in between, C must vanish from the very next query.
    c->setActive(false);
    EXPECT_EQ(names(PhysicsLayers::bit(12)), (Log{"A", "B"}));
    engine.step();
    // The same kind of change again, now followed by a step, to show that the step keeps what the
    // query already saw.
    a->setLayer(11);
    engine.step();
    EXPECT_EQ(names(PhysicsLayers::bit(11)), (Log{"A"}));
    EXPECT_EQ(names(PhysicsLayers::bit(11) | PhysicsLayers::bit(12)), (Log{"A", "B"}));
}

TEST(Physics, AReportThatReplacesTheSceneEndsTheStepsReports) {
    Engine engine;
    Log log;
    engine.registerScene("Next", [](Engine&) {});
    GameObject* gate = make(engine, log, {.name = "Gate", .radius = 2.0f});
    make(engine, log, {.name = "A", .position = {1.0f, 0.0f, 0.0f}});
    make(engine, log, {.name = "B", .position = {-1.0f, 0.0f, 0.0f}});
    // The scene is replaced in the middle of delivering reports. The callback captures the engine
    // and not the gate, which does not outlast the old scene.
    gate->getComponent<EnterLog>()->then = [&engine](GameObject&) { engine.loadSceneNow("Next"); };
    engine.step();
    // The gate overlaps A and B, so three more reports were due. Their objects went with the old
    // scene, and delivering them would reach into destroyed objects.
    EXPECT_EQ(log, (Log{"Gate>A"}));
    EXPECT_EQ(engine.system<Physics>().overlappingPairCount(), 0u);
    engine.runFrames(2);
    EXPECT_EQ(log.size(), 1u);
}

// The volumes follow a transform however it was changed, also when nothing else about the object
// changed since the last step.
TEST(Physics, VolumesFollowEveryKindOfTransformChange) {
    const engine::Quat quarterTurn = glm::angleAxis(glm::radians(90.0f), Vec3(0.0f, 1.0f, 0.0f));
    struct Case {
        const char* what;
        // Both objects are passed to all the changes so that they share one signature. Only
        // setParent uses the holder.
        std::function<void(GameObject& rod, GameObject& holder)> change;
    };
    const Case cases[] = {
        {"setLocalPosition",
         [](GameObject& rod, GameObject&) {
             rod.transform().setLocalPosition({0.0f, 0.0f, 9.0f});
         }},
        {"setPosition",
         [](GameObject& rod, GameObject&) {
             rod.transform().setPosition({0.0f, 0.0f, 9.0f});
         }},
        {"setLocalRotation", [&](GameObject& rod, GameObject&) { rod.transform().setLocalRotation(quarterTurn); }},
        {"setRotation", [&](GameObject& rod, GameObject&) { rod.transform().setRotation(quarterTurn); }},
        {"setParent", [](GameObject& rod, GameObject& holder) { rod.transform().setParent(&holder.transform()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        Log log;
        Physics& physics = engine.system<Physics>();
        // A rod along x; the holder stands 9 along z.
        GameObject* rod = make(engine, log, {.name = "Rod", .boxSize = {4.0f, 1.0f, 0.2f}});
        GameObject* holder = engine.createObject("Holder");
        holder->transform().setPosition({0.0f, 0.0f, 9.0f});
        // Lets the rod rest for some steps first, so that the change is the only reason to look at
        // it again.
        engine.runFrames(3);
        // A small probe that tells whether the rod covers a point. The holder has no collider and
        // is never counted.
        const auto seen = [&](Vec3 at) { return physics.overlapCircle(at, 0.05f).size(); };
        EXPECT_EQ(seen({1.5f, 0.0f, 0.0f}), 1u);
        c.change(*rod, *holder);
        engine.step();
        const bool moved = seen({1.5f, 0.0f, 0.0f}) == 0;
        const bool turned = seen({0.0f, 0.0f, 1.5f}) == 1;
        const bool atHolder = seen({1.5f, 0.0f, 9.0f}) == 1;
        EXPECT_TRUE(moved);
        // One check serves all cases: a turned rod covers 1.5 along z, a moved one lies at z = 9.
        // Either will do.
        EXPECT_TRUE(turned || atHolder);
        engine.runFrames(2);
        EXPECT_EQ(seen({1.5f, 0.0f, 0.0f}), 0u) << "and stays there";
        // `what` is a plain char pointer, so it is made a string to compare the text and not the
        // address.
        if (std::string(c.what) == "setParent") {
            rod->transform().setParent(nullptr);  // keeps the local values: back at the origin
            engine.step();
            EXPECT_EQ(seen({1.5f, 0.0f, 0.0f}), 1u);
        }
    }
}

// A solid volume that has stood still for frames is not looked at again until something changes:
// the changes its components do not hear of must still reach Box2D before the next step.
TEST(Physics, AWallStandingStillFollowsChangesNoOneAnnounces) {
    struct Case {
        const char* what;
        std::function<void(Engine& engine, GameObject& wall)> change;
        bool blocks;
    };
    const Case cases[] = {
        {"nothing changes", [](Engine&, GameObject&) {}, true},
        {"its destruction is requested", [](Engine& engine, GameObject& wall) { engine.destroy(&wall); }, false},
        {"it moves to a layer the ball ignores",
         [](Engine&, GameObject& wall) { wall.setLayer(PhysicsLayers::kDeadUnits); }, false},
        {"it goes under an inactive parent",
         [](Engine& engine, GameObject& wall) {
             GameObject* shelf = engine.createObject("Shelf");
             shelf->setActive(false);
             wall.transform().setParent(&shelf->transform());
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        Log log;
        engine.system<Physics>().ignoreLayerCollision(PhysicsLayers::kPlayerUnits, PhysicsLayers::kDeadUnits);
        // The wall's near face is at x = -0.1 and the ball's front at -0.5 + 0.3 = -0.2, a gap of
        // 0.1. At 12 units/s a step covers 0.2, so the ball meets the wall within one step.
        GameObject* wall = make(engine, log, {.name = "Wall", .trigger = false, .boxSize = {0.2f, 1.0f, 4.0f}});
        GameObject* ball = make(engine, log,
                                {.name = "Ball",
                                 .position = {-0.5f, 0.0f, 0.0f},
                                 .layer = PhysicsLayers::kPlayerUnits,
                                 .radius = 0.3f,
                                 .trigger = false,
                                 .body = Spec::Body::Dynamic});
        // Makes the wall stand still long enough to be passed over. Without these frames the
        // change would be picked up with the wall's creation and prove nothing.
        engine.runFrames(4);
        auto* body = ball->getComponent<Rigidbody>();
        // A ball already touching the wall or drifting would make the speed check below
        // meaningless, so the case stops here.
        ASSERT_NEAR(body->velocity().x, 0.0f, 1e-6f);
        // No frame passes between the change and the step. For the destroyed wall, the request
        // alone must clear the way, though the object goes only at the end of the frame.
        c.change(engine, *wall);
        body->setVelocity({12.0f, 0.0f, 0.0f});  // reaches the wall's face within the step
        engine.step();
        // A free ball keeps about 12 and a blocked one loses speed, so 11 tells them apart without
        // fixing how Box2D resolves the hit.
        EXPECT_EQ(body->velocity().x < 11.0f, c.blocks) << body->velocity().x;
    }
}
