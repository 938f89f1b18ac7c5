// The physics' own motion of bodies that touch nothing against Box2D's b2World::Step, bit for bit.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/physics/PlaneBody.h"

namespace {

using engine::PlaneBody;

// Comparing bytes is stricter than ==: 0.0f and -0.0f differ here, and a NaN equals another with
// the same bits.
bool sameBits(const void* a, const void* b, std::size_t size) { return std::memcmp(a, b, size) == 0; }

// Everything a body shows of its motion, compared by its bits.
void expectSameMotion(const b2Body& expected, const PlaneBody& actual, int step, int body) {
    // The trace lasts until the function returns, so a failure in any check below names its step
    // and body.
    SCOPED_TRACE(testing::Message() << "step " << step << ", body " << body);
    const b2Transform& xf = expected.GetTransform();
    EXPECT_TRUE(sameBits(&xf.p, &actual.xf.p, sizeof xf.p))
        << xf.p.x << "," << xf.p.y << " vs " << actual.xf.p.x << "," << actual.xf.p.y;
    EXPECT_TRUE(sameBits(&xf.q, &actual.xf.q, sizeof xf.q));
    // GetAngle() returns a value, so it needs a local whose address can be taken; the same goes
    // for the spin and the inertia below.
    const float angle = expected.GetAngle();
    EXPECT_TRUE(sameBits(&angle, &actual.sweep.a, sizeof angle)) << angle << " vs " << actual.sweep.a;
    EXPECT_TRUE(sameBits(&expected.GetWorldCenter(), &actual.sweep.c, sizeof(b2Vec2)));
    EXPECT_TRUE(sameBits(&expected.GetLinearVelocity(), &actual.velocity, sizeof(b2Vec2)))
        << expected.GetLinearVelocity().x << " vs " << actual.velocity.x;
    const float spin = expected.GetAngularVelocity();
    EXPECT_TRUE(sameBits(&spin, &actual.spin, sizeof spin)) << spin << " vs " << actual.spin;
    EXPECT_EQ(expected.IsAwake(), actual.awake);
    const float inertia = expected.GetInertia();
    // Inertia about the body's origin depends on the mass and its centre as well, so this check
    // also catches a mass that was taken over differently.
    const float ownInertia = actual.inertiaAboutOrigin();
    EXPECT_TRUE(sameBits(&inertia, &ownInertia, sizeof inertia));
}

// Random bodies, each made twice, in Box2D's world and as our own, through the same calls: fast and
// slow (some come to rest and fall asleep), spinning, damped, heavy and light, with the centre of
// mass off the origin now and then; pushed, woken, moved and given new masses as the game does.
TEST(PlaneBody, MovesAsBox2DsStepDoesBitForBit) {
    // There is no gravity and the bodies get no fixtures, so nothing collides and motion comes
    // from velocity and damping alone.
    b2World world(b2Vec2(0.0f, 0.0f));
    std::vector<b2Body*> box2d;
    // Sized once and never grown, because the list of pointers made further down points into it.
    std::vector<PlaneBody> own(60);
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const auto randomMass = [&](int i) {
        b2MassData mass;
        mass.mass = 0.01f + 20.0f * (unit(random) + 1.0f);
        // The two draws may be evaluated in either order, which does no harm: each result is
        // stored once and then given to both twins.
        mass.center.Set(i % 6 == 0 ? 0.3f * unit(random) : 0.0f, i % 6 == 0 ? 0.2f * unit(random) : 0.0f);
        // Box2D takes inertia about the origin and subtracts mass times the squared centre offset,
        // so that term is added here to keep the rest positive. Mass 10 with centre (0.3, 0) gives
        // at least 10 * (0.1 + 0.09) = 1.9, and 1.0 is left after subtracting 0.9. Bodies 4, 15,
        // 26, 37, 48 and 59 get zero inertia instead; body 48 also has its centre off the origin.
        mass.I =
            i % 11 == 4 ? 0.0f : mass.mass * (0.1f + b2Dot(mass.center, mass.center)) + 0.5f * (unit(random) + 1.0f);
        return mass;
    };
    for (int i = 0; i < 60; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        b2Body* body = world.CreateBody(&def);
        box2d.push_back(body);
        PlaneBody& twin = own[static_cast<std::size_t>(i)];
        twin.reset();

        const b2Vec2 position(50.0f * unit(random), 50.0f * unit(random));
        const float angle = 4.0f * unit(random);
        // The slowest third can drop under Box2D's sleep tolerance. The fastest can go far enough
        // in one step to meet its limit on movement: 300 * 0.04 is 12 units.
        const float speed = i % 3 == 0 ? 0.03f : (i % 3 == 1 ? 3.0f : 300.0f);
        const b2Vec2 velocity(speed * unit(random), speed * unit(random));
        const float spin = (i % 4 == 0 ? 0.0f : (i % 4 == 1 ? 0.08f : 150.0f)) * unit(random);
        const float linearDamping = i % 2 == 0 ? 0.0f : 2.0f * (unit(random) + 1.0f);
        // The random part is at most 0.04 either way, so the weak damping stays between 0.01 and
        // 0.09 and never turns negative.
        const float angularDamping = i % 5 == 0 ? 0.0f : (i % 4 == 1 ? 2.0f : 0.05f) + unit(random) * 0.04f;
        const b2MassData mass = randomMass(i);
        body->SetLinearDamping(linearDamping);
        twin.linearDamping = linearDamping;
        body->SetAngularDamping(angularDamping);
        twin.angularDamping = angularDamping;
        body->SetMassData(&mass);
        twin.setMassData(mass);
        body->SetTransform(position, angle);
        twin.setTransform(position, angle);
        body->SetLinearVelocity(velocity);
        twin.setLinearVelocity(velocity);
        body->SetAngularVelocity(spin);
        twin.setAngularVelocity(spin);
    }
    std::vector<PlaneBody*> bodies;
    for (PlaneBody& body : own) bodies.push_back(&body);
    std::uniform_real_distribution<float> frame(0.004f, 0.04f);
    for (int step = 0; step < 120; ++step) {
        const float dt = frame(random);
        if (step % 17 == 5) {  // a push, as a force over one step
            // Both twins are changed at the same index with the same drawn values; each adds them
            // to its own velocity, so an earlier difference is not hidden.
            const std::size_t i = random() % own.size();
            const b2Vec2 push(4.0f * unit(random), 4.0f * unit(random));
            const float turn = unit(random);
            box2d[i]->SetLinearVelocity(box2d[i]->GetLinearVelocity() + push);
            own[i].setLinearVelocity(own[i].velocity + push);
            box2d[i]->SetAngularVelocity(box2d[i]->GetAngularVelocity() + turn);
            own[i].setAngularVelocity(own[i].spin + turn);
            box2d[i]->SetAwake(true);
            own[i].setAwake(true);
        }
        if (step % 23 == 11) {  // a teleport and a new mass
            const std::size_t i = random() % own.size();
            const b2Vec2 position(20.0f * unit(random), 20.0f * unit(random));
            const float angle = 3.0f * unit(random);
            // Passing the same index keeps the body's kind: one with zero inertia gets zero again.
            const b2MassData mass = randomMass(static_cast<int>(i));
            // Here the move comes before the mass, the reverse of the setup above, and the body
            // may already be moving and turning when its centre of mass shifts.
            box2d[i]->SetTransform(position, angle);
            own[i].setTransform(position, angle);
            box2d[i]->SetMassData(&mass);
            own[i].setMassData(mass);
        }
        // The 8 and 3 are solver iterations for velocity and position; without contacts or joints
        // they have nothing to solve.
        world.Step(dt, 8, 3);
        engine::stepPlaneBodies(bodies, dt);
        for (std::size_t i = 0; i < own.size(); ++i) expectSameMotion(*box2d[i], own[i], step, static_cast<int>(i));
        // All bodies of the first differing step are reported, then the test stops, since later
        // steps would repeat the same difference.
        if (testing::Test::HasFailure()) return;
    }
    int asleep = 0;
    // Counting our own flags is enough, as each was compared with Box2D's after every step.
    for (const PlaneBody& body : own) asleep += !body.awake;
    EXPECT_GT(asleep, 3);  // bodies at rest fell asleep
}

}  // namespace
