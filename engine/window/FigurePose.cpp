#include "engine/window/FigurePose.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
float smooth(float x) {
    x = clamp01(x);
    return x * x * (3.0f - 2.0f * x);
}
float mixf(float a, float b, float t) { return a + (b - a) * t; }
// Rises from 0 to 1 between a and b.
float rise(float t, float a, float b) { return b > a ? smooth((t - a) / (b - a)) : (t >= a ? 1.0f : 0.0f); }

Quat rotX(float a) { return glm::angleAxis(a, Vec3(1.0f, 0.0f, 0.0f)); }
Quat rotY(float a) { return glm::angleAxis(a, Vec3(0.0f, 1.0f, 0.0f)); }
Quat rotZ(float a) { return glm::angleAxis(a, Vec3(0.0f, 0.0f, 1.0f)); }

const Vec3 kDown(0.0f, -1.0f, 0.0f);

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
        const float since = (s.phase - s.beats[static_cast<std::size_t>(i)]) * s.clipSeconds;
        if (since >= 0.0f) total += std::exp(-since * 14.0f);
    }
    return std::min(total, 1.3f);
}

// ------------------------------------------------------------------------------------------------
// Two legs.

struct Limb {
    float pitch = 0.0f;  // swing forward (radians; arms: pi/2 points ahead, pi straight up)
    float roll = 0.0f;   // out to the side
    float bend = 0.0f;   // elbow (forearm forward) / knee (shin backward)
};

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
    Limb armL, armR, legL, legR;
};

void standingArms(BipedPose& p, float breath) {
    p.armL = {0.05f + breath, 0.14f, 0.15f};
    p.armR = {0.05f + breath, 0.14f, 0.15f};
}

// Arms that carry what the figure holds while it moves.
void carryArms(BipedPose& p, Held held, float swing) {
    switch (held) {
        case Held::Rifle:
        case Held::RailGun:
            p.armR = {0.55f, 0.05f, 1.05f};
            p.armL = {0.95f, -0.25f, 0.9f};
            break;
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

void walkLegs(BipedPose& p, float phi, float swing, float lift) {
    p.legL.pitch = swing * std::sin(phi);
    p.legR.pitch = -swing * std::sin(phi);
    p.legL.bend = 0.12f + lift * std::max(0.0f, std::cos(phi));
    p.legR.bend = 0.12f + lift * std::max(0.0f, -std::cos(phi));
}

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
            const float breath = 0.03f * std::sin(phi);
            standingArms(p, breath);
            p.spinePitch = 0.02f * std::sin(phi);
            if (s.motion == Motion::Idle && s.variant % 2 == 1) {
                p.headYaw = 0.6f * std::sin(phi);  // looks around
            } else if (s.motion == Motion::Idle) {
                p.spineRoll = 0.05f * std::sin(phi);  // shifts its weight
                p.legL.roll = 0.08f + 0.04f * std::sin(phi);
                p.legR.roll = 0.08f - 0.04f * std::sin(phi);
            }
            if (armed) carryArms(p, shape.held, 0.0f);
            if (shape.reaching) {
                p.armL = {1.2f + breath, 0.1f, 0.15f};
                p.armR = {1.15f - breath, 0.1f, 0.2f};
            }
            break;
        }
        case Motion::Walk: {
            walkLegs(p, phi, 0.42f, 0.6f);
            p.armL = {-0.35f * std::sin(phi), 0.1f, 0.25f};
            p.armR = {0.35f * std::sin(phi), 0.1f, 0.25f};
            if (armed) carryArms(p, shape.held, 0.35f * std::sin(phi));
            if (shape.reaching) {
                p.armL = {1.3f + 0.12f * std::sin(phi), 0.08f, 0.1f};
                p.armR = {1.3f - 0.12f * std::sin(phi), 0.08f, 0.1f};
                p.spineRoll = 0.1f * std::sin(phi);  // a lurching gait
                p.headPitch = 0.15f;
                p.headYaw = 0.15f * std::sin(phi * 0.5f);
            }
            p.spineYaw = 0.08f * std::sin(phi);
            break;
        }
        case Motion::Run: {
            walkLegs(p, phi, 0.75f, 1.5f);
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
            const float hit = firstBeat(s, 0.45f);
            // Winds up until the strike, is fully out at the strike, then recovers.
            const float windup = t < hit ? rise(t, 0.0f, hit) : 0.0f;
            const float out = t < hit ? rise(t, hit * 0.7f, hit) : 1.0f - rise(t, hit, std::min(1.0f, hit + 0.45f));
            p.legL = {0.35f, 0.08f, 0.35f};
            p.legR = {-0.3f, 0.08f, 0.25f};
            p.rootZ = 0.12f * shape.height * out;
            if (shape.reaching || shape.held == Held::Club) {
                // An overhead blow that comes down in front at the strike.
                const float raised = t < hit ? rise(t, 0.0f, hit * 0.8f) : 0.0f;
                const float down = out;
                const float pitch = 1.2f + 1.6f * raised * (1.0f - down) + 0.1f * down;
                p.armR = {pitch, 0.12f, 0.2f};
                p.armL = {shape.held == Held::Club ? 0.6f : pitch - 0.1f, 0.12f, 0.3f};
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
            const float raise = rise(t, 0.0f, 0.12f);
            if (shape.held == Held::Launcher) {
                p.armR = {mixf(0.9f, 1.2f, raise), 0.1f, 1.3f};
                p.armL = {mixf(0.8f, 1.35f, raise), -0.2f, 0.6f};
                p.spinePitch = 0.05f - 0.2f * kick;
                p.rootZ = -0.06f * kick;
            } else {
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
            const float busy = rise(t, 0.0f, 0.15f) * (1.0f - rise(t, 0.8f, 1.0f));
            carryArms(p, shape.held, 0.0f);
            p.armR = {mixf(p.armR.pitch, 0.65f, busy), 0.1f, mixf(p.armR.bend, 1.2f, busy)};
            p.armL = {0.5f + 0.35f * busy * (0.5f + 0.5f * std::sin(phi * 3.0f)), -0.3f, 1.5f * busy + 0.3f};
            p.headPitch = 0.4f * busy;
            p.spinePitch = 0.1f * busy;
            break;
        }
        case Motion::GetHit: {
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
            // Falls over its feet, backwards or forwards, and comes to lie flat; what would end up
            // under the body (limbs swung the way it falls) is kept out of the ground.
            const float way = s.variant % 2 == 1 ? 1.0f : -1.0f;
            const float fall = std::pow(clamp01(t / 0.6f), 2.0f);
            const float buckle = std::sin(kPi * clamp01(t / 0.6f));
            p.fallPitch = way * (kPi * 0.5f) * fall;
            p.legL = {-way * 0.15f * fall, 0.15f + 0.2f * fall, 0.9f * buckle};
            p.legR = {-way * 0.05f * fall, 0.15f + 0.25f * fall, 0.8f * buckle};
            p.armL = {0.4f * (1.0f - fall) - way * 0.25f * fall, 0.3f + 1.0f * fall, 0.3f * (1.0f - fall)};
            p.armR = {0.5f * (1.0f - fall) - way * 0.35f * fall, 0.2f + 1.15f * fall, 0.4f * (1.0f - fall)};
            p.headPitch = -way * 0.3f * fall;
            break;
        }
        case Motion::BlownAway: {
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
            const float tremble = 0.05f * std::sin(t * s.clipSeconds * 45.0f) * up;
            p.armL = {mixf(0.1f, 2.0f, up) + tremble, mixf(0.14f, 0.9f, up), 0.5f * up};
            p.armR = {mixf(0.1f, 2.0f, up) - tremble, mixf(0.14f, 0.9f, up), 0.5f * up};
            p.spinePitch = -0.2f * up;
            p.headPitch = -0.55f * up + tremble;
            p.legL = {0.1f, 0.2f * up, 0.2f};
            p.legR = {-0.1f, 0.2f * up, 0.2f};
            break;
        }
        case Motion::Leap: {
            const float crouch = rise(t, 0.0f, 0.25f) * (1.0f - rise(t, 0.25f, 0.35f)) +
                                 rise(t, 0.85f, 0.92f) * (1.0f - rise(t, 0.92f, 1.0f));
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
        p.spinePitch += 0.35f * shape.hunch;
        p.headPitch -= 0.25f * shape.hunch;
    }
    return p;
}

struct BipedBuilder {
    const FigureShape& shape;
    const BipedPose& pose;
    Color body;
    Color headColor;
    std::vector<FigureSegment>& out;

    float H() const { return shape.height; }

    Vec3 legDirection(const Limb& limb, float side, float pitchExtra) const {
        return rotZ(side * limb.roll) * (rotX(-(limb.pitch + pitchExtra)) * kDown);
    }

    void build() {
        const float thigh = 0.25f * H();
        const float shin = 0.25f * H();
        const float hip = 0.05f * H();
        // Both legs from the hip joints; the pelvis is raised so that the lower foot stands on the
        // ground.
        struct LegPoints {
            Vec3 hipJoint, knee, foot;
        };
        auto leg = [&](const Limb& limb, float side) {
            LegPoints l;
            l.hipJoint = Vec3(side * hip, 0.0f, 0.0f);
            l.knee = l.hipJoint + legDirection(limb, side, 0.0f) * thigh;
            l.foot = l.knee + legDirection(limb, side, -limb.bend) * shin;
            return l;
        };
        LegPoints left = leg(pose.legL, -1.0f);
        LegPoints right = leg(pose.legR, 1.0f);
        const float lowest = std::min(left.foot.y, right.foot.y);
        const Vec3 pelvis(0.0f, -lowest + shape.limb, 0.0f);

        const float lying = std::max(std::abs(std::sin(pose.fallPitch)), std::abs(std::sin(pose.fallRoll)));
        const Vec3 lift(0.0f, pose.rootY + lying * (std::max(shape.torso, shape.head) + 0.01f), pose.rootZ);
        const Quat fall = rotX(pose.fallPitch) * rotZ(pose.fallRoll);
        auto place = [&](const Vec3& p) { return lift + fall * p; };

        const Quat spine = rotY(pose.spineYaw) * rotX(pose.spinePitch) * rotZ(pose.spineRoll);
        const Vec3 chest = pelvis + spine * Vec3(0.0f, 0.28f * H(), 0.0f);
        const Quat headTurn = spine * rotX(pose.headPitch) * rotY(pose.headYaw);
        const Vec3 headCentre = chest + headTurn * Vec3(0.0f, 0.03f * H() + shape.head, 0.0f);

        add(place(pelvis), place(chest), shape.torso, body);
        add(place(chest), place(headCentre), shape.limb * 0.8f, body);
        add(place(headCentre), place(headCentre), shape.head, headColor);
        if (shape.hood) {
            // A hood over the back of the head; the face shows in front.
            const Vec3 hood = headCentre + headTurn * Vec3(0.0f, 0.3f * shape.head, -0.4f * shape.head);
            add(place(hood), place(hood), shape.head * 1.12f, darken(body, 0.15f));
        }

        for (const LegPoints* l : {&left, &right}) {
            add(place(pelvis + l->hipJoint), place(pelvis + l->knee), shape.limb, body);
            add(place(pelvis + l->knee), place(pelvis + l->foot), shape.limb, body);
        }

        const float upper = 0.17f * H() * shape.armLength;
        const float fore = 0.16f * H() * shape.armLength;
        const float shoulderWidth = 0.1f * H() + shape.torso * 0.5f;
        Vec3 hands[2];
        Vec3 forearmDirs[2];
        Vec3 shoulders[2];
        const Limb* arms[2] = {&pose.armL, &pose.armR};
        for (int i = 0; i < 2; ++i) {
            const float side = i == 0 ? -1.0f : 1.0f;
            const Limb& arm = *arms[i];
            const Vec3 shoulder = chest + spine * Vec3(side * shoulderWidth, -0.025f * H(), 0.0f);
            const Vec3 upperDir = spine * (rotZ(side * arm.roll) * (rotX(-arm.pitch) * kDown));
            const Vec3 elbow = shoulder + upperDir * upper;
            const Vec3 foreDir = spine * (rotZ(side * arm.roll) * (rotX(-(arm.pitch + arm.bend)) * kDown));
            const Vec3 hand = elbow + foreDir * fore;
            add(place(shoulder), place(elbow), shape.limb, body);
            add(place(elbow), place(hand), shape.limb, body);
            hands[i] = hand;
            forearmDirs[i] = foreDir;
            shoulders[i] = shoulder;
        }
        add(place(shoulders[0]), place(shoulders[1]), shape.limb * 0.9f, body);
        holdItem(place, spine, hands, forearmDirs, shoulders, fall);
    }

    template <class Place>
    void holdItem(const Place& place, const Quat& spine, const Vec3 hands[2], const Vec3 dirs[2],
                  const Vec3 shoulders[2], const Quat& fall) {
        const Color& c = shape.heldColor;
        const Vec3 forward = spine * Vec3(0.0f, 0.0f, 1.0f);
        const Vec3 up = spine * Vec3(0.0f, 1.0f, 0.0f);
        (void)fall;
        switch (shape.held) {
            case Held::Nothing: break;
            case Held::Pistol:
                add(place(hands[1] - dirs[1] * 0.02f), place(hands[1] + dirs[1] * 0.16f), 0.035f, c);
                break;
            case Held::Rifle:
                add(place(hands[1] - dirs[1] * 0.25f), place(hands[1] + dirs[1] * 0.45f), 0.04f, c);
                break;
            case Held::RailGun:
                add(place(hands[1] - dirs[1] * 0.3f), place(hands[1] + dirs[1] * 0.55f), 0.045f, c);
                add(place(hands[1] + dirs[1] * 0.5f), place(hands[1] + dirs[1] * 0.6f), 0.03f,
                    Color(0.4f, 0.9f, 1.0f, 1.0f), true);
                break;
            case Held::Launcher: {
                const Vec3 base = shoulders[1] + up * 0.09f;
                add(place(base - forward * 0.4f), place(base + forward * 0.45f), 0.075f, c);
                break;
            }
            case Held::Club: add(place(hands[1] - dirs[1] * 0.05f), place(hands[1] + dirs[1] * 0.6f), 0.045f, c); break;
            case Held::Lantern: {
                const Vec3 lamp = hands[0] + Vec3(0.0f, -0.12f, 0.0f);
                add(place(hands[0]), place(lamp), 0.012f, Color(0.2f, 0.2f, 0.2f, 1.0f));
                add(place(lamp), place(lamp), 0.07f, Color(1.0f, 0.85f, 0.35f, 1.0f), true);
                add(place(hands[1]), place(hands[1] + dirs[1] * 0.22f), 0.02f, Color(0.8f, 0.82f, 0.85f, 1.0f));
                break;
            }
        }
    }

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
    float legs[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // swing forward: front left, front right, back left, back right
    float knees[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float splay = 0.0f;
};

QuadrupedPose quadrupedPose(const MotionState& s) {
    QuadrupedPose p;
    const float t = clamp01(s.phase);
    const float phi = kTwoPi * t;
    auto gait = [&](float amplitude, float lift) {
        const float phases[4] = {0.0f, kPi, kPi, 0.0f};  // diagonal pairs move together
        for (int i = 0; i < 4; ++i) {
            p.legs[i] = amplitude * std::sin(phi + phases[i]);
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
            const float hit = s.motion == Motion::Strike ? firstBeat(s, 0.45f) : 0.55f;
            const float out = t < hit ? rise(t, hit * 0.5f, hit) : 1.0f - rise(t, hit, std::min(1.0f, hit + 0.4f));
            p.rootZ = 0.35f * out;
            p.rootY = s.motion == Motion::Leap ? 0.5f * std::sin(kPi * t) : 0.1f * out;
            p.bodyPitch = -0.25f * out;
            p.neckRaise = -0.4f * out;
            p.legs[0] = p.legs[1] = 0.7f * out;
            p.legs[2] = p.legs[3] = -0.4f * out;
            break;
        }
        case Motion::Death:
        case Motion::BlownAway: {
            const float fall = smooth(t / 0.6f);
            p.roll = (s.variant % 2 == 1 ? -1.0f : 1.0f) * kPi * 0.5f * fall;
            p.splay = 0.5f * fall;
            p.neckRaise = -0.3f * fall;
            break;
        }
        case Motion::Scream: p.neckRaise = 0.9f * rise(t, 0.0f, 0.3f) * (1.0f - rise(t, 0.85f, 1.0f)); break;
        case Motion::GetHit:
            p.rootZ = -0.15f * std::exp(-std::pow((t - 0.2f) / 0.15f, 2.0f));
            p.neckRaise = 0.3f * std::exp(-std::pow((t - 0.2f) / 0.15f, 2.0f));
            break;
        case Motion::Shoot:
        case Motion::Reload: break;
        case Motion::Dance:
            p.rootY = 0.15f * std::abs(std::sin(2.0f * phi));
            p.tailWag = 0.8f * std::sin(4.0f * phi);
            break;
    }
    return p;
}

void buildQuadruped(const FigureShape& shape, const QuadrupedPose& p, const Color& body, const Color& headColor,
                    std::vector<FigureSegment>& out) {
    const float h = shape.height;
    const float length = 1.1f * h;
    const float legUpper = 0.5f * h;
    const float legLower = 0.5f * h;
    const float width = 0.18f * h;
    const float lying = std::abs(std::sin(p.roll));
    const Vec3 lift(0.0f, p.rootY + lying * (shape.torso + 0.03f), p.rootZ);
    const Quat frame = rotZ(p.roll) * rotX(p.bodyPitch);
    auto place = [&](const Vec3& v) { return lift + frame * v; };
    auto add = [&](const Vec3& a, const Vec3& b, float r, const Color& c) {
        out.push_back(FigureSegment{place(a), place(b), r, c, false});
    };

    const Vec3 hips(0.0f, h, -0.5f * length);
    const Vec3 shoulders(0.0f, h, 0.5f * length);
    add(hips, shoulders, shape.torso, body);
    const Quat neckTurn = rotX(-p.neckRaise);
    const Vec3 neckEnd = shoulders + neckTurn * Vec3(0.0f, 0.3f * h, 0.25f * h);
    add(shoulders, neckEnd, shape.limb * 1.3f, body);
    add(neckEnd, neckEnd, shape.head, headColor);
    add(neckEnd, neckEnd + neckTurn * Vec3(0.0f, -0.05f * h, 0.28f * h), shape.head * 0.55f, headColor);
    const Vec3 tailEnd = hips + rotY(p.tailWag) * Vec3(0.0f, 0.25f * h, -0.35f * h);
    add(hips, tailEnd, shape.limb * 0.7f, body);

    const Vec3 roots[4] = {shoulders + Vec3(-width, 0.0f, 0.0f), shoulders + Vec3(width, 0.0f, 0.0f),
                           hips + Vec3(-width, 0.0f, 0.0f), hips + Vec3(width, 0.0f, 0.0f)};
    for (int i = 0; i < 4; ++i) {
        const float side = (i % 2 == 0) ? -1.0f : 1.0f;
        const Quat swing = rotZ(side * p.splay) * rotX(-p.legs[i]);
        const Vec3 knee = roots[i] + swing * (kDown * legUpper);
        const float kneeSense = i < 2 ? 1.0f : -1.0f;  // front knees bend back, hind hocks forward
        const Vec3 paw = knee + swing * (rotX(kneeSense * p.knees[i]) * (kDown * legLower));
        add(roots[i], knee, shape.limb, body);
        add(knee, paw, shape.limb * 0.85f, body);
    }
}

}  // namespace

void poseFigure(const FigureShape& shape, const MotionState& state, const Color& bodyColor,
                std::vector<FigureSegment>& out) {
    const Color headColor = shape.headColor.a > 0.0f ? shape.headColor : lighten(bodyColor, 0.3f);
    if (shape.plan == BodyPlan::Quadruped) {
        buildQuadruped(shape, quadrupedPose(state), bodyColor, headColor, out);
        return;
    }
    const BipedPose pose = bipedPose(shape, state);
    BipedBuilder{shape, pose, bodyColor, headColor, out}.build();
}

}  // namespace engine
