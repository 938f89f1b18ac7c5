#include "engine/physics/LoneBodyStep.h"

#include <bit>
#include <cstdint>

namespace engine {

namespace {

// Box2D keeps a body's motion state private to its solver. An explicit instantiation may name
// private members (access is not checked there), so Unlock, instantiated with a pointer to each
// member below, defines the tag's friend function that hands the pointer out.
template <class Tag, typename Tag::type Member>
struct Unlock {
    friend typename Tag::type member(Tag) { return Member; }
};

// clang-format off
struct Transform { using type = b2Transform b2Body::*; friend type member(Transform); };
struct Sweep { using type = b2Sweep b2Body::*; friend type member(Sweep); };
struct Velocity { using type = b2Vec2 b2Body::*; friend type member(Velocity); };
struct Spin { using type = float b2Body::*; friend type member(Spin); };
struct Force { using type = b2Vec2 b2Body::*; friend type member(Force); };
struct Torque { using type = float b2Body::*; friend type member(Torque); };
struct InverseMass { using type = float b2Body::*; friend type member(InverseMass); };
struct InverseInertia { using type = float b2Body::*; friend type member(InverseInertia); };
struct SleepTime { using type = float b2Body::*; friend type member(SleepTime); };
// clang-format on

template struct Unlock<Transform, &b2Body::m_xf>;
template struct Unlock<Sweep, &b2Body::m_sweep>;
template struct Unlock<Velocity, &b2Body::m_linearVelocity>;
template struct Unlock<Spin, &b2Body::m_angularVelocity>;
template struct Unlock<Force, &b2Body::m_force>;
template struct Unlock<Torque, &b2Body::m_torque>;
template struct Unlock<InverseMass, &b2Body::m_invMass>;
template struct Unlock<InverseInertia, &b2Body::m_invI>;
template struct Unlock<SleepTime, &b2Body::m_sleepTime>;

}  // namespace

void stepLoneBodies(std::span<b2Body* const> bodies, const LoneBodyStep& step) {
    const float h = step.dt;
    const bool positionSolved = step.positionIterations > 0;  // no contact has a position error
    const float linTolSqr = b2_linearSleepTolerance * b2_linearSleepTolerance;
    const float angTolSqr = b2_angularSleepTolerance * b2_angularSleepTolerance;
    for (b2Body* b : bodies) {
        if (b->GetType() == b2_staticBody || !b->IsAwake() || !b->IsEnabled()) continue;
        b2Sweep& sweep = b->*member(Sweep{});
        b2Vec2& velocity = b->*member(Velocity{});
        float& spin = b->*member(Spin{});
        b2Vec2& force = b->*member(Force{});
        float& torque = b->*member(Torque{});

        // b2Island::Solve: velocities and damping.
        b2Vec2 c = sweep.c;
        float a = sweep.a;
        b2Vec2 v = velocity;
        float w = spin;
        sweep.c0 = sweep.c;
        sweep.a0 = sweep.a;
        if (b->GetType() == b2_dynamicBody) {
            v += h * (b->*member(InverseMass{})) * (b->GetGravityScale() * b->GetMass() * step.gravity + force);
            w += h * (b->*member(InverseInertia{})) * torque;
            v *= 1.0f / (1.0f + h * b->GetLinearDamping());
            w *= 1.0f / (1.0f + h * b->GetAngularDamping());
        }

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
        velocity = v;
        spin = w;
        b2Transform& xf = b->*member(Transform{});
        if (turned) xf.q.Set(sweep.a);
        xf.p = sweep.c - b2Mul(xf.q, sweep.localCenter);

        // Sleep: an island of one body.
        if (step.allowSleep) {
            float& sleepTime = b->*member(SleepTime{});
            float minSleepTime = b2_maxFloat;
            if (!b->IsSleepingAllowed() || spin * spin > angTolSqr || b2Dot(velocity, velocity) > linTolSqr) {
                sleepTime = 0.0f;
                minSleepTime = 0.0f;
            } else {
                sleepTime += h;
                minSleepTime = b2Min(minSleepTime, sleepTime);
            }
            if (minSleepTime >= b2_timeToSleep && positionSolved) b->SetAwake(false);
        }

        // b2World::SolveTOI starts each body's sweep afresh; b2World::ClearForces.
        sweep.alpha0 = 0.0f;
        if (step.clearForces) {
            force.SetZero();
            torque = 0.0f;
        }
    }
}

}  // namespace engine
