/*
 * Works out what one particle effect adds to a single frame from its age, its seed and the view.
 * drawEffect builds a Painter for the call, whose draw picks a branch by style and pushes glows,
 * cards, flat shadows and capsules into the draw list. Nothing is stepped from frame to frame:
 * flying pieces get their place from the formula for a thrown body at the current age. The random
 * numbers come one after another from a single running state, so adding, removing or swapping a
 * pull changes what is pulled after it. Only the blast returns a shake; the other styles return 0.
 */
#include "engine/window/EffectDrawing.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Negative because it is added to upward velocities as it stands; the landing time in blast
// divides by its opposite.
constexpr float kGravity = -7.0f;
constexpr float kTwoPi = 6.2831853f;

// Adds an odd constant, then folds the high bits down and multiplies, twice over. Each step can be
// undone, so two different inputs never give the same result, and the added constant keeps an
// input of 0 from staying 0.
std::uint64_t mixBits(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Moves the state on and keeps its top 24 bits, which a float holds exactly. Dividing by 2^24
// therefore gives 0 up to but not including 1, with no rounding up to 1.
float unitFloat(std::uint64_t& state) {
    state = mixBits(state);
    return static_cast<float>(state >> 40) / static_cast<float>(1u << 24);
}

// A card lying flat on the ground.
void groundCard(std::vector<CardInstance>& into, const Vec3& centre, float radius, const Color& color,
                CardInstance::Style style) {
    // The card's two axes run along the world's x and z, so it stays flat whichever way the camera
    // looks.
    addCard(into, centre, Vec3(radius, 0.0f, 0.0f), Vec3(0.0f, 0.0f, radius), color, style);
}

// Lives for one drawEffect call: it keeps references to the play, the looks and the draw list, so
// it must not outlive them. The seed is copied, which leaves the play itself untouched.
class Painter {
public:
    // The view's right and up must already be set in the draw list, since upright cards are spread
    // along them. Life is the share of the play gone by: age 0.3 of 1.2 seconds gives 0.25. The
    // floor of 0.01 avoids dividing by a zero duration, and the clamp holds a play past its end at
    // 1.
    Painter(const EffectPlay& play, const Looks& looks, float groundY, SceneDrawList& out)
        : p_(play),
          looks_(looks),
          groundY_(groundY),
          out_(out),
          right_(out.view.right),
          up_(out.view.up),
          life_(std::clamp(play.age / std::max(play.duration, 0.01f), 0.0f, 1.0f)),
          seed_(play.seed) {}

    // Call it once for each Painter: a second call would go on from where the random state stopped
    // and scatter the pieces differently.
    float draw();

private:
    void sparks(int count, float speed, float radius, const Color& color);
    float blast();

    const EffectPlay& p_;
    const Looks& looks_;
    float groundY_;
    SceneDrawList& out_;
    Vec3 right_, up_;
    float life_;
    std::uint64_t seed_;
};

// Draws each spark as a streak along its path. All three random numbers are pulled before the size
// check, so skipping a spark does not shift the numbers of the next.
void Painter::sparks(int count, float speed, float radius, const Color& color) {
    const float age = p_.age;
    for (int i = 0; i < count; ++i) {
        const float yaw = unitFloat(seed_) * kTwoPi;
        const float rise = 0.3f + 0.7f * unitFloat(seed_);
        const float fast = speed * (0.6f + 0.6f * unitFloat(seed_));
        // The steeper a spark rises, the less it travels sideways: a rise of 0.3 leaves 0.85 of
        // the sideways speed, a rise of 1 leaves half.
        const Vec3 velocity =
            Vec3(std::cos(yaw) * (1.0f - rise * 0.5f), rise, std::sin(yaw) * (1.0f - rise * 0.5f)) * fast;
        const Vec3 at = p_.at + velocity * age + Vec3(0.0f, 0.5f * kGravity * age * age, 0.0f);
        // The speed at this moment, the slope of the path above. The capsule reaches back 0.025
        // seconds along it, so fast sparks draw long and slow ones short.
        const Vec3 v = velocity + Vec3(0.0f, kGravity * age, 0.0f);
        const float r = radius * (1.0f - life_);
        if (r <= 0.001f) continue;
        addCapsule(out_.capsules, at - v * 0.025f, at, r, color, true);
    }
}

// An explosion, in seconds so that its weight does not stretch with a longer play: a white flash
// that lights the ground, a ball of fire rolling up into smoke, a bright shock ring racing out
// along the ground with dust behind it, clods thrown up that fall and lie, a scorch mark, and a
// short shake of the picture.
float Painter::blast() {
    const float s = p_.size;
    const float age = p_.age;
    const Vec3 floor(p_.at.x, groundY_, p_.at.z);
    const float fade = 1.0f - life_;
    // The fire and smoke stand a little towards the eye, round the figure struck, not behind it.
    const Vec3 toEye = out_.view.eye - p_.at;
    // Directly at the eye there is no direction to normalise, so the offset falls back to zero
    // instead of dividing by a zero length.
    const Vec3 front = p_.at + (glm::length(toEye) > 1e-3f ? glm::normalize(toEye) * (0.6f * s) : Vec3(0.0f));

    constexpr float kFlashSeconds = 0.08f;
    if (age < kFlashSeconds) {
        const float k = age / kFlashSeconds;
        // Grows from 1.6 to 3 times the size during the flash while its alpha falls to 0.
        const float flare = s * (1.6f + 1.4f * k);
        addCard(out_.glows, front, right_ * flare, up_ * flare, Color(1.0f, 0.95f, 0.85f, 1.0f - k),
                CardInstance::Flare);
        addCard(out_.glows, front, right_ * s * 0.9f, up_ * s * 0.9f, Color(1.0f, 1.0f, 0.95f, 1.0f - k),
                CardInstance::Disc);
        groundCard(out_.glows, floor + Vec3(0.0f, 0.04f, 0.0f), s * 2.4f, Color(1.0f, 0.7f, 0.35f, 0.5f * (1.0f - k)),
                   CardInstance::Disc);
    }

    // Smoke first, so that the fire and the dust stand in front of it: puffs that rise, spread
    // and thin out.
    for (int i = 0; i < 6; ++i) {
        // Both numbers are pulled before the check on t, so a puff that has not begun still uses
        // up its share and the later puffs keep theirs.
        const float drift = unitFloat(seed_) - 0.5f;
        const float lift = 0.8f + 0.6f * unitFloat(seed_);
        // Each puff starts 0.04 seconds after the one before; the sixth begins at 0.2 seconds.
        const float t = age - 0.04f * static_cast<float>(i);
        if (t <= 0.0f) continue;
        // The square root makes it swell quickly at first and slowly later: at t = 0.25 it has
        // gained half of what it has gained at t = 1.
        const float radius = s * (0.4f + 0.9f * std::sqrt(t)) * (0.8f + 0.08f * static_cast<float>(i));
        const Vec3 centre =
            front + right_ * (drift * s * (0.8f + t)) + Vec3(0.0f, 0.1f * s + lift * t * (1.0f - 0.35f * t), 0.0f);
        const float grey = 0.22f + 0.12f * std::min(1.0f, t * 2.0f);
        // Fades in over an eighth of a second so that a puff does not pop into view, then thins
        // with the rest of the play.
        const float alpha = 0.8f * fade * std::min(1.0f, t * 8.0f);
        addCard(out_.cards, centre, right_ * radius, up_ * radius, Color(grey, grey * 0.96f, grey * 0.92f, alpha),
                CardInstance::Disc);
    }

    // The fire: a knot of balls, yellow going orange going dark, rolling up; a white-hot core.
    constexpr float kFireSeconds = 0.4f;
    if (age < kFireSeconds) {
        const float k = age / kFireSeconds;
        const Color yellow(1.0f, 0.85f, 0.35f, 1.0f);
        const Color dark(0.35f, 0.1f, 0.03f, 1.0f);
        // Both halves meet at the effect's own colour when k is 0.3, so there is no jump; at k =
        // 0.65 the fire is halfway from there to dark.
        const Color fire =
            k < 0.3f ? glm::mix(yellow, p_.color, k / 0.3f) : glm::mix(p_.color, dark, (k - 0.3f) / 0.7f);
        for (int i = 0; i < 6; ++i) {
            const float yaw = unitFloat(seed_) * kTwoPi;
            const float reach = s * 0.5f * unitFloat(seed_) * (0.5f + k);
            const float radius = s * (0.5f + 0.45f * std::sqrt(k)) * (0.8f + 0.4f * unitFloat(seed_));
            const Vec3 centre = front + right_ * (std::cos(yaw) * reach) + up_ * (std::sin(yaw) * reach * 0.6f) +
                                Vec3(0.0f, 0.9f * age, 0.0f);
            // Squaring k keeps the balls dense for longer: halfway through, the alpha is still
            // about 0.71.
            addCard(out_.cards, centre, right_ * radius, up_ * radius,
                    Color(fire.r, fire.g, fire.b, 0.95f * (1.0f - k * k)), CardInstance::Disc);
        }
        const float core = s * 0.7f * (1.0f - k);
        addCard(out_.glows, front + Vec3(0.0f, 0.9f * age, 0.0f), right_ * core, up_ * core,
                Color(1.0f, 0.8f, 0.4f, 1.0f - k), CardInstance::Disc);
    }

    // The shock ring: bright and fast, then the dust it drives out along the ground.
    constexpr float kRingSeconds = 0.3f;
    if (age < kRingSeconds) {
        const float k = age / kRingSeconds;
        // Spreads from 0.5 to 4.5 times the size, already 2.5 times after a quarter of its time.
        // The flat cards here lie at different small heights above the ground, so they do not
        // share one plane.
        groundCard(out_.glows, floor + Vec3(0.0f, 0.05f, 0.0f), s * (0.5f + 4.0f * std::sqrt(k)),
                   Color(1.0f, 0.85f, 0.6f, 0.9f * (1.0f - k) * (1.0f - k)), CardInstance::Ring);
    }
    // An alpha of 0 in the looks' dust colour counts as not set and gives this sandy colour.
    const Color dust = looks_.dustColor.a > 0.0f ? looks_.dustColor : Color(0.6f, 0.55f, 0.45f, 1.0f);
    // Follows the share of life, not seconds, so the dust goes on spreading until the play ends.
    const float dustReach = s * (0.6f + 4.2f * std::sqrt(life_));
    groundCard(out_.shadows, floor + Vec3(0.0f, 0.03f, 0.0f), dustReach,
               Color(dust.r, dust.g, dust.b, 0.7f * fade * fade), CardInstance::Ring);
    for (int i = 0; i < 8; ++i) {
        // Each puff gets its own eighth of the circle and a random place within it, which keeps
        // the ring uneven but spread all the way round.
        const float yaw = (static_cast<float>(i) + unitFloat(seed_)) * (kTwoPi / 8.0f);
        const float radius = s * (0.25f + 0.35f * std::sqrt(life_));
        const Vec3 centre =
            floor + Vec3(std::cos(yaw), 0.0f, std::sin(yaw)) * (dustReach * 0.75f) + Vec3(0.0f, radius * 0.6f, 0.0f);
        addCard(out_.cards, centre, right_ * radius, up_ * radius * 0.8f,
                Color(dust.r, dust.g, dust.b, 0.55f * fade * std::min(1.0f, age * 10.0f)), CardInstance::Disc);
    }
    // The scorch stays at full strength for the first half of the play, then fades out over the
    // second.
    groundCard(out_.shadows, floor + Vec3(0.0f, 0.02f, 0.0f), s * 1.1f,
               Color(0.05f, 0.04f, 0.03f, 0.65f * std::min(1.0f, fade * 2.0f)), CardInstance::Disc);

    // Clods thrown up: they fall and lie on the ground.
    for (int i = 0; i < 14; ++i) {
        const float yaw = unitFloat(seed_) * kTwoPi;
        const float out = s * (1.5f + 2.5f * unitFloat(seed_));
        const float rise = s * (2.5f + 3.0f * unitFloat(seed_));
        const float r = s * (0.04f + 0.05f * unitFloat(seed_));
        const Vec3 velocity(std::cos(yaw) * out, rise, std::sin(yaw) * out);
        // The later root of the fall equation, the moment the clod comes back to ground level.
        // Starting 1 metre up with a rise of 5, it is (5 + sqrt(25 + 14)) / 7, about 1.6 seconds.
        const float flight = (rise + std::sqrt(rise * rise - 2.0f * kGravity * (p_.at.y - groundY_))) / -kGravity;
        // Time stops for the clod when it lands, which keeps it lying where it fell.
        const float t = std::min(age, flight);
        Vec3 at = p_.at + velocity * t + Vec3(0.0f, 0.5f * kGravity * t * t, 0.0f);
        at.y = std::max(at.y, groundY_ + r);
        // A clod at rest has no speed, so its capsule shrinks to a ball instead of a streak.
        const Vec3 v = age < flight ? velocity + Vec3(0.0f, kGravity * age, 0.0f) : Vec3(0.0f);
        const float shade = 0.2f + 0.12f * unitFloat(seed_);
        const float left = r * std::min(1.0f, fade * 4.0f);  // crumbling away at the end
        if (left > 0.002f) {
            addCapsule(out_.capsules, at - v * 0.02f, at, left, Color(shade, shade * 0.8f, shade * 0.6f, 1.0f), false);
        }
    }
    sparks(12, 5.0f * s, 0.03f * s, Color(1.0f, 0.8f, 0.4f, 1.0f));

    // The shake: strongest at once, gone in a third of a second.
    constexpr float kShakeSeconds = 0.3f;
    if (age >= kShakeSeconds) return 0.0f;
    const float k = 1.0f - age / kShakeSeconds;
    // Squared so that it drops off fast: a size of 1 shakes 0.2 metres at the start and 0.05 after
    // 0.15 seconds.
    return 0.2f * s * k * k;
}

float Painter::draw() {
    const float age = p_.age;
    const float size = p_.size;
    const Vec3& at = p_.at;
    switch (p_.style) {
        case ParticleStyle::Flash: {
            const float flare = size * (0.8f + 0.6f * life_);
            Color c = p_.color;
            c.a = 1.0f - life_;
            addCard(out_.glows, at, right_ * flare, up_ * flare, c, CardInstance::Flare);
            addCard(out_.glows, at, right_ * flare * 0.45f, up_ * flare * 0.45f, Color(1.0f, 1.0f, 0.9f, c.a),
                    CardInstance::Disc);
            break;
        }
        case ParticleStyle::Sparks: {
            // A size of 0.3 is the measure here, giving a speed of 2.2 and a radius of 0.022.
            // Double the size doubles both, while the floors keep a tiny effect visible: size 0.1
            // still flies at 1.1.
            sparks(7, 2.2f * std::max(size / 0.3f, 0.5f), 0.022f * std::max(size / 0.3f, 0.6f), p_.color);
            if (life_ < 0.35f) {
                Color c = p_.color;
                c.a = 1.0f - life_ / 0.35f;
                addCard(out_.glows, at, right_ * size * 0.6f, up_ * size * 0.6f, c, CardInstance::Disc);
            }
            break;
        }
        case ParticleStyle::Blast: return blast();
        case ParticleStyle::Fireball: {
            const float radius = size * (0.35f + 0.9f * std::sqrt(life_));
            // Starts pale yellow and reaches the effect's own colour at half its life.
            const Color hot = glm::mix(Color(1.0f, 0.95f, 0.6f, 1.0f), p_.color, std::min(1.0f, life_ * 2.0f));
            addCard(out_.glows, at + Vec3(0.0f, radius * 0.3f, 0.0f), right_ * radius, up_ * radius,
                    Color(hot.r, hot.g, hot.b, 1.0f - life_), CardInstance::Disc);
            const Color smoke(0.2f, 0.18f, 0.16f, 0.6f * (1.0f - life_));
            addCard(out_.cards, at + Vec3(0.0f, radius * 0.8f + life_, 0.0f), right_ * radius * 1.2f,
                    up_ * radius * 1.2f, smoke, CardInstance::Disc);
            sparks(10, 4.0f, 0.035f, p_.color);
            break;
        }
        case ParticleStyle::Spatter: {
            const Color drop = looks_.spatterColor;
            for (int i = 0; i < 9; ++i) {
                const float yaw = unitFloat(seed_) * kTwoPi;
                const float rise = 0.2f + 0.8f * unitFloat(seed_);
                const float fast = 1.6f * (0.5f + 0.8f * unitFloat(seed_));
                const Vec3 velocity = Vec3(std::cos(yaw), rise * 1.5f, std::sin(yaw)) * fast;
                const Vec3 p = at + velocity * age + Vec3(0.0f, 0.5f * kGravity * age * age, 0.0f);
                const float r = 0.02f + 0.025f * unitFloat(seed_);
                if (p.y > 0.02f) {
                    const Vec3 v = velocity + Vec3(0.0f, kGravity * age, 0.0f);
                    addCapsule(out_.capsules, p - v * 0.02f, p, r, drop, false);
                } else {
                    // Landed: a stain that fades.
                    groundCard(out_.shadows, Vec3(p.x, 0.015f, p.z), r * 2.5f,
                               Color(drop.r, drop.g, drop.b, 0.8f * (1.0f - life_)), CardInstance::Disc);
                }
            }
            break;
        }
        case ParticleStyle::Shell: {
            // Thrown out to the object's right and up, falling and coming to rest on the ground.
            const Vec3 velocity = p_.rotation * Vec3(1.6f, 1.8f, -0.3f);
            Vec3 p = at + velocity * age + Vec3(0.0f, 0.5f * kGravity * age * age, 0.0f);
            p.y = std::max(p.y, 0.02f);
            const float spin = age * 25.0f;
            const Vec3 axis = p_.rotation * Vec3(std::cos(spin), std::sin(spin), 0.0f);
            // The capsule runs this far both ways from the middle, so even the smallest one is
            // 0.06 metres between its end points.
            const float length = std::max(size, 0.03f);
            addCapsule(out_.capsules, p - axis * length, p + axis * length, length * 0.4f, p_.color, false);
            break;
        }
        case ParticleStyle::Swirl: {
            const float radius = size * 0.25f * (0.6f + 0.6f * life_);
            const float fade = std::min(1.0f, (1.0f - life_) * 3.0f);
            for (int i = 0; i < 14; ++i) {
                const float k = static_cast<float>(i) / 14.0f;
                const float angle = k * kTwoPi + age * 5.0f;
                // Wraps round at 0.6 of the size, so a mote that reaches the top starts again at
                // the bottom. The size must be above zero, as it is the divisor here and in the
                // alpha below.
                const float height = std::fmod(k * size * 0.5f + age * size * 0.35f, size * 0.6f);
                const Vec3 p = at + Vec3(std::cos(angle) * radius, height, std::sin(angle) * radius);
                Color c = p_.color;
                // The alpha reaches 0 at the top, which hides the jump back to the bottom.
                c.a = fade * (1.0f - height / (size * 0.6f));
                addCard(out_.glows, p, right_ * size * 0.05f, up_ * size * 0.05f, c, CardInstance::Disc);
            }
            Color column = p_.color;
            column.a = 0.5f * fade;
            addCard(out_.glows, at + Vec3(0.0f, size * 0.3f, 0.0f), right_ * radius * 0.6f, up_ * size * 0.35f, column,
                    CardInstance::Disc);
            break;
        }
        case ParticleStyle::Puff: {
            const float radius = size * (0.5f + life_);
            Color c = p_.color;
            // Multiplied rather than set, so a colour that is already thin stays thinner than a
            // solid one.
            c.a *= 0.7f * (1.0f - life_);
            addCard(out_.cards, at + Vec3(0.0f, life_ * 0.5f, 0.0f), right_ * radius, up_ * radius, c,
                    CardInstance::Disc);
            break;
        }
        case ParticleStyle::Chunk: break;  // drawn with its gauge
    }
    return 0.0f;
}

}  // namespace

// Mixing spreads neighbouring identities far apart, so plays numbered 1, 2 and 3 do not look
// alike.
std::uint64_t effectSeed(std::uint64_t identity) { return mixBits(identity); }

float drawEffect(const EffectPlay& play, const Looks& looks, float groundY, SceneDrawList& out) {
    return Painter(play, looks, groundY, out).draw();
}

}  // namespace engine
