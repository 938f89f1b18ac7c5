#include "engine/physics/PlaneBody.h"

#include <bit>
#include <cstdint>

namespace engine {

PlaneBody::PlaneBody() {
    xf.SetIdentity();
    sweep.localCenter.SetZero();
    sweep.c0 = sweep.c = xf.p;
    sweep.a0 = sweep.a = 0.0f;
    sweep.alpha0 = 0.0f;
}

void PlaneBody::reset() { *this = PlaneBody(); }

void PlaneBody::setTransform(const b2Vec2& position, float angle) {
    xf.q.Set(angle);
    xf.p = position;
    sweep.c = b2Mul(xf, sweep.localCenter);
    sweep.a = angle;
    sweep.c0 = sweep.c;
    sweep.a0 = angle;
}

void PlaneBody::setLinearVelocity(const b2Vec2& v) {
    if (b2Dot(v, v) > 0.0f) setAwake(true);
    velocity = v;
}

void PlaneBody::setAngularVelocity(float w) {
    if (w * w > 0.0f) setAwake(true);
    spin = w;
}

void PlaneBody::setAwake(bool flag) {
    awake = flag;
    sleepTime = 0.0f;
    if (!flag) {
        velocity.SetZero();
        spin = 0.0f;
    }
}

void PlaneBody::setMassData(const b2MassData& data) {
    inertia = 0.0f;
    invInertia = 0.0f;
    mass = data.mass > 0.0f ? data.mass : 1.0f;
    invMass = 1.0f / mass;
    if (data.I > 0.0f) {
        inertia = data.I - mass * b2Dot(data.center, data.center);
        invInertia = 1.0f / inertia;
    }
    // The centre of mass moves; the velocity follows the spin about the old one.
    const b2Vec2 oldCenter = sweep.c;
    sweep.localCenter = data.center;
    sweep.c0 = sweep.c = b2Mul(xf, sweep.localCenter);
    velocity += b2Cross(spin, sweep.c - oldCenter);
}

void stepPlaneBodies(std::span<PlaneBody* const> bodies, float dt) {
    const float h = dt;
    const float linTolSqr = b2_linearSleepTolerance * b2_linearSleepTolerance;
    const float angTolSqr = b2_angularSleepTolerance * b2_angularSleepTolerance;
    for (PlaneBody* b : bodies) {
        if (!b->awake) continue;
        b2Sweep& sweep = b->sweep;

        // b2Island::Solve: velocities and damping. Box2D adds the gravity and force terms even when
        // they are zero, which turns a velocity of -0 into +0: so does this.
        b2Vec2 c = sweep.c;
        float a = sweep.a;
        b2Vec2 v = b->velocity;
        float w = b->spin;
        sweep.c0 = sweep.c;
        sweep.a0 = sweep.a;
        v += b2Vec2(0.0f, 0.0f);
        w += 0.0f;
        v *= 1.0f / (1.0f + h * b->linearDamping);
        w *= 1.0f / (1.0f + h * b->angularDamping);

        // Positions, with the largest move and turn of a step.
        const b2Vec2 translation = h * v;
        if (b2Dot(translation, translation) > b2_maxTranslationSquared) {
            const float ratio = b2_maxTranslation / translation.Length();
            v *= ratio;
        }
        const float rotation = h * w;
        if (rotation * rotation > b2_maxRotationSquared) {
            const float ratio = b2_maxRotation / b2Abs(rotation);
            w *= ratio;
        }
        c += h * v;
        a += h * w;

        // Back to the body, and b2Body::SynchronizeTransform. The rotation always holds the sine
        // and cosine of the angle: an angle with the same bits keeps it.
        const bool turned = std::bit_cast<std::uint32_t>(a) != std::bit_cast<std::uint32_t>(sweep.a);
        sweep.c = c;
        sweep.a = a;
        b->velocity = v;
        b->spin = w;
        if (turned) b->xf.q.Set(sweep.a);
        b->xf.p = sweep.c - b2Mul(b->xf.q, sweep.localCenter);

        // Sleep: an island of one body (Box2D's step always counts as solved without contacts).
        if (w * w > angTolSqr || b2Dot(v, v) > linTolSqr) {
            b->sleepTime = 0.0f;
        } else {
            b->sleepTime += h;
            if (b->sleepTime >= b2_timeToSleep) b->setAwake(false);
        }

        // b2World::SolveTOI starts each body's sweep afresh.
        sweep.alpha0 = 0.0f;
    }
}

}  // namespace engine
