// The physics' own step of bodies that touch nothing against Box2D's b2World::Step, bit for bit.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/physics/LoneBodyStep.h"

namespace {

// Makes each body twice from the same values, moves one set with b2World::Step and the other with
// stepLoneBodies, and compares the motion after each step. Index i in both vectors stands for the
// same body, so creation and pushes must go through both worlds alike. No body gets a fixture, so
// none can touch another wherever it lies. The second world is never stepped itself; it just holds
// its bodies.
struct Worlds {
    explicit Worlds(b2Vec2 gravity) : box2d(gravity), own(gravity) {}
    b2World box2d;  // stepped by Box2D
    b2World own;    // stepped by stepLoneBodies
    std::vector<b2Body*> box2dBodies;
    std::vector<b2Body*> ownBodies;
};

// Stricter than ==: 0.0 and -0.0 count as different, while a NaN matches a NaN of the same bits.
bool sameBits(const void* a, const void* b, std::size_t size) { return std::memcmp(a, b, size) == 0; }

// Everything a body shows of its motion, compared by its bits.
void expectSameMotion(const b2Body& expected, const b2Body& actual, int step, int body) {
    SCOPED_TRACE(testing::Message() << "step " << step << ", body " << body);
    const b2Transform& xfA = expected.GetTransform();
    const b2Transform& xfB = actual.GetTransform();
    EXPECT_TRUE(sameBits(&xfA.p, &xfB.p, sizeof xfA.p))
        << xfA.p.x << "," << xfA.p.y << " vs " << xfB.p.x << "," << xfB.p.y;
    EXPECT_TRUE(sameBits(&xfA.q, &xfB.q, sizeof xfA.q));
    const float angleA = expected.GetAngle();
    const float angleB = actual.GetAngle();
    EXPECT_TRUE(sameBits(&angleA, &angleB, sizeof angleA)) << angleA << " vs " << angleB;
    EXPECT_TRUE(sameBits(&expected.GetWorldCenter(), &actual.GetWorldCenter(), sizeof(b2Vec2)));
    EXPECT_TRUE(sameBits(&expected.GetLinearVelocity(), &actual.GetLinearVelocity(), sizeof(b2Vec2)))
        << expected.GetLinearVelocity().x << " vs " << actual.GetLinearVelocity().x;
    const float spinA = expected.GetAngularVelocity();
    const float spinB = actual.GetAngularVelocity();
    EXPECT_TRUE(sameBits(&spinA, &spinB, sizeof spinA)) << spinA << " vs " << spinB;
    EXPECT_EQ(expected.IsAwake(), actual.IsAwake());
}

// Random bodies, each made twice: fast and slow (some come to rest and fall asleep), spinning,
// damped, heavy and light, with the centre of mass off the origin, some not allowed to sleep, some
// static; forces and torques pushed now and then.
TEST(LoneBodyStep, MovesBodiesAsBox2DsStepDoesBitForBit) {
    for (const b2Vec2 gravity : {b2Vec2(0.0f, 0.0f), b2Vec2(0.3f, -9.8f)}) {
        Worlds worlds(gravity);
        std::mt19937 random(1234);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        for (int i = 0; i < 60; ++i) {
            b2BodyDef def;
            def.type = i % 10 == 9 ? b2_staticBody : b2_dynamicBody;
            def.position.Set(50.0f * unit(random), 50.0f * unit(random));
            def.angle = 4.0f * unit(random);
            // Up to 300 per axis passes Box2D's limit of 2 units of travel per step: at 0.04 s it
            // would cover 12, so the clamped case is compared too.
            const float speed = i % 3 == 0 ? 0.03f : (i % 3 == 1 ? 3.0f : 300.0f);
            def.linearVelocity.Set(speed * unit(random), speed * unit(random));
            def.angularVelocity = (i % 4 == 0 ? 0.0f : (i % 4 == 1 ? 0.08f : 150.0f)) * unit(random);
            def.linearDamping = i % 2 == 0 ? 0.0f : 2.0f * (unit(random) + 1.0f);
            def.angularDamping = i % 5 == 0 ? 0.0f : (i % 4 == 1 ? 2.0f : 0.05f) + unit(random) * 0.04f;
            def.allowSleep = i % 7 != 3;
            b2MassData mass;
            mass.mass = 0.01f + 20.0f * (unit(random) + 1.0f);
            mass.center.Set(i % 6 == 0 ? 0.3f * unit(random) : 0.0f, i % 6 == 0 ? 0.2f * unit(random) : 0.0f);
            mass.I = mass.mass * (0.1f + b2Dot(mass.center, mass.center)) + 0.5f * (unit(random) + 1.0f);
            // The random draws are done before this loop, so both worlds get equal values.
            for (b2World* world : {&worlds.box2d, &worlds.own}) {
                b2Body* body = world->CreateBody(&def);
                body->SetMassData(&mass);
                (world == &worlds.box2d ? worlds.box2dBodies : worlds.ownBodies).push_back(body);
            }
        }
        std::uniform_real_distribution<float> frame(0.004f, 0.04f);
        for (int step = 0; step < 120; ++step) {
            const float dt = frame(random);
            if (step % 17 == 5) {
                const std::size_t i = random() % worlds.ownBodies.size();
                const b2Vec2 force(40.0f * unit(random), 40.0f * unit(random));
                const float torque = 10.0f * unit(random);
                for (b2Body* body : {worlds.box2dBodies[i], worlds.ownBodies[i]}) {
                    body->ApplyForceToCenter(force, true);
                    body->ApplyTorque(torque, true);
                }
            }
            // Step clears applied forces when it ends, so a push lasts one step. One still acting
            // in the other set would show at the next comparison.
            worlds.box2d.Step(dt, 8, 3);
            engine::stepLoneBodies(worlds.ownBodies, engine::LoneBodyStep{dt, gravity, 3, true, true});
            for (std::size_t i = 0; i < worlds.ownBodies.size(); ++i) {
                expectSameMotion(*worlds.box2dBodies[i], *worlds.ownBodies[i], step, static_cast<int>(i));
            }
            // Once the motions part, later steps would mostly repeat the same failure.
            if (testing::Test::HasFailure()) return;
        }
        int asleep = 0;
        for (const b2Body* body : worlds.ownBodies) asleep += body->GetType() == b2_dynamicBody && !body->IsAwake();
        // Under gravity the bodies keep moving, so sleep is expected just without it. The 120
        // steps last about 2.6 s, well over the 0.5 s of stillness Box2D asks for.
        if (gravity.y == 0.0f) {
            EXPECT_GT(asleep, 3);  // bodies at rest fell asleep
        }
    }
}

}  // namespace
