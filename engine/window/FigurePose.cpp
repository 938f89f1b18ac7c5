/*
 * Turns a figure's shape and a moment of its motion into coloured capsule segments. poseFigure
 * settles the colours, then takes one of two paths: bipedPose and BipedBuilder for two legs,
 * quadrupedPose and buildQuadruped for four. The pose step yields only angles and shifts; the
 * build step walks from joint to joint and then applies the fall and lift of the whole body.
 * Figures face +z with the ground at y = 0, and the limbs marked left lie at negative x. No state
 * is kept, so the same shape and motion state give the same segments.
 */
#include "engine/window/FigurePose.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
// Eases in and out with no slope at either end and stays within 0 to 1 for any input: 0.25 gives
// about 0.16, 0.5 gives 0.5.
float smooth(float x) {
    x = clamp01(x);
    return x * x * (3.0f - 2.0f * x);
}
// Does not clamp t, so callers pass shares that already lie within 0 to 1.
float mixf(float a, float b, float t) { return a + (b - a) * t; }
// Rises from 0 to 1 between a and b.
float rise(float t, float a, float b) { return b > a ? smooth((t - a) / (b - a)) : (t >= a ? 1.0f : 0.0f); }

// A positive angle tips an upright part forward, towards +z, but swings a hanging one backward.
// That is why limb pitches are negated before they come here.
Quat rotX(float a) { return glm::angleAxis(a, Vec3(1.0f, 0.0f, 0.0f)); }
Quat rotY(float a) { return glm::angleAxis(a, Vec3(0.0f, 1.0f, 0.0f)); }
// A positive angle swings a hanging limb towards +x, so multiplying a roll by the side sends both
// limbs outward.
Quat rotZ(float a) { return glm::angleAxis(a, Vec3(0.0f, 0.0f, 1.0f)); }

const Vec3 kDown(0.0f, -1.0f, 0.0f);

// Alpha is passed through unchanged, here and in darken.
Color lighten(const Color& c, float amount) {
    return Color(mixf(c.r, 1.0f, amount), mixf(c.g, 1.0f, amount), mixf(c.b, 1.0f, amount), c.a);
}
Color darken(const Color& c, float amount) {
    return Color(c.r * (1.0f - amount), c.g * (1.0f - amount), c.b * (1.0f - amount), c.a);
}

// The first beat of the clip (a strike), or a default moment.
float firstBeat(const MotionState& s, float fallback) { return s.beatCount > 0 ? s.beats[0] : fallback; }

// The kick of the shots fired so far: each beat jolts, and the jolt dies away in a fraction of a
// second.
float recoil(const MotionState& s) {
    float total = 0.0f;
    for (int i = 0; i < s.beatCount; ++i) {
        // Phases are shares of the clip, so multiplying by its length gives seconds and the jolt
        // fades at the same rate in short and long clips. After 0.1 seconds about a quarter of it
        // is left. Beats still to come are negative and add nothing.
        const float since = (s.phase - s.beats[static_cast<std::size_t>(i)]) * s.clipSeconds;
        if (since >= 0.0f) total += std::exp(-since * 14.0f);
    }
    // Rapid fire adds jolt upon jolt; the cap stops the arms from being thrown ever higher.
    return std::min(total, 1.3f);
}

// ------------------------------------------------------------------------------------------------
// Two legs.

struct Limb {
    float pitch = 0.0f;  // swing forward (radians; arms: pi/2 points ahead, pi straight up)
    float roll = 0.0f;   // out to the side
    float bend = 0.0f;   // elbow (forearm forward) / knee (shin backward)
};

// All zeros is an upright body with hanging limbs. Angles are in radians and shifts in metres;
// bipedPose fills it and BipedBuilder only reads it.
struct BipedPose {
    float rootY = 0.0f;      // lift off the ground
    float rootZ = 0.0f;      // shift forward
    float fallPitch = 0.0f;  // whole body about the feet: + falls forward, - backward
    float fallRoll = 0.0f;
    float spinePitch = 0.0f;  // + leans forward
    float spineYaw = 0.0f;
    float spineRoll = 0.0f;
    float headPitch = 0.0f;  // + looks down
    float headYaw = 0.0f;
    float jawOpen = 0.0f;  // 0 shut to 1 gaping
    Limb armL, armR, legL, legR;
};

void standingArms(BipedPose& p, float breath) {
    p.armL = {0.05f + breath, 0.14f, 0.15f};
    p.armR = {0.05f + breath, 0.14f, 0.15f};
}

// Arms that carry what the figure holds while it moves.
void carryArms(BipedPose& p, Held held, float swing) {
    // Sets only the arms that the held thing needs: a blade, pistol or club leaves the left arm as
    // the motion set it. Call it after the motion has placed its arms, or the grip is overwritten.
    switch (held) {
        case Held::Rifle:
        case Held::RailGun:
            p.armR = {0.55f, 0.05f, 1.05f};
            p.armL = {0.95f, -0.25f, 0.9f};
            break;
        case Held::HeavyGun:  // slung at the hip, the left hand under the barrel
            p.armR = {0.25f + swing * 0.1f, 0.08f, 1.2f};
            p.armL = {0.7f, -0.3f, 0.75f};
            break;
        case Held::Blade: p.armR = {0.3f + swing * 0.3f, 0.12f, 0.55f}; break;
        case Held::Launcher:
            p.armR = {0.9f, 0.1f, 1.6f};
            p.armL = {0.8f, -0.15f, 1.2f};
            break;
        case Held::Pistol: p.armR = {0.35f + swing * 0.3f, 0.1f, 0.6f}; break;
        case Held::Club: p.armR = {0.45f + swing * 0.3f, 0.12f, 0.7f}; break;
        case Held::Lantern:
            p.armL = {0.7f, 0.2f, 0.6f};
            p.armR = {0.5f, 0.1f, 0.9f};
            break;
        case Held::Nothing: break;
    }
}

// The legs swing in opposite phase, and a knee bends only while its leg moves forward. At phi = 0
// the left leg passes under the body at its fullest bend while the right stays at 0.12, almost
// straight.
void walkLegs(BipedPose& p, float phi, float swing, float lift) {
    p.legL.pitch = swing * std::sin(phi);
    p.legR.pitch = -swing * std::sin(phi);
    p.legL.bend = 0.12f + lift * std::max(0.0f, std::cos(phi));
    p.legR.bend = 0.12f + lift * std::max(0.0f, -std::cos(phi));
}

// Starts from a plain stand and lets each motion overwrite what it needs, so a field that a motion
// does not touch keeps its standing value. The phase is clamped, so a clip past its end holds its
// last pose.
BipedPose bipedPose(const FigureShape& shape, const MotionState& s) {
    BipedPose p;
    const float t = clamp01(s.phase);
    const float phi = kTwoPi * t;
    const bool armed = shape.held != Held::Nothing;
    standingArms(p, 0.0f);
    p.legL = {0.0f, 0.04f, 0.05f};
    p.legR = {0.0f, 0.04f, 0.05f};

    switch (s.motion) {
        case Motion::Stand:
        case Motion::Idle: {
            // One full sine over the clip, 0 at both ends, so the loop closes without a jump.
            const float breath = 0.03f * std::sin(phi);
            standingArms(p, breath);
            p.spinePitch = 0.02f * std::sin(phi);
            // Odd variants of Idle look around and even ones shift their weight; Stand does
            // neither and only breathes.
            if (s.motion == Motion::Idle && s.variant % 2 == 1) {
                p.headYaw = 0.6f * std::sin(phi);  // looks around
            } else if (s.motion == Motion::Idle) {
                p.spineRoll = 0.05f * std::sin(phi);  // shifts its weight
                p.legL.roll = 0.08f + 0.04f * std::sin(phi);
                p.legR.roll = 0.08f - 0.04f * std::sin(phi);
            }
            if (armed) carryArms(p, shape.held, 0.0f);
            // Comes after carryArms on purpose: outstretched arms win over the grip.
            if (shape.reaching) {
                p.armL = {1.2f + breath, 0.1f, 0.15f};
                p.armR = {1.15f - breath, 0.1f, 0.2f};
            }
            break;
        }
        case Motion::Walk: {
            walkLegs(p, phi, 0.42f, 0.6f);
            // Each arm swings against the leg on its own side, as the signs in walkLegs show.
            p.armL = {-0.35f * std::sin(phi), 0.1f, 0.25f};
            p.armR = {0.35f * std::sin(phi), 0.1f, 0.25f};
            if (armed) carryArms(p, shape.held, 0.35f * std::sin(phi));
            if (shape.reaching) {
                p.armL = {1.3f + 0.12f * std::sin(phi), 0.08f, 0.1f};
                p.armR = {1.3f - 0.12f * std::sin(phi), 0.08f, 0.1f};
                p.spineRoll = 0.1f * std::sin(phi);  // a lurching gait
                p.headPitch = 0.15f;
                // At half speed the sine runs from 0 out to one side and back to 0 within one
                // cycle, so the loop still closes.
                p.headYaw = 0.15f * std::sin(phi * 0.5f);
            }
            p.spineYaw = 0.08f * std::sin(phi);
            // The heavy stomp from foot to foot, swaying over the planted leg.
            p.spineRoll += 0.12f * shape.bulk * std::sin(phi);
            p.rootY = -0.02f * shape.height * shape.bulk * std::abs(std::cos(phi));
            p.jawOpen = 0.15f + 0.1f * std::sin(phi * 2.0f);
            break;
        }
        case Motion::Run: {
            walkLegs(p, phi, 0.75f, 1.5f);
            // Twice the leg frequency with the negative half cut off gives two hops in a cycle,
            // one for each step.
            p.rootY = 0.03f * shape.height * std::max(0.0f, std::sin(2.0f * phi));
            p.spinePitch = 0.25f;
            p.armL = {-0.8f * std::sin(phi), 0.12f, 1.4f};
            p.armR = {0.8f * std::sin(phi), 0.12f, 1.4f};
            if (armed) carryArms(p, shape.held, 0.5f * std::sin(phi));
            if (shape.reaching) {
                p.armL = {1.45f + 0.2f * std::sin(phi), 0.1f, 0.05f};
                p.armR = {1.45f - 0.2f * std::sin(phi), 0.1f, 0.05f};
                p.spinePitch = 0.35f;
            }
            p.spineYaw = 0.12f * std::sin(phi);
            break;
        }
        case Motion::Strike: {
            // The blow is timed by the clip's first beat, or lands at 0.45 when there is none.
            const float hit = firstBeat(s, 0.45f);
            // Winds up until the strike, is fully out at the strike, then recovers.
            const float windup = t < hit ? rise(t, 0.0f, hit) : 0.0f;
            // How far the blow is out. With a hit at 0.45 it starts at 0.315, is full at 0.45 and
            // is back to 0 at 0.9. A late hit has its recovery cut short at the end of the clip.
            const float out = t < hit ? rise(t, hit * 0.7f, hit) : 1.0f - rise(t, hit, std::min(1.0f, hit + 0.45f));
            p.legL = {0.35f, 0.08f, 0.35f};
            p.legR = {-0.3f, 0.08f, 0.25f};
            p.rootZ = 0.12f * shape.height * out;
            p.jawOpen = out;
            // A club or blade takes the overhead blow even in figures that do not reach.
            const bool swinging = shape.held == Held::Club || shape.held == Held::Blade;
            if (shape.reaching || swinging) {
                // An overhead blow that comes down in front at the strike.
                const float raised = t < hit ? rise(t, 0.0f, hit * 0.8f) : 0.0f;
                const float down = out;
                // Raising lifts the arm from 1.2 towards 2.8, nearly straight up, and the blow
                // takes that lift away again. At the strike it stands at 1.3, a little below
                // level.
                const float pitch = 1.2f + 1.6f * raised * (1.0f - down) + 0.1f * down;
                p.armR = {pitch, 0.12f, 0.2f};
                // With a weapon the left arm stays low for balance; without one it follows the
                // right, so both arms come down together.
                p.armL = {swinging ? 0.6f : pitch - 0.1f, swinging ? -0.1f : 0.12f, swinging ? 1.1f : 0.3f};
                p.spinePitch = -0.15f * raised + 0.35f * down;
                p.headPitch = 0.1f;
            } else {
                // A straight punch of the right arm, the left guarding.
                p.armR = {0.5f - 0.5f * windup + 1.05f * out, 0.05f, 1.7f * (1.0f - out) + 0.1f};
                p.armL = {0.9f, -0.2f, 1.9f};
                p.spineYaw = 0.35f * windup - 0.45f * out;
                p.spinePitch = 0.15f * out;
            }
            break;
        }
        case Motion::Shoot: {
            const float kick = recoil(s);
            // The weapon comes up during the first 12 percent of the clip, and the kick is added
            // on top of the raised pose.
            const float raise = rise(t, 0.0f, 0.12f);
            if (shape.held == Held::HeavyGun) {
                // Fired from the hip; each burst shakes the whole body.
                p.armR = {mixf(0.25f, 0.5f, raise) + 0.25f * kick, 0.08f, 1.05f};
                p.armL = {mixf(0.7f, 0.95f, raise) + 0.2f * kick, -0.32f, 0.6f};
                p.spinePitch = -0.08f - 0.12f * kick;
                // Driven by seconds rather than phase, so the shaking is equally quick in any
                // clip, and scaled by the kick, so it stops when the firing does.
                p.spineRoll = 0.04f * kick * std::sin(t * s.clipSeconds * 60.0f);
                p.rootZ = -0.04f * kick;
            } else if (shape.held == Held::Launcher) {
                p.armR = {mixf(0.9f, 1.2f, raise), 0.1f, 1.3f};
                p.armL = {mixf(0.8f, 1.35f, raise), -0.2f, 0.6f};
                p.spinePitch = 0.05f - 0.2f * kick;
                p.rootZ = -0.06f * kick;
            } else {
                // Just short of level, which is about 1.57; with the small forearm bend the gun
                // points nearly straight ahead.
                const float aim = 1.35f;
                p.armR = {mixf(0.5f, aim, raise) + 0.3f * kick, -0.05f, 0.05f};
                p.armL = {mixf(0.6f, aim - 0.05f, raise) + 0.2f * kick, -0.38f, 0.35f};
                p.spinePitch = 0.03f - 0.12f * kick;
                p.headPitch = 0.08f;
                p.rootZ = -0.03f * kick;
            }
            p.legL = {0.25f, 0.1f, 0.2f};
            p.legR = {-0.2f, 0.1f, 0.15f};
            break;
        }
        case Motion::Reload: {
            // Rises over the first 15 percent, holds, and falls away over the last 20, so the
            // reload starts and ends in the carrying pose.
            const float busy = rise(t, 0.0f, 0.15f) * (1.0f - rise(t, 0.8f, 1.0f));
            // Must come first, because the next line blends away from the right arm that this
            // sets.
            carryArms(p, shape.held, 0.0f);
            p.armR = {mixf(p.armR.pitch, 0.65f, busy), 0.1f, mixf(p.armR.bend, 1.2f, busy)};
            // The sine runs three times in the clip, so the left hand makes three strokes at the
            // weapon.
            p.armL = {0.5f + 0.35f * busy * (0.5f + 0.5f * std::sin(phi * 3.0f)), -0.3f, 1.5f * busy + 0.3f};
            p.headPitch = 0.4f * busy;
            p.spinePitch = 0.1f * busy;
            break;
        }
        case Motion::GetHit: {
            // A bell curve round phase 0.18, where it is about 0.91; by 0.5 it has dropped to
            // about 0.01. The second factor weakens the tail a little more.
            const float jolt = std::exp(-std::pow((t - 0.18f) / 0.16f, 2.0f)) * (1.0f - t * 0.5f);
            p.spinePitch = -0.5f * jolt;
            p.headPitch = -0.45f * jolt;
            p.armL = {0.5f * jolt, 0.14f + 0.7f * jolt, 0.4f};
            p.armR = {0.6f * jolt, 0.14f + 0.6f * jolt, 0.4f};
            p.rootZ = -0.08f * shape.height * jolt;
            p.legL.bend = 0.1f + 0.4f * jolt;
            p.legR.bend = 0.1f + 0.4f * jolt;
            p.legL.pitch = 0.2f * jolt;
            break;
        }
        case Motion::Death: {
            // Topples over its feet, backwards or forwards, faster and faster; hits the ground,
            // bounces a little, and the limbs flop down and settle. What would end up under the
            // body (limbs swung the way it falls) is kept out of the ground.
            const float way = s.variant % 2 == 1 ? 1.0f : -1.0f;
            const float impact = 0.5f;
            const float u = clamp01(t / impact);
            // Squared for a fall that speeds up: at t = 0.25 the body has tipped only a quarter of
            // the way, 22.5 degrees, and at 0.5 it is flat.
            const float fall = u * u;
            // Greatest in the middle of the fall and 0 at both ends, so the knees give way and
            // straighten again before the impact.
            const float buckle = std::sin(kPi * u);
            const float after = clamp01((t - impact) / 0.3f);
            // Nothing until the impact, then one hump that dies out by t = 0.8. At 0.65 it is 0.5,
            // which tips the body back up by 3.5 percent of the right angle.
            const float bounce = t > impact ? std::sin(kPi * after) * (1.0f - after) : 0.0f;
            const float settle = rise(t, impact, 0.9f);
            p.fallPitch = way * (kPi * 0.5f) * (fall - 0.07f * bounce);
            p.rootY = 0.06f * shape.height * bounce;
            p.legL = {-way * 0.15f * fall, 0.15f + 0.2f * fall, mixf(0.9f * buckle, 0.25f, settle)};
            p.legR = {-way * 0.05f * fall, 0.15f + 0.25f * fall, mixf(0.8f * buckle, 0.1f, settle)};
            // The arms fly up against the fall and slap down on the ground.
            const float fling = 0.9f * buckle * (1.0f - settle);
            p.armL = {0.4f * (1.0f - fall) - way * (0.25f * fall + fling), 0.3f + 1.0f * fall, 0.3f * (1.0f - fall)};
            p.armR = {0.5f * (1.0f - fall) - way * (0.35f * fall + 0.8f * fling), 0.2f + 1.15f * fall,
                      0.4f * (1.0f - fall)};
            p.headPitch = -way * 0.3f * fall;
            p.headYaw = 0.5f * settle;
            p.jawOpen = 0.6f * settle;
            break;
        }
        case Motion::BlownAway: {
            // The flight takes the first 70 percent of the clip. The body comes down 2 metres
            // back, flat on its back, after an arc 1 metre high, and lies there for the rest.
            const float flight = clamp01(t / 0.7f);
            p.rootZ = -2.0f * smooth(flight);
            p.rootY = 1.0f * std::sin(kPi * flight);
            p.fallPitch = -(kPi * 0.5f) * smooth(flight);
            p.armL = {2.2f, 0.9f, 0.3f};
            p.armR = {2.0f, 1.0f, 0.4f};
            p.legL = {0.6f * (1.0f - flight), 0.3f, 0.5f};
            p.legR = {0.2f, 0.3f, 0.8f * (1.0f - flight)};
            break;
        }
        case Motion::Scream: {
            const float up = rise(t, 0.0f, 0.25f) * (1.0f - rise(t, 0.85f, 1.0f));
            // Counted in seconds so that its speed does not depend on the clip's length, and
            // scaled by up so that it starts and ends with the scream.
            const float tremble = 0.05f * std::sin(t * s.clipSeconds * 45.0f) * up;
            p.armL = {mixf(0.1f, 2.0f, up) + tremble, mixf(0.14f, 0.9f, up), 0.5f * up};
            p.armR = {mixf(0.1f, 2.0f, up) - tremble, mixf(0.14f, 0.9f, up), 0.5f * up};
            p.spinePitch = -0.2f * up;
            p.headPitch = -0.55f * up + tremble;
            p.jawOpen = up;
            p.legL = {0.1f, 0.2f * up, 0.2f};
            p.legR = {-0.1f, 0.2f * up, 0.2f};
            break;
        }
        case Motion::Leap: {
            // Two crouches: one that is deepest at take-off, phase 0.25, and one that is deepest
            // at 0.92, just after landing.
            const float crouch = rise(t, 0.0f, 0.25f) * (1.0f - rise(t, 0.25f, 0.35f)) +
                                 rise(t, 0.85f, 0.92f) * (1.0f - rise(t, 0.92f, 1.0f));
            // Half a sine between phases 0.25 and 0.85, highest at 0.55, where the body is lifted
            // by half its height.
            const float air = t > 0.25f && t < 0.85f ? std::sin(kPi * (t - 0.25f) / 0.6f) : 0.0f;
            p.rootY = 0.5f * shape.height * air;
            p.legL = {0.5f * crouch + 0.7f * air, 0.1f, 1.3f * crouch + 1.0f * air};
            p.legR = {0.4f * crouch + 0.2f * air, 0.1f, 1.3f * crouch + 0.6f * air};
            p.armL = {mixf(-0.5f, 1.7f, air), 0.2f, 0.2f};
            p.armR = {mixf(-0.5f, 1.7f, air), 0.2f, 0.2f};
            p.spinePitch = 0.4f * crouch + 0.25f * air;
            break;
        }
        case Motion::Dance: {
            const float beat = std::sin(2.0f * phi);
            // The beat swings twice in a cycle and either direction lifts the body, which makes
            // four hops.
            p.rootY = 0.05f * shape.height * std::abs(beat);
            p.armL = {2.6f - 0.35f * beat, 0.45f, 0.4f + 0.3f * beat};
            p.armR = {2.6f + 0.35f * beat, 0.45f, 0.4f - 0.3f * beat};
            p.spineRoll = 0.15f * std::sin(phi);
            p.headYaw = 0.3f * std::sin(phi);
            p.legL = {0.15f * beat, 0.15f, 0.3f * std::max(0.0f, beat)};
            p.legR = {-0.15f * beat, 0.15f, 0.3f * std::max(0.0f, -beat)};
            break;
        }
    }
    // Hunched figures lean in and look up from under their brow.
    if (s.motion != Motion::Death && s.motion != Motion::BlownAway) {
        // Added after the switch so that it comes on top of whatever lean the motion chose. A body
        // that falls is left out, since bending it would lift its chest off the ground or push it
        // in.
        p.spinePitch += 0.35f * shape.hunch;
        p.headPitch -= 0.25f * shape.hunch;
    }
    return p;
}

struct Palette {
    Color body, skin, head, accent;
};

// An alpha of 0 means that the shape leaves a colour unset. Then the body takes the given
// material, the skin follows the body, the head follows a set skin or else a body lightened by 30
// percent, and the accent is a darker body. The body has to be settled first because the others
// build on it.
Palette paletteOf(const FigureShape& shape, const Color& material) {
    Palette p;
    p.body = shape.body.a > 0.0f ? shape.body : material;
    p.skin = shape.skin.a > 0.0f ? shape.skin : p.body;
    p.head = shape.headColor.a > 0.0f ? shape.headColor : (shape.skin.a > 0.0f ? p.skin : lighten(p.body, 0.3f));
    p.accent = shape.accent.a > 0.0f ? shape.accent : darken(p.body, 0.35f);
    return p;
}

// Lays the segments out in the body's own space, with the feet at the origin, and sends every
// point through place once before storing it. It holds only references, so the shape, pose and
// palette must live until build returns.
struct BipedBuilder {
    const FigureShape& shape;
    const BipedPose& pose;
    const Palette& colors;
    std::vector<FigureSegment>& out;

    float H() const { return shape.height; }

    // The pitch is applied first and the sideways roll after it. The extra pitch turns the next
    // bone from the same limb: minus the knee's bend folds the shin back, and a further right
    // angle points the foot ahead.
    Vec3 legDirection(const Limb& limb, float side, float pitchExtra) const {
        return rotZ(side * limb.roll) * (rotX(-(limb.pitch + pitchExtra)) * kDown);
    }

    void build() {
        const float thigh = 0.25f * H();
        const float shin = 0.25f * H();
        const float hip = (0.05f + 0.03f * shape.bulk) * H();
        const float footLength = 0.07f * H();
        // Both legs from the hip joints; the pelvis is raised so that the lower foot stands on the
        // ground.
        struct LegPoints {
            Vec3 hipJoint, knee, foot, toe;
        };
        // Worked out with the hip joint at height 0, since the pelvis height is not yet known.
        // With all angles 0 the knee is at -0.25 H, the foot at -0.5 H, and the toe lies level in
        // front of it.
        auto leg = [&](const Limb& limb, float side) {
            LegPoints l;
            l.hipJoint = Vec3(side * hip, 0.0f, 0.0f);
            l.knee = l.hipJoint + legDirection(limb, side, 0.0f) * thigh;
            l.foot = l.knee + legDirection(limb, side, -limb.bend) * shin;
            l.toe = l.foot + legDirection(limb, side, -limb.bend + 0.5f * kPi) * footLength;
            return l;
        };
        LegPoints left = leg(pose.legL, -1.0f);
        LegPoints right = leg(pose.legR, 1.0f);
        // The toes count as well, so a foot tipped down pushes the body up instead of sinking its
        // tip.
        const float lowest = std::min({left.foot.y, right.foot.y, left.toe.y, right.toe.y});
        // The limb's radius is added so that the round underside of the foot touches the ground,
        // not its centre line. For a height of 1.8 and straight legs the pelvis stands at 0.9 plus
        // that radius.
        const Vec3 pelvis(0.0f, -lowest + shape.limb, 0.0f);

        // Without bulk it is 0, which also means that no belly is drawn further down.
        const float belly = shape.bulk > 0.0f ? shape.torso * (1.0f + 0.6f * shape.bulk) : 0.0f;
        const float thickness = std::max({shape.torso, shape.head, belly});
        // Runs from 0 upright to 1 flat. The fall turns the body about its feet, which would leave
        // the middle line of a lying body at ground level, so it is lifted by its thickest radius
        // and a centimetre more.
        const float lying = std::max(std::abs(std::sin(pose.fallPitch)), std::abs(std::sin(pose.fallRoll)));
        const Vec3 lift(0.0f, pose.rootY + lying * (thickness + 0.01f), pose.rootZ);
        const Quat fall = rotX(pose.fallPitch) * rotZ(pose.fallRoll);
        // The last step for every point: the fall about the feet, then the lift. Points stay
        // unplaced until they are stored, and placing one twice would turn it twice.
        auto place = [&](const Vec3& p) { return lift + fall * p; };

        const Quat spine = rotY(pose.spineYaw) * rotX(pose.spinePitch) * rotZ(pose.spineRoll);
        const float neck = (0.03f - 0.025f * shape.bulk) * H();
        const Vec3 chest = pelvis + spine * Vec3(0.0f, 0.28f * H(), 0.0f);
        // The head builds on the spine, so it leans with the body before its own nod and turn are
        // added.
        const Quat headTurn = spine * rotX(pose.headPitch) * rotY(pose.headYaw);
        // The neck's length plus the head's radius, so the skull sits on the neck and not around
        // it.
        const Vec3 headCentre = chest + headTurn * Vec3(0.0f, neck + shape.head, 0.0f);
        // Takes positions in head radii, so the features keep their places on a head of any size:
        // (0, 0, 1) is the front of the face.
        auto onHead = [&](float x, float y, float z) {
            return place(headCentre + headTurn * (Vec3(x, y, z) * shape.head));
        };

        add(place(pelvis), place(chest), shape.torso, colors.body);
        add(place(chest), place(headCentre), shape.limb * 0.8f, colors.skin);
        add(place(headCentre), place(headCentre), shape.head, colors.head);
        headwear(onHead);
        if (shape.jaws) {
            // A snout in front and a heavy lower jaw under it.
            const Quat gape = headTurn * rotX(0.15f + 0.7f * pose.jawOpen);
            const Vec3 hinge = headCentre + headTurn * (Vec3(0.0f, -0.35f, 0.15f) * shape.head);
            add(onHead(0.0f, 0.05f, 0.3f), onHead(0.0f, -0.05f, 1.25f), 0.5f * shape.head, colors.head);
            add(place(hinge), place(hinge + gape * (Vec3(0.0f, -0.2f, 1.3f) * shape.head)), 0.42f * shape.head,
                darken(colors.head, 0.25f));
        }
        if (shape.eyes.a > 0.0f) {
            for (float side : {-1.0f, 1.0f})
                add(onHead(0.36f * side, 0.12f, 0.86f), onHead(0.36f * side, 0.12f, 0.86f), 0.16f * shape.head,
                    shape.eyes, true);
        }
        if (belly > 0.0f) {
            const Vec3 gut = pelvis + spine * Vec3(0.0f, 0.12f * H(), 0.35f * shape.torso);
            add(place(gut), place(gut), belly, colors.body);
        }

        // The legs hang from the pelvis without the spine's turn, so the feet stay planted while
        // the upper body leans and twists.
        for (const LegPoints* l : {&left, &right}) {
            add(place(pelvis + l->hipJoint), place(pelvis + l->knee), shape.limb * (1.0f + 0.3f * shape.bulk),
                colors.body);
            add(place(pelvis + l->knee), place(pelvis + l->foot), shape.limb, colors.skin);
            add(place(pelvis + l->foot), place(pelvis + l->toe), shape.limb * 1.1f, darken(colors.skin, 0.3f));
        }

        const float upper = 0.17f * H() * shape.armLength;
        const float fore = 0.16f * H() * shape.armLength;
        const float shoulderWidth = (0.1f + 0.07f * shape.bulk) * H() + shape.torso * 0.5f;
        Vec3 hands[2];
        Vec3 forearmDirs[2];
        Vec3 shoulders[2];
        Vec3 elbows[2];
        const Limb* arms[2] = {&pose.armL, &pose.armR};
        for (int i = 0; i < 2; ++i) {
            const float side = i == 0 ? -1.0f : 1.0f;
            const Limb& arm = *arms[i];
            const Vec3 shoulder = chest + spine * Vec3(side * shoulderWidth, -0.025f * H(), 0.0f);
            const Vec3 upperDir = spine * (rotZ(side * arm.roll) * (rotX(-arm.pitch) * kDown));
            const Vec3 elbow = shoulder + upperDir * upper;
            // The elbow's bend is added to the pitch, where the knee's is subtracted, so forearms
            // fold forward and shins back.
            const Vec3 foreDir = spine * (rotZ(side * arm.roll) * (rotX(-(arm.pitch + arm.bend)) * kDown));
            const Vec3 hand = elbow + foreDir * fore;
            add(place(shoulder), place(elbow), shape.limb * (1.0f + 0.4f * shape.bulk), colors.body);
            add(place(elbow), place(hand), shape.limb, colors.skin);
            if (shape.bulk > 0.0f) add(place(hand), place(hand), shape.limb * (1.2f + 0.5f * shape.bulk), colors.skin);
            if (shape.claws) {
                // Three hooked claws from the hand, spread across the forearm's way.
                const Vec3 across =
                    glm::normalize(glm::cross(foreDir, spine * Vec3(0.0f, 0.0f, 1.0f)) + Vec3(1e-4f, 0.0f, 0.0f));
                for (float k : {-1.0f, 0.0f, 1.0f}) {
                    const Vec3 tip = hand + (foreDir + across * (0.35f * k)) * (0.09f * H());
                    add(place(hand), place(tip), shape.limb * 0.35f, colors.accent);
                }
            }
            // Kept in body space for the shreds and the held item below, which place them
            // themselves.
            hands[i] = hand;
            forearmDirs[i] = foreDir;
            shoulders[i] = shoulder;
            elbows[i] = elbow;
        }
        add(place(shoulders[0]), place(shoulders[1]), shape.limb * (0.9f + 0.6f * shape.bulk), colors.body);
        const Vec3 back = spine * Vec3(0.0f, 0.0f, -1.0f);
        const Vec3 up = spine * Vec3(0.0f, 1.0f, 0.0f);
        if (shape.ragged) {
            // Shreds of shirt hanging from the hem and the sleeves, swinging with the body.
            const Vec3 drop = glm::normalize(spine * Vec3(0.0f, -1.0f, 0.15f));
            const float strip = 0.09f * H();
            for (float x : {-0.7f, 0.15f, 0.8f}) {
                const Vec3 from = pelvis + spine * Vec3(x * (shape.torso + hip), 0.03f * H(), 0.6f * shape.torso);
                add(place(from), place(from + (drop + Vec3(0.12f * x, 0.0f, 0.0f)) * strip), shape.limb * 0.45f,
                    darken(colors.body, 0.3f));
            }
            for (int i = 0; i < 2; ++i) {
                const Vec3 from = glm::mix(elbows[i], shoulders[i], 0.35f);
                // Straight down in body space, without the spine's turn, so the sleeves hang down
                // while the body leans.
                add(place(from), place(from + Vec3(0.0f, -1.0f, 0.0f) * (0.6f * strip)), shape.limb * 0.4f,
                    darken(colors.body, 0.3f));
            }
        }
        for (int i = 0; i < shape.spikes; ++i) {
            // A single spike sits in the middle, which also avoids dividing by zero. Four spikes
            // get 0, 1/3, 2/3 and 1, from low on the back up to the chest.
            const float k = shape.spikes > 1 ? static_cast<float>(i) / static_cast<float>(shape.spikes - 1) : 0.5f;
            const Vec3 base = glm::mix(pelvis, chest, 0.25f + 0.75f * k) + back * (shape.torso * 0.8f);
            // From about 0.18 H at the lowest spike to 0.2 H about a third of the way up, then
            // down to 0.1 H at the top.
            const float length = (0.1f + 0.1f * std::sin(kPi * (0.3f + 0.7f * k))) * H();
            add(place(base), place(base + glm::normalize(back + up * 1.1f) * length), 0.14f * shape.torso + 0.01f,
                colors.accent);
        }
        if (shape.pack) {
            const Vec3 top = glm::mix(pelvis, chest, 0.85f) + back * (shape.torso + 0.06f);
            const Vec3 bottom = glm::mix(pelvis, chest, 0.35f) + back * (shape.torso + 0.06f);
            add(place(top), place(bottom), 0.075f * H() / 1.8f, colors.accent);
        }
        // On a body that lies, what it holds lies flat too: the world's up, seen from the body.
        const Vec3 groundUp = glm::inverse(fall) * Vec3(0.0f, 1.0f, 0.0f);
        holdItem(place, spine, hands, forearmDirs, shoulders, lying, groundUp);
    }

    template <class OnHead>
    void headwear(const OnHead& onHead) {
        switch (shape.headwear) {
            case Headwear::None: break;
            case Headwear::Helmet:
                // A steel pot over the crown with a brim all round.
                add(onHead(0.0f, 0.3f, -0.05f), onHead(0.0f, 0.3f, -0.05f), shape.head * 1.02f, colors.accent);
                add(onHead(-1.05f, 0.1f, 0.15f), onHead(1.05f, 0.1f, 0.15f), shape.head * 0.24f,
                    darken(colors.accent, 0.2f));
                add(onHead(0.0f, 0.12f, 0.75f), onHead(0.0f, 0.08f, -1.0f), shape.head * 0.24f,
                    darken(colors.accent, 0.2f));
                break;
            case Headwear::Hood:
                // Over the back of the head with a peak; the face shows in front.
                add(onHead(0.0f, 0.3f, -0.4f), onHead(0.0f, 0.3f, -0.4f), shape.head * 1.12f, colors.accent);
                for (float side : {-1.0f, 1.0f}) {
                    add(onHead(0.78f * side, 0.5f, 0.1f), onHead(0.8f * side, -0.6f, -0.05f), shape.head * 0.3f,
                        colors.accent);
                }
                add(onHead(0.0f, 0.6f, -0.6f), onHead(0.0f, 1.05f, -1.05f), shape.head * 0.3f, colors.accent);
                break;
            case Headwear::Cap:
                add(onHead(0.0f, 0.45f, -0.05f), onHead(0.0f, 0.45f, -0.05f), shape.head * 0.88f, colors.accent);
                add(onHead(0.0f, 0.5f, 0.5f), onHead(0.0f, 0.42f, 1.2f), shape.head * 0.22f,
                    darken(colors.accent, 0.2f));
                break;
        }
    }

    template <class Place>
    void holdItem(const Place& place, const Quat& spine, const Vec3 hands[2], const Vec3 dirs[2],
                  const Vec3 shoulders[2], float lying, const Vec3& groundUp) {
        const Color& c = shape.heldColor;
        const Vec3 forward = spine * Vec3(0.0f, 0.0f, 1.0f);
        const Vec3 up = spine * Vec3(0.0f, 1.0f, 0.0f);
        // The right hand holds the things here; the lamp of the lantern hangs from the left, and
        // the launcher rests on the right shoulder.
        const Vec3 hand = hands[1];
        // Takes out the part that points up or down, by as much as the body lies. Standing, the
        // direction is unchanged; flat, the item runs level and does not stick into the ground.
        Vec3 dir = dirs[1] - groundUp * (glm::dot(dirs[1], groundUp) * lying);
        // If the arm pointed straight up or down, almost nothing is left to normalise, so the
        // plain forearm direction is kept.
        dir = glm::length(dir) > 1e-3f ? glm::normalize(dir) : dirs[1];
        // Below the held thing, across the way it points.
        Vec3 under = up - dir * glm::dot(up, dir);
        // The body's up with the part along the item removed, then turned over. When the item
        // points along the body there is no such part left, and straight down takes its place.
        under = glm::length(under) > 1e-4f ? -glm::normalize(under) : Vec3(0.0f, -1.0f, 0.0f);
        // The measurements below are for a figure 1.8 metres tall, where this is 1.
        const float s = H() / 1.8f;
        switch (shape.held) {
            case Held::Nothing: break;
            case Held::Blade:
                add(place(hand - dir * 0.04f * s), place(hand + dir * 0.05f * s), 0.028f * s,
                    Color(0.25f, 0.18f, 0.12f, 1.0f));
                add(place(hand + dir * 0.05f * s - under * 0.05f * s),
                    place(hand + dir * 0.05f * s + under * 0.05f * s), 0.018f * s, darken(c, 0.4f));
                add(place(hand + dir * 0.06f * s), place(hand + dir * 0.52f * s), 0.03f * s, c);
                break;
            case Held::Pistol:
                add(place(hand), place(hand + under * 0.07f * s), 0.025f * s, darken(c, 0.2f));
                add(place(hand - dir * 0.03f * s), place(hand + dir * 0.17f * s), 0.035f * s, c);
                break;
            case Held::Rifle: add(place(hand - dir * 0.25f * s), place(hand + dir * 0.45f * s), 0.04f * s, c); break;
            case Held::HeavyGun:
                add(place(hand - dir * 0.28f * s), place(hand + dir * 0.2f * s), 0.065f * s, c);
                add(place(hand + under * 0.1f * s), place(hand + under * 0.1f * s), 0.075f * s, darken(c, 0.3f));
                add(place(hand + dir * 0.2f * s + under * 0.02f * s), place(hand + dir * 0.42f * s + under * 0.12f * s),
                    0.012f * s, darken(c, 0.3f));
                add(place(hand + dir * 0.2f * s), place(hand + dir * 0.68f * s), 0.03f * s, c);
                break;
            case Held::RailGun: {
                add(place(hand - dir * 0.3f * s), place(hand + dir * 0.32f * s), 0.05f * s, c);
                for (float k : {0.02f, 0.15f, 0.28f}) {
                    const Vec3 coil = hand + dir * k * s - under * 0.02f * s;
                    add(place(coil), place(coil), 0.058f * s, Color(0.35f, 0.95f, 1.0f, 1.0f), true);
                }
                add(place(hand + dir * 0.32f * s), place(hand + dir * 0.72f * s), 0.024f * s, c);
                break;
            }
            case Held::Launcher: {
                // On the shoulder; on a body that lies it slides down along the body.
                const Vec3 along = glm::normalize(glm::mix(forward, -up, lying));
                const Vec3 base = shoulders[1] + up * 0.09f * s - up * (0.25f * s * lying);
                add(place(base + along * 0.5f * s), place(base + along * 0.5f * s), 0.065f * s,
                    Color(0.8f, 0.3f, 0.15f, 1.0f));
                add(place(hand), place(base + along * 0.1f * s), 0.025f * s, darken(c, 0.3f));
                add(place(base - along * 0.45f * s), place(base + along * 0.45f * s), 0.08f * s, c);
                break;
            }
            case Held::Club:
                add(place(hand + dir * 0.55f * s), place(hand + dir * 0.55f * s), 0.07f * s, darken(c, 0.25f));
                add(place(hand - dir * 0.05f * s), place(hand + dir * 0.6f * s), 0.04f * s, c);
                break;
            case Held::Lantern: {
                // Hangs straight down in body space, without the spine's turn, so a leaning
                // figure's lamp does not swing out with the arm.
                const Vec3 lamp = hands[0] + Vec3(0.0f, -0.12f, 0.0f);
                add(place(hands[0]), place(lamp), 0.012f, Color(0.2f, 0.2f, 0.2f, 1.0f));
                add(place(lamp), place(lamp), 0.07f, Color(1.0f, 0.85f, 0.35f, 1.0f), true);
                add(place(hand), place(hand + dir * 0.22f), 0.02f, Color(0.8f, 0.82f, 0.85f, 1.0f));
                break;
            }
        }
    }

    // Expects points that have already been through place. Two equal ends make a ball, which is
    // how heads, fists and eyes are drawn.
    void add(const Vec3& a, const Vec3& b, float radius, const Color& color, bool glow = false) {
        out.push_back(FigureSegment{a, b, radius, color, glow});
    }
};

// ------------------------------------------------------------------------------------------------
// Four legs: a horizontal back from the hips to the shoulders, a neck and head in front, a tail.

struct QuadrupedPose {
    float rootY = 0.0f, rootZ = 0.0f, roll = 0.0f, bodyPitch = 0.0f;
    float neckRaise = 0.0f;  // + head up
    float tailWag = 0.0f;
    float jawOpen = 0.0f;
    float legs[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // swing forward: front left, front right, back left, back right
    float knees[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float splay = 0.0f;  // legs swept sideways together (a body on its side lifts them off the ground)
};

// Does not see the shape, so its shifts are plain metres and do not grow with the animal.
QuadrupedPose quadrupedPose(const MotionState& s) {
    QuadrupedPose p;
    const float t = clamp01(s.phase);
    const float phi = kTwoPi * t;
    auto gait = [&](float amplitude, float lift) {
        const float phases[4] = {0.0f, kPi, kPi, 0.0f};  // diagonal pairs move together
        for (int i = 0; i < 4; ++i) {
            p.legs[i] = amplitude * std::sin(phi + phases[i]);
            // As with two legs, a knee bends only while its leg swings forward, which lifts the
            // paw clear on the way.
            p.knees[i] = lift * std::max(0.0f, std::cos(phi + phases[i]));
        }
    };
    switch (s.motion) {
        case Motion::Stand:
        case Motion::Idle:
            p.tailWag = 0.4f * std::sin(phi * 2.0f);
            p.neckRaise = 0.05f * std::sin(phi);
            break;
        case Motion::Walk:
            gait(0.35f, 0.5f);
            p.tailWag = 0.3f * std::sin(phi);
            break;
        case Motion::Run:
            gait(0.7f, 1.0f);
            p.rootY = 0.06f * std::abs(std::sin(2.0f * phi));
            p.bodyPitch = 0.08f * std::sin(2.0f * phi);
            p.tailWag = 0.2f * std::sin(phi);
            break;
        case Motion::Strike:
        case Motion::Leap: {
            // A strike is timed by the clip's first beat, a leap is at full stretch at 0.55.
            const float hit = s.motion == Motion::Strike ? firstBeat(s, 0.45f) : 0.55f;
            // Stretches out during the second half of the time before the hit and draws back
            // within 0.4 after it, or by the end of the clip.
            const float out = t < hit ? rise(t, hit * 0.5f, hit) : 1.0f - rise(t, hit, std::min(1.0f, hit + 0.4f));
            p.rootZ = 0.35f * out;
            p.rootY = s.motion == Motion::Leap ? 0.5f * std::sin(kPi * t) : 0.1f * out;
            // Negative lifts the shoulders above the hips, while the lowered neck carries the head
            // forward and down into the bite.
            p.bodyPitch = -0.25f * out;
            p.neckRaise = -0.4f * out;
            p.legs[0] = p.legs[1] = 0.7f * out;
            p.legs[2] = p.legs[3] = -0.4f * out;
            p.jawOpen = out;
            break;
        }
        case Motion::Death:
        case Motion::BlownAway: {
            // The legs give way, it rolls onto its side, bounces once, kicks and lies still.
            const float impact = 0.45f;
            const float u = clamp01(t / impact);
            const float after = clamp01((t - impact) / 0.3f);
            const float bounce = t > impact ? std::sin(kPi * after) * (1.0f - after) : 0.0f;
            // Three full swings after the impact, each weaker than the last, gone by phase 0.75.
            const float kick = t > impact ? std::sin(after * 3.0f * kTwoPi) * (1.0f - after) : 0.0f;
            const float way = s.variant % 2 == 1 ? -1.0f : 1.0f;
            // Speeds up to a quarter turn at the impact. Halfway through the bounce it has rolled
            // back by 3 percent, to about 87 degrees.
            p.roll = way * kPi * 0.5f * (u * u - 0.06f * bounce);
            p.rootY = 0.08f * bounce;
            p.splay = way * 0.25f * u;
            // Front legs stretch forward and hind legs back as it falls. The kick has opposite
            // signs on the left and right, so the legs of a pair move against each other.
            for (int i = 0; i < 4; ++i)
                p.legs[i] = (i < 2 ? 0.35f : -0.3f) * u + 0.15f * kick * (i % 2 == 0 ? 1.0f : -1.0f);
            p.neckRaise = -0.3f * u;
            p.jawOpen = 0.5f * rise(t, impact, 1.0f);
            break;
        }
        case Motion::Scream:
            p.neckRaise = 0.9f * rise(t, 0.0f, 0.3f) * (1.0f - rise(t, 0.85f, 1.0f));
            p.jawOpen = rise(t, 0.0f, 0.3f) * (1.0f - rise(t, 0.85f, 1.0f));
            break;
        case Motion::GetHit:
            p.rootZ = -0.15f * std::exp(-std::pow((t - 0.2f) / 0.15f, 2.0f));
            p.neckRaise = 0.3f * std::exp(-std::pow((t - 0.2f) / 0.15f, 2.0f));
            break;
        // An animal holds no weapon, so these leave it in its plain stand.
        case Motion::Shoot:
        case Motion::Reload: break;
        case Motion::Dance:
            p.rootY = 0.15f * std::abs(std::sin(2.0f * phi));
            p.tailWag = 0.8f * std::sin(4.0f * phi);
            break;
    }
    return p;
}

// The height is that of the back. The two leg parts add up to exactly that, so straight legs end
// at the ground without the search for the lowest foot that two-legged figures need.
void buildQuadruped(const FigureShape& shape, const QuadrupedPose& p, const Palette& colors,
                    std::vector<FigureSegment>& out) {
    const float h = shape.height;
    const float length = 1.35f * h;
    const float legUpper = 0.5f * h;
    const float legLower = 0.5f * h;
    const float width = 0.14f * h;
    const float ruff = shape.mane ? shape.torso * 1.6f : shape.torso;
    // The roll turns the body about a line on the ground, which would leave its middle at height 0
    // once it lies. This share, 1 when flat, raises it by its thickest radius.
    const float lying = std::abs(std::sin(p.roll));
    // Lying on its side it rests on the widest of its trunk, head and hips.
    const float thickness = std::max({ruff, shape.head, width + shape.limb});
    const Vec3 lift(0.0f, p.rootY + lying * (thickness + 0.02f), p.rootZ);
    const Quat frame = rotZ(p.roll) * rotX(p.bodyPitch);
    auto place = [&](const Vec3& v) { return lift + frame * v; };
    // Places both ends itself, unlike the builder for two legs, so pass it points in body space
    // that have not been placed.
    auto add = [&](const Vec3& a, const Vec3& b, float r, const Color& c, bool glow = false) {
        out.push_back(FigureSegment{place(a), place(b), r, c, glow});
    };

    const Vec3 hips(0.0f, h, -0.5f * length);
    const Vec3 shoulders(0.0f, h, 0.5f * length);
    // A deep chest tapering to the haunches.
    add(hips, shoulders, shape.torso, colors.body);
    add(shoulders + Vec3(0.0f, -0.2f * shape.torso, -0.05f * h),
        shoulders + Vec3(0.0f, -0.2f * shape.torso, -0.05f * h), shape.torso * 1.35f, colors.body);
    add(hips, hips, shape.torso * 1.1f, colors.body);
    // Negated so that a positive raise lifts the head. Muzzle, jaw, ears and eyes use the same
    // turn and move with it.
    const Quat neckTurn = rotX(-p.neckRaise);
    const Vec3 neckEnd = shoulders + neckTurn * Vec3(0.0f, 0.22f * h, 0.24f * h);
    add(shoulders, neckEnd, shape.limb * 1.6f, colors.body);
    add(neckEnd, neckEnd, shape.head, colors.head);
    // The muzzle, and under it the lower jaw, which drops open as it bites or howls.
    const Vec3 snout = neckEnd + neckTurn * Vec3(0.0f, -0.06f * h, 0.32f * h);
    add(neckEnd, snout, shape.head * 0.55f, colors.head);
    if (shape.jaws) {
        const Quat gape = neckTurn * rotX(0.1f + 0.6f * p.jawOpen);
        add(neckEnd + neckTurn * Vec3(0.0f, -0.4f * shape.head, 0.0f),
            neckEnd + neckTurn * Vec3(0.0f, -0.4f * shape.head, 0.0f) + gape * Vec3(0.0f, -0.02f * h, 0.24f * h),
            shape.head * 0.32f, darken(colors.head, 0.3f));
    }
    if (shape.ears) {
        for (float side : {-1.0f, 1.0f}) {
            const Vec3 root =
                neckEnd + neckTurn * Vec3(side * 0.55f * shape.head, 0.6f * shape.head, -0.2f * shape.head);
            add(root, root + neckTurn * Vec3(side * 0.15f * shape.head, 0.9f * shape.head, -0.25f * shape.head),
                shape.head * 0.22f, darken(colors.head, 0.15f));
        }
    }
    // As with the palette, an alpha of 0 means unset, and then no eyes are drawn.
    if (shape.eyes.a > 0.0f) {
        for (float side : {-1.0f, 1.0f}) {
            const Vec3 eye = neckEnd + neckTurn * Vec3(side * 0.5f * shape.head, 0.3f * shape.head, 0.65f * shape.head);
            add(eye, eye, shape.head * 0.2f, shape.eyes, true);
        }
    }
    if (shape.mane)
        add(shoulders + Vec3(0.0f, 0.02f * h, -0.1f * h), glm::mix(shoulders, neckEnd, 0.55f), ruff, colors.accent);
    for (int i = 0; i < shape.spikes; ++i) {
        const float k = shape.spikes > 1 ? static_cast<float>(i) / static_cast<float>(shape.spikes - 1) : 0.5f;
        const Vec3 base = glm::mix(hips, shoulders, 0.1f + 0.8f * k) + Vec3(0.0f, shape.torso * 0.8f, 0.0f);
        // The spikes in the middle of the back have full length, those at either end 0.6 of it.
        add(base, base + Vec3(0.0f, 0.2f * h, -0.12f * h) * (0.6f + 0.4f * std::sin(kPi * k)),
            0.012f + 0.1f * shape.torso, colors.accent);
    }
    const Vec3 tailEnd = hips + rotY(p.tailWag) * Vec3(0.0f, 0.25f * h, -0.35f * h);
    add(hips, tailEnd, shape.limb * 0.7f, colors.body);

    // In the same order as the pose's legs and knees: front left, front right, back left, back
    // right.
    const Vec3 roots[4] = {shoulders + Vec3(-width, 0.0f, 0.0f), shoulders + Vec3(width, 0.0f, 0.0f),
                           hips + Vec3(-width, 0.0f, 0.0f), hips + Vec3(width, 0.0f, 0.0f)};
    for (int i = 0; i < 4; ++i) {
        const Quat swing = rotZ(p.splay) * rotX(-p.legs[i]);
        const Vec3 knee = roots[i] + swing * (kDown * legUpper);
        const float kneeSense = i < 2 ? 1.0f : -1.0f;  // front knees bend back, hind hocks forward
        // The knee's turn is applied inside the leg's swing, so the lower leg bends relative to
        // the upper one.
        const Vec3 paw = knee + swing * (rotX(kneeSense * p.knees[i]) * (kDown * legLower));
        add(roots[i], knee, shape.limb, colors.body);
        add(knee, paw, shape.limb * 0.85f, colors.skin);
    }
}

}  // namespace

// Adds to the list without clearing it, so a caller that reuses one must empty it first. The body
// colour is used only where the shape sets none.
void poseFigure(const FigureShape& shape, const MotionState& state, const Color& bodyColor,
                std::vector<FigureSegment>& out) {
    const Palette colors = paletteOf(shape, bodyColor);
    if (shape.plan == BodyPlan::Quadruped) {
        buildQuadruped(shape, quadrupedPose(state), colors, out);
        return;
    }
    const BipedPose pose = bipedPose(shape, state);
    // The builder refers to the local pose and colours, so it is used at once and not kept.
    BipedBuilder{shape, pose, colors, out}.build();
}

}  // namespace engine
