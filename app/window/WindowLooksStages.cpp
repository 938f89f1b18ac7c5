/*
 * Builds the surroundings of a stage from its id and registers the looks of the stage's cameras,
 * props and backdrops. The id is hashed into a seed, and dressStage places graves, trees, fences,
 * houses and hills through a Dresser, which turns each into transformed unit shapes in a Scenery.
 * All placement draws on one random sequence, so adding, removing or reordering a draw changes
 * everything placed after it. stageScenery keeps each finished result, and the callbacks set by
 * addStageLooks choose by active scene what to hand to the renderer.
 */
#include "app/window/WindowLooksStages.h"

#include <cmath>
#include <functional>
#include <map>
#include <random>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "state/Constants.h"
#include "state/GameMgr.h"
#include "state/SharedNames.h"

namespace app {

namespace {

using engine::BoxInstance;
using engine::CardInstance;
using engine::Color;
using engine::Mat4;
using engine::Scenery;
using engine::Vec2;
using engine::Vec3;

// The battlefield the rules play on (x from -20 to 20, z from -12 to 12); the camera looks from
// the south (-z). Dressing stays outside it, low on the near side so it never hides the fight.
constexpr float kFieldHalfLength = 20.0f;
// Half sizes measured from the centre at the origin; the dressing below is placed relative to
// these two, so a change here moves fences, road and lamps with the field.
constexpr float kFieldHalfWidth = 12.0f;

Color rgb(float r, float g, float b) { return Color(r, g, b, 1.0f); }

// The palette of the outskirts.
const Color kStone = rgb(0.50f, 0.50f, 0.49f);
const Color kDarkStone = rgb(0.36f, 0.36f, 0.37f);
const Color kBrick = rgb(0.48f, 0.33f, 0.27f);
const Color kWood = rgb(0.36f, 0.27f, 0.19f);
const Color kDeadWood = rgb(0.30f, 0.27f, 0.25f);
const Color kLeaves = rgb(0.25f, 0.38f, 0.20f);
const Color kFir = rgb(0.17f, 0.29f, 0.20f);
const Color kDirt = rgb(0.33f, 0.27f, 0.20f);
const Color kRust = rgb(0.45f, 0.22f, 0.14f);
const Color kIron = rgb(0.20f, 0.20f, 0.22f);
const Color kLamp = Color(1.0f, 0.82f, 0.45f, 0.8f);

// A solid standing on the ground at (x, z): its box (unit shape scaled by size), turned by yaw
// about the vertical, then leant by lean radians about its own x.
Mat4 standing(Vec3 at, Vec3 size, float yaw, float lean = 0.0f) {
    // The matrices apply in reverse: scale first, then lift by half the height, lean, turn and
    // move. Unit shapes are centred on their origin, so a height of 2 is lifted by 1 to put the
    // base at y 0, and the lean then pivots at the foot instead of the middle.
    Mat4 m = glm::translate(Mat4(1.0f), at);
    m = glm::rotate(m, yaw, Vec3(0.0f, 1.0f, 0.0f));
    m = glm::rotate(m, lean, Vec3(1.0f, 0.0f, 0.0f));
    return glm::scale(glm::translate(m, Vec3(0.0f, 0.5f * size.y, 0.0f)), size);
}

// A solid along the segment from a to b, of the given thickness (posts, branches, rails).
Mat4 between(Vec3 a, Vec3 b, float thickness) {
    // The shape's own y axis is stretched along the segment and its centre put at the midpoint, so
    // a centred unit shape reaches exactly from a to b.
    const Vec3 d = b - a;
    const float length = glm::length(d);
    const Vec3 up = d / std::max(length, 1e-4f);
    // Crossing with the vertical gives no direction when the segment is itself vertical, so a
    // nearly upright one takes the x axis as its side instead.
    const Vec3 side =
        std::abs(up.y) < 0.99f ? glm::normalize(glm::cross(up, Vec3(0.0f, 1.0f, 0.0f))) : Vec3(1.0f, 0.0f, 0.0f);
    const Vec3 front = glm::cross(side, up);
    Mat4 m(1.0f);
    m[0] = glm::vec4(side * thickness, 0.0f);
    m[1] = glm::vec4(up * length, 0.0f);
    m[2] = glm::vec4(front * thickness, 0.0f);
    m[3] = glm::vec4(0.5f * (a + b), 1.0f);
    return m;
}

// A factor above 1 brightens, and nothing is clamped here; alpha is left alone.
Color shade(const Color& c, float k) { return Color(c.r * k, c.g * k, c.b * k, c.a); }

// Adds dressing to a Scenery it only refers to, so that Scenery must outlive it. The generator
// advances with each draw, which makes the order of calls part of the result.
class Dresser {
public:
    Dresser(Scenery& scenery, std::uint32_t seed) : s_(scenery), rng_(seed) {}

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    bool chance(float p) { return uniform(0.0f, 1.0f) < p; }
    // One factor for all three channels, so brightness shifts by up to 12 percent by default while
    // the hue stays the same.
    Color vary(const Color& c, float amount = 0.12f) { return shade(c, 1.0f + uniform(-amount, amount)); }

    void box(const Mat4& m, const Color& c) { s_.boxes.push_back(BoxInstance{m, c}); }
    void prism(const Mat4& m, const Color& c) { s_.prisms.push_back(BoxInstance{m, c}); }
    void cone(const Mat4& m, const Color& c) { s_.cones.push_back(BoxInstance{m, c}); }
    void rock(const Mat4& m, const Color& c) { s_.rocks.push_back(BoxInstance{m, c}); }

    void grave(Vec3 at, float yaw) {
        const float lean = uniform(-0.25f, 0.25f);
        if (chance(0.3f)) {
            // A unit size lifts this frame by 0.5, so local heights count from half a unit above
            // the ground: the post centred at 0.1 and 1.2 tall runs from 0 to 1.2, and the
            // crossbar at 0.35 sits at 0.85. lampPost uses the same frame.
            const Mat4 base = standing(at, Vec3(1.0f), yaw, lean);
            box(base * glm::scale(glm::translate(Mat4(1.0f), Vec3(0.0f, 0.1f, 0.0f)), Vec3(0.1f, 1.2f, 0.1f)),
                vary(kStone));
            box(base * glm::scale(glm::translate(Mat4(1.0f), Vec3(0.0f, 0.35f, 0.0f)), Vec3(0.55f, 0.1f, 0.1f)),
                vary(kStone));
        } else {
            box(standing(at, Vec3(uniform(0.45f, 0.65f), uniform(0.55f, 0.9f), 0.14f), yaw, lean), vary(kStone));
        }
        // The mound, open on some.
        const Vec3 mound = at + Vec3(std::sin(yaw), 0.0f, std::cos(yaw)) * -0.9f;
        // Sunk by 0.12, so a mound 0.35 high shows only 0.23 above the ground. It lies 0.9 behind
        // the stone along the stone's own z axis.
        rock(standing(mound - Vec3(0.0f, 0.12f, 0.0f), Vec3(0.8f, 0.35f, 1.6f), yaw),
             vary(chance(0.25f) ? shade(kDirt, 0.7f) : kDirt));
    }

    void graveyard(Vec2 centre, int rows, int columns) {
        // One small turn shared by the whole plot; each grave then adds its own, so the rows stay
        // readable without being exact.
        const float yaw = uniform(-0.15f, 0.15f);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                if (chance(0.2f)) continue;
                // Offsets are centred on the plot: three columns stand at -1.6, 0 and 1.6 before
                // the jitter, and a single row falls on the centre line.
                const Vec3 at(centre.x + (static_cast<float>(c) - 0.5f * static_cast<float>(columns - 1)) * 1.6f +
                                  uniform(-0.2f, 0.2f),
                              0.0f,
                              centre.y + (static_cast<float>(r) - 0.5f * static_cast<float>(rows - 1)) * 2.6f +
                                  uniform(-0.2f, 0.2f));
                // The added half turn puts the mound on the +z side of its stone, away from the
                // camera. The row spacing of 2.6 leaves room for it.
                grave(at, yaw + uniform(-0.2f, 0.2f) + 3.14159f);
            }
        }
    }

    // A weathered fence from a to b: posts, two rails, gaps and fallen pieces.
    void fence(Vec2 a, Vec2 b) {
        const Vec2 d = b - a;
        const float length = glm::length(d);
        // At least two posts, so the division by posts - 1 below can't be by zero. A length of 10
        // gives 5 + 1 = 6 posts, 2 units apart.
        const int posts = std::max(2, static_cast<int>(length / 1.8f) + 1);
        Vec3 last(0.0f);
        for (int i = 0; i < posts; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(posts - 1);
            const Vec2 p = a + d * t;
            const float height = uniform(0.9f, 1.2f);
            const Vec3 foot(p.x, 0.0f, p.y);
            const Vec3 lean(uniform(-0.15f, 0.15f), 0.0f, uniform(-0.15f, 0.15f));
            const Vec3 top = foot + Vec3(0.0f, height, 0.0f) + lean;
            if (chance(0.15f)) {  // a post knocked flat
                box(between(foot + Vec3(0.0f, 0.06f, 0.0f), foot + Vec3(height, 0.06f, 0.3f), 0.1f), vary(kWood));
                // The zero vector means there is no standing post to hang rails from, so the next
                // post gets none and a gap opens. A real top can't be mistaken for it, being at
                // least 0.9 high.
                last = Vec3(0.0f);
                continue;
            }
            box(between(foot, top, 0.1f), vary(kWood));
            if (i > 0 && last != Vec3(0.0f)) {
                // Each rail is dropped on its own draw, the lower one more often. They hang 0.25
                // and 0.6 below the tops, so even the shortest post, 0.9 high, keeps its lower
                // rail 0.3 off the ground.
                if (!chance(0.2f))
                    box(between(last - Vec3(0.0f, 0.25f, 0.0f), top - Vec3(0.0f, 0.25f, 0.0f), 0.06f), vary(kWood));
                if (!chance(0.35f))
                    box(between(last - Vec3(0.0f, 0.6f, 0.0f), top - Vec3(0.0f, 0.6f, 0.0f), 0.06f), vary(kWood));
            }
            last = top;
        }
    }

    void deadTree(Vec3 at) {
        const float height = uniform(3.0f, 5.5f);
        const Vec3 top = at + Vec3(uniform(-0.6f, 0.6f), height, uniform(-0.6f, 0.6f));
        prism(between(at, top, 0.32f), vary(kDeadWood));
        // The cast drops the fraction, giving three to five branches.
        const int branches = 3 + static_cast<int>(uniform(0.0f, 3.0f));
        for (int i = 0; i < branches; ++i) {
            const float k = uniform(0.45f, 0.95f);
            const Vec3 from = at + (top - at) * k;
            const float yaw = uniform(0.0f, 6.28f);
            // Branches get shorter towards the top: one at 0.45 of the height is scaled by 0.75,
            // one at 0.95 by only 0.25.
            const float reach = uniform(0.8f, 1.8f) * (1.2f - k);
            const Vec3 to = from + Vec3(std::cos(yaw) * reach, uniform(0.3f, 1.0f), std::sin(yaw) * reach);
            prism(between(from, to, 0.12f), vary(kDeadWood));
            prism(between(to, to + Vec3(std::cos(yaw + 0.8f) * 0.5f, 0.5f, std::sin(yaw + 0.8f) * 0.5f), 0.06f),
                  vary(kDeadWood));
        }
    }

    void leafyTree(Vec3 at) {
        const float height = uniform(3.0f, 5.0f);
        prism(between(at, at + Vec3(0.0f, height, 0.0f), 0.35f), vary(kWood));
        const float crown = uniform(2.2f, 3.4f);
        for (int i = 0; i < 3; ++i) {
            const Vec3 c = at + Vec3(uniform(-0.7f, 0.7f), height + uniform(-0.3f, 0.6f), uniform(-0.7f, 0.7f));
            // standing() lifts the lump by half its height, 0.425 of the crown, so lowering it by
            // 0.4 first leaves its centre almost at c.
            rock(standing(c - Vec3(0.0f, crown * 0.4f, 0.0f),
                          Vec3(crown * uniform(0.8f, 1.1f), crown * 0.85f, crown * uniform(0.8f, 1.1f)),
                          uniform(0.0f, 6.28f)),
                 vary(kLeaves, 0.18f));
        }
    }

    void fir(Vec3 at, float scale) {
        prism(standing(at, Vec3(0.3f, 1.2f, 0.3f) * scale, 0.0f), kWood);
        // One varied green for the whole tree, lightened a little per tier, so the tiers match
        // each other.
        const Color c = vary(kFir, 0.15f);
        // The tiers overlap so that no trunk shows between them: at scale 1 they run from 0.8 to
        // 3.4, 2.2 to 4.6 and 3.5 to 5.4.
        cone(standing(at + Vec3(0.0f, 0.8f, 0.0f) * scale, Vec3(2.4f, 2.6f, 2.4f) * scale, uniform(0.0f, 1.0f)), c);
        cone(standing(at + Vec3(0.0f, 2.2f, 0.0f) * scale, Vec3(1.8f, 2.4f, 1.8f) * scale, uniform(0.0f, 1.0f)),
             shade(c, 1.06f));
        cone(standing(at + Vec3(0.0f, 3.5f, 0.0f) * scale, Vec3(1.1f, 1.9f, 1.1f) * scale, uniform(0.0f, 1.0f)),
             shade(c, 1.12f));
    }

    void boulder(Vec3 at, float size) {
        // Sunk by a fifth of its size, so it looks bedded in the ground instead of resting on it.
        rock(standing(at - Vec3(0.0f, size * 0.2f, 0.0f),
                      Vec3(size * uniform(1.0f, 1.6f), size * uniform(0.6f, 1.0f), size * uniform(0.9f, 1.4f)),
                      uniform(0.0f, 6.28f)),
             vary(kStone, 0.15f));
    }

    // A broken wall along x or z from a, of the length, brick courses ragged at the top.
    void ruinedWall(Vec3 a, float length, float yaw) {
        // The wall starts at a and runs along the turned x axis, so yaw swings it about that end
        // and not about its middle.
        const Mat4 base = glm::rotate(glm::translate(Mat4(1.0f), a), yaw, Vec3(0.0f, 1.0f, 0.0f));
        const Color c = vary(chance(0.5f) ? kBrick : kDarkStone);
        float x = 0.0f;
        // Sections are added until the length is covered, so the last may overshoot by up to its
        // own width. About one in five is a low stump, which makes the breaches.
        while (x < length) {
            const float width = uniform(0.6f, 1.3f);
            const float height = chance(0.2f) ? uniform(0.2f, 0.6f) : uniform(1.2f, 2.8f);
            box(base * standing(Vec3(x + 0.5f * width, 0.0f, 0.0f), Vec3(width, height, 0.45f), 0.0f), vary(c, 0.08f));
            x += width;
        }
        for (int i = 0; i < 4; ++i) {
            // Rubble lies 0.6 to 1.4 out on one side, clear of the wall, which reaches only 0.225
            // from its centre line.
            rock(base * standing(Vec3(uniform(0.0f, length), -0.1f, uniform(0.6f, 1.4f)),
                                 Vec3(uniform(0.3f, 0.7f), 0.35f, uniform(0.3f, 0.6f)), uniform(0.0f, 6.28f)),
                 vary(c));
        }
    }

    void lampPost(Vec3 at, float yaw, bool lit) {
        const float lean = chance(0.3f) ? uniform(0.1f, 0.3f) : 0.0f;
        const Mat4 base = standing(at, Vec3(1.0f), yaw, lean);
        prism(base * glm::scale(glm::translate(Mat4(1.0f), Vec3(0.0f, 1.3f, 0.0f)), Vec3(0.16f, 3.6f, 0.16f)), kIron);
        box(base * glm::scale(glm::translate(Mat4(1.0f), Vec3(0.0f, 3.0f, 0.35f)), Vec3(0.08f, 0.08f, 0.8f)), kIron);
        box(base * glm::scale(glm::translate(Mat4(1.0f), Vec3(0.0f, 2.88f, 0.7f)), Vec3(0.3f, 0.18f, 0.4f)), kIron);
        if (lit) {
            // The glow is a card with its own axes in world space, so its centre has to be carried
            // through the post's turn and lean here. At 2.72 it hangs just under the lamp head,
            // whose underside is at 2.79.
            const Vec3 light(base * glm::vec4(0.0f, 2.72f, 0.7f, 1.0f));
            s_.glows.push_back(CardInstance{glm::vec4(light, static_cast<float>(CardInstance::Disc)),
                                            glm::vec4(0.7f, 0.0f, 0.0f, 0.0f), glm::vec4(0.0f, 0.7f, 0.0f, 0.0f),
                                            kLamp});
        }
    }

    // A wrecked car inside the box m (a unit cube): body, cabin, wheels, some lying off.
    void wreck(const Mat4& m, const Color& paint) {
        auto part = [&](Vec3 centre, Vec3 size) { return m * glm::scale(glm::translate(Mat4(1.0f), centre), size); };
        box(part(Vec3(0.0f, -0.12f, 0.0f), Vec3(1.0f, 0.42f, 0.92f)), paint);
        box(part(Vec3(-0.08f, 0.25f, 0.0f), Vec3(0.5f, 0.38f, 0.82f)), shade(paint, 0.85f));
        // Wider than the cabin but shorter, so the dark panes stand out at the sides and stay
        // hidden at the front and back.
        box(part(Vec3(-0.08f, 0.28f, 0.0f), Vec3(0.44f, 0.28f, 0.86f)), rgb(0.12f, 0.14f, 0.16f));  // the empty windows
        box(part(Vec3(0.32f, 0.14f, 0.05f), Vec3(0.3f, 0.06f, 0.8f)), shade(kRust, 1.1f));  // the bonnet, sprung
        for (float x : {-0.32f, 0.32f}) {
            for (float z : {-0.45f, 0.45f}) {
                if (x > 0.0f && z > 0.0f) continue;  // a wheel gone
                // The turn applies before the scale, so the prism's axis already points along z
                // when it is flattened. The unequal x and y sizes make up for the car's box: at
                // 3.8 by 1.4 the wheel comes out about 0.68 by 0.63, nearly round.
                prism(
                    m * glm::rotate(glm::scale(glm::translate(Mat4(1.0f), Vec3(x, -0.3f, z)), Vec3(0.18f, 0.45f, 0.1f)),
                                    1.5708f, Vec3(1.0f, 0.0f, 0.0f)),
                    kIron);
            }
        }
    }

    // A low-poly hill or ridge far out, hazed by distance.
    void hill(Vec3 at, Vec3 size, const Color& c) {
        // Over a third of the height is buried, so only the gentler upper part of the rock shows.
        rock(standing(at - Vec3(0.0f, size.y * 0.35f, 0.0f), size, uniform(0.0f, 6.28f)), c);
    }

    void house(Vec3 at, float yaw, float scale) {
        const Color wall = vary(kDarkStone, 0.1f);
        box(standing(at, Vec3(6.0f, 4.0f, 5.0f) * scale, yaw), wall);
        // The roof stands on top of the walls and overhangs them by half a unit on each side at
        // scale 1. The chimney starts at the same height but is 4 tall against the roof's 3, so it
        // comes out above the peak.
        const Mat4 roof = standing(at + Vec3(0.0f, 4.0f * scale, 0.0f), Vec3(7.0f, 3.0f, 6.0f) * scale, yaw);
        cone(roof, shade(kRust, 0.6f));
        if (chance(0.5f))
            box(standing(at + Vec3(1.5f, 4.0f, 0.0f) * scale, Vec3(0.8f, 4.0f, 0.8f) * scale, yaw), wall);  // chimney
    }

private:
    Scenery& s_;
    std::mt19937 rng_;
};

// The 32-bit FNV-1a hash, written out because std::hash promises no particular value and the
// layout depends on it. The cast keeps characters above 127 from being sign-extended, and the
// unsigned multiplication wraps by design.
std::uint32_t hashOf(const std::string& text) {
    std::uint32_t h = 2166136261u;
    for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// Somewhere in the ring round the field: beyond its edge by at least `margin`, within `reach`.
Vec3 aroundField(Dresser& d, float margin, float reach, bool nearSideLow) {
    // Draws again until the point falls outside the widened field, so reach must be greater than
    // margin or the loop may never end. With margin 2 and reach 22 about 72 percent of the draws
    // succeed. When nearSideLow is false, z starts at the field's near edge and no point lands on
    // the camera's side.
    for (;;) {
        const float x = d.uniform(-kFieldHalfLength - reach, kFieldHalfLength + reach);
        const float z = d.uniform(nearSideLow ? -kFieldHalfWidth - 6.0f : -kFieldHalfWidth, kFieldHalfWidth + reach);
        if (std::abs(x) > kFieldHalfLength + margin || std::abs(z) > kFieldHalfWidth + margin) return Vec3(x, 0.0f, z);
    }
}

Scenery dressStage(const std::string& stageId) {
    // Declared before the Dresser, which writes into it by reference throughout.
    Scenery s;
    Dresser d(s, hashOf(stageId));
    const bool boss = stageId.find("BOSS") != std::string::npos;
    const bool sandbox = stageId == "SANDBOX";

    // An overcast afternoon; the boss stages under a red dusk.
    s.sky.zenith = boss ? rgb(0.27f, 0.22f, 0.30f) : rgb(0.36f, 0.47f, 0.62f);
    s.sky.horizon = boss ? rgb(0.78f, 0.55f, 0.45f) : rgb(0.74f, 0.77f, 0.76f);
    // The same colour as the horizon, so no seam shows where the two meet.
    s.sky.below = s.sky.horizon;
    s.sky.sunGlow = boss ? rgb(1.0f, 0.55f, 0.3f) : rgb(1.0f, 0.9f, 0.7f);
    s.sky.hazeStart = 35.0f;
    s.sky.hazeDepth = 140.0f;
    s.sky.hazeMax = 1.0f;
    s.ground.grass = boss ? rgb(0.33f, 0.37f, 0.24f) : d.vary(rgb(0.34f, 0.44f, 0.25f), 0.05f);
    s.ground.dry = rgb(0.48f, 0.46f, 0.31f);
    s.ground.bare = rgb(0.41f, 0.34f, 0.26f);
    s.ground.extent = 400.0f;

    // Worn paths: the lane between the armies, and tracks leading off the field.
    s.ground.paths.push_back({Vec2(-kFieldHalfLength - 30.0f, d.uniform(-2.0f, 2.0f)),
                              Vec2(kFieldHalfLength + 30.0f, d.uniform(-2.0f, 2.0f)), 1.7f});
    for (int i = 0; i < 2; ++i) {
        const Vec2 from(d.uniform(-15.0f, 15.0f), d.uniform(-6.0f, 6.0f));
        // The sine stays above 0.56 over this range, so both tracks lead away from the camera, by
        // at least 14 units in z.
        const float yaw = d.uniform(0.6f, 2.5f);
        s.ground.paths.push_back(
            {from, from + Vec2(std::cos(yaw), std::sin(yaw)) * d.uniform(25.0f, 60.0f), d.uniform(0.6f, 1.0f)});
    }

    // Near dressing round the field, the kinds weighted by the stage.
    const float graves = sandbox ? 0.1f : d.uniform(0.2f, 0.8f);
    const float forest = d.uniform(0.2f, 0.8f);
    const int clusters = 14;
    for (int i = 0; i < clusters; ++i) {
        const Vec3 at = aroundField(d, 2.0f, 22.0f, true);
        const bool nearSide = at.z < -kFieldHalfWidth;  // between the camera and the field: low things only
        // One draw picks the kind by cumulative thresholds. With graves 0.4 and forest 0.6,
        // graveyards take values below 0.2, trees up to 0.5, walls up to 0.75 and boulders the
        // rest; when both weights are high the walls get no share at all.
        const float pick = d.uniform(0.0f, 1.0f);
        if (pick < graves * 0.5f) {
            d.graveyard(Vec2(at.x, at.z), nearSide ? 1 : 2 + static_cast<int>(d.uniform(0.0f, 2.0f)),
                        3 + static_cast<int>(d.uniform(0.0f, 3.0f)));
        } else if (nearSide) {
            if (d.chance(0.5f)) {
                d.boulder(at, d.uniform(0.5f, 1.0f));
            } else {
                d.grave(at, d.uniform(0.0f, 6.28f));
            }
        } else if (pick < graves * 0.5f + forest * 0.5f) {
            const int trees = 1 + static_cast<int>(d.uniform(0.0f, 3.0f));
            for (int t = 0; t < trees; ++t) {
                const Vec3 p = at + Vec3(d.uniform(-3.0f, 3.0f), 0.0f, d.uniform(-3.0f, 3.0f));
                // The second draw happens only if the first fails, so half the trees are dead and
                // a quarter each are leafy or fir.
                if (d.chance(0.5f)) {
                    d.deadTree(p);
                } else if (d.chance(0.5f)) {
                    d.leafyTree(p);
                } else {
                    d.fir(p, d.uniform(0.8f, 1.3f));
                }
            }
        } else if (pick < 0.75f) {
            d.ruinedWall(at, d.uniform(3.0f, 7.0f), d.uniform(-0.4f, 0.4f) + (d.chance(0.5f) ? 1.5708f : 0.0f));
        } else {
            d.boulder(at, d.uniform(0.8f, 2.0f));
            d.boulder(at + Vec3(d.uniform(-2.0f, 2.0f), 0.0f, d.uniform(-2.0f, 2.0f)), d.uniform(0.4f, 1.0f));
        }
    }
    // A fence along the far edge with gaps, and one broken run at a side.
    d.fence(Vec2(-kFieldHalfLength - 2.0f, kFieldHalfWidth + 2.5f),
            Vec2(d.uniform(-8.0f, -2.0f), kFieldHalfWidth + 2.5f));
    // Together with the run before it, this leaves an opening between 5 and 16 units wide near the
    // middle.
    d.fence(Vec2(d.uniform(3.0f, 8.0f), kFieldHalfWidth + 2.5f), Vec2(kFieldHalfLength + 2.0f, kFieldHalfWidth + 2.5f));
    const float side = d.chance(0.5f) ? 1.0f : -1.0f;
    // Starts at the near corner and stops somewhere in the far half, so it covers between half and
    // all of that side.
    d.fence(Vec2(side * (kFieldHalfLength + 2.5f), -kFieldHalfWidth),
            Vec2(side * (kFieldHalfLength + 2.5f), d.uniform(0.0f, kFieldHalfWidth)));
    // Lamp posts along a road behind the far fence, some dark.
    const float road = kFieldHalfWidth + d.uniform(6.0f, 10.0f);
    s.ground.paths.push_back({Vec2(-120.0f, road), Vec2(120.0f, road + d.uniform(-6.0f, 6.0f)), 2.6f});
    // The step is drawn afresh after each post, giving five to seven posts over the 60 units.
    for (float x = -kFieldHalfLength - 10.0f; x <= kFieldHalfLength + 10.0f; x += d.uniform(9.0f, 14.0f)) {
        // The half turn points the lamp's arm back towards the field. On boss stages the chance is
        // never drawn, so all the lamps are lit.
        d.lampPost(Vec3(x, 0.0f, road - 3.0f), 3.14159f, boss || d.chance(0.6f));
    }
    d.wreck(standing(Vec3(d.uniform(-12.0f, 12.0f), 0.0f, road + 0.5f), Vec3(3.8f, 1.4f, 1.9f), d.uniform(-0.5f, 0.5f),
                     0.05f),
            d.vary(rgb(0.35f, 0.38f, 0.45f)));

    // The middle distance: houses of the town's edge, a wood, and hills to the horizon.
    for (int i = 0; i < 5; ++i) {
        d.house(Vec3(d.uniform(-50.0f, 50.0f), 0.0f, d.uniform(45.0f, 65.0f)), d.uniform(-0.5f, 0.5f),
                d.uniform(0.8f, 1.3f));
    }
    for (int i = 0; i < 40; ++i) {
        const float angle = d.uniform(-0.3f, 3.44f);  // the far half and the sides
        const float distance = d.uniform(55.0f, 95.0f);
        // The ring is squashed to 0.8 in z and pushed back by 10, which fits the wood round the
        // far side of the field.
        d.fir(Vec3(std::cos(angle) * distance, 0.0f, std::sin(angle) * distance * 0.8f + 10.0f), d.uniform(1.5f, 2.6f));
    }
    for (int i = 0; i < 14; ++i) {
        // Spaced evenly, about 0.3 radians apart, with only a small jitter; fully random angles
        // could leave holes in the skyline.
        const float angle = -0.4f + 3.94f * static_cast<float>(i) / 13.0f + d.uniform(-0.1f, 0.1f);
        const float distance = d.uniform(110.0f, 170.0f);
        d.hill(Vec3(std::cos(angle) * distance, 0.0f, std::sin(angle) * distance + 15.0f),
               Vec3(d.uniform(50.0f, 90.0f), d.uniform(14.0f, 30.0f), d.uniform(40.0f, 60.0f)),
               d.vary(rgb(0.30f, 0.38f, 0.30f), 0.1f));
    }
    return s;
}

engine::MeshLook propLook(std::function<void(const Mat4&, const Color&, engine::SceneDrawList&)> draw) {
    engine::MeshLook look;
    look.draw = std::move(draw);
    return look;
}

// Lumps of rock filling the box.
void rockPile(const Mat4& m, const Color& c, engine::SceneDrawList& out) {
    // Centres and sizes are fractions of the prop's box, which spans -0.5 to 0.5, so the pile
    // stretches with whatever size m carries.
    auto lump = [&](Vec3 centre, Vec3 size, float k) {
        out.rocks.push_back(BoxInstance{m * glm::scale(glm::translate(Mat4(1.0f), centre), size), shade(c, k)});
    };
    lump(Vec3(-0.2f, -0.05f, 0.0f), Vec3(0.62f, 0.95f, 0.95f), 1.0f);
    lump(Vec3(0.25f, -0.2f, 0.1f), Vec3(0.5f, 0.6f, 0.8f), 0.9f);
    lump(Vec3(0.3f, -0.3f, -0.3f), Vec3(0.35f, 0.4f, 0.4f), 1.1f);
}

void crateStack(const Mat4& m, const Color& c, engine::SceneDrawList& out) {
    auto crate = [&](Vec3 centre, Vec3 size, float k) {
        out.boxes.push_back(BoxInstance{m * glm::scale(glm::translate(Mat4(1.0f), centre), size), shade(c, k)});
    };
    // The two lower crates fill the bottom half of the box, up to y 0, and the third sits just
    // above them, starting at 0.01.
    crate(Vec3(-0.25f, -0.25f, 0.0f), Vec3(0.48f, 0.5f, 0.95f), 1.0f);
    crate(Vec3(0.25f, -0.25f, 0.0f), Vec3(0.48f, 0.5f, 0.9f), 0.9f);
    crate(Vec3(-0.2f, 0.25f, 0.05f), Vec3(0.45f, 0.48f, 0.8f), 1.08f);
}

void barrels(const Mat4& m, const Color& c, engine::SceneDrawList& out) {
    for (const Vec3 at : {Vec3(-0.25f, 0.0f, -0.25f), Vec3(0.25f, 0.0f, -0.2f), Vec3(-0.05f, 0.0f, 0.28f)}) {
        out.prisms.push_back(BoxInstance{m * glm::scale(glm::translate(Mat4(1.0f), at), Vec3(0.46f, 1.0f, 0.46f)), c});
        // The hoop is slightly wider than the barrel, 0.48 against 0.46; at equal width it would
        // be lost in the barrel's side.
        out.prisms.push_back(BoxInstance{
            m * glm::scale(glm::translate(Mat4(1.0f), at + Vec3(0.0f, 0.2f, 0.0f)), Vec3(0.48f, 0.06f, 0.48f)), kIron});
    }
}

// The title's battlefield: a squad of soldiers facing a knot of the dead across the worn lane,
// idling before the fight, the camera drifting slowly round them.
std::shared_ptr<const engine::BackdropScene> titleScene() {
    auto scene = std::make_shared<engine::BackdropScene>();
    scene->scenery = stageScenery("TITLE");
    using Figure = engine::BackdropScene::Figure;
    const Color soldier = rgb(0.2f, 0.5f, 0.9f);
    const char* soldiers[] = {"StickSoldier",        "StickSoldierHandGun", "StickSoldierMachineGun",
                              "StickSoldierRailGun", "StickSoldierBazooka", "StickSoldier"};
    // The count must match the array above. Every second soldier stands 0.9 further back, and the
    // facings fan from -110 to -70 degrees about the middle of the line. The growing phase keeps
    // the squad from idling in step.
    for (int i = 0; i < 6; ++i) {
        const float f = static_cast<float>(i);
        scene->figures.push_back(Figure{soldiers[i],
                                        Vec3(3.0f + 0.9f * static_cast<float>(i % 2), 0.0f, -3.2f + 1.3f * f),
                                        -90.0f + 8.0f * (f - 2.5f), soldier, engine::Motion::Idle, 0.17f * f});
    }
    const struct {
        const char* shape;
        Color color;
    } dead[] = {{"Zombie", rgb(0.4f, 0.6f, 0.3f)},       {"ZombieTank", rgb(0.3f, 0.4f, 0.5f)},
                {"ZombieHoodie", rgb(0.4f, 0.6f, 0.3f)}, {"Zombie", rgb(0.4f, 0.6f, 0.3f)},
                {"ZombieWeapon", rgb(0.5f, 0.5f, 0.3f)}, {"BossSnapper", rgb(0.7f, 0.3f, 0.2f)}};
    // Staggered in threes, so the group reads as a knot instead of a rank, with a wider fan of 60
    // to 120 degrees and a phase step different from the soldiers'.
    for (int i = 0; i < 6; ++i) {
        const float f = static_cast<float>(i);
        scene->figures.push_back(Figure{dead[i].shape,
                                        Vec3(-3.5f - 1.1f * static_cast<float>(i % 3), 0.0f, -3.0f + 1.2f * f),
                                        90.0f + 12.0f * (f - 2.5f), dead[i].color, engine::Motion::Idle, 0.29f * f});
    }
    scene->lookAt = Vec3(0.0f, 1.0f, 0.5f);
    scene->distance = 13.0f;
    scene->heightAbove = 3.2f;
    scene->driftDegreesPerSecond = 1.5f;
    scene->driftRangeDegrees = 25.0f;
    return scene;
}

}  // namespace

// Builds a stage's scenery on the first request and returns the same object from then on, so a
// caller may ask repeatedly at little cost. The entries stay until the program ends, and the map
// has no lock, so calls must not overlap across threads.
std::shared_ptr<const Scenery> stageScenery(const std::string& stageId) {
    static std::map<std::string, std::shared_ptr<const Scenery>> made;
    // A new id gets an empty pointer here. If building throws, the entry stays empty and the next
    // call tries again.
    auto& scenery = made[stageId];
    if (!scenery) scenery = std::make_shared<const Scenery>(dressStage(stageId));
    return scenery;
}

void addStageLooks(engine::Looks& looks) {
    using com::FarrowTK::Constants;
    looks.sides[Constants::LAYER_PLAYERUNITS] = "player";
    looks.sides[Constants::LAYER_ENEMYUNITS] = "enemy";
    // The battle camera follows the fight close enough to read the figures; the victory camera
    // stands back until every winner is in the picture.
    engine::FramingLook battle;
    battle.pitchDegrees = 40.0f;
    battle.nearest = 9.0f;
    battle.farthest = 14.0f;
    // Following the fight works with the narrow 9 to 14 range; the victory camera leaves this
    // unset and may back off as far as 80.
    battle.followFight = true;
    battle.ease = 1.5f;
    looks.framing["Main Camera"] = battle;
    engine::FramingLook victory;
    victory.pitchDegrees = 24.0f;
    victory.nearest = 6.0f;
    victory.farthest = 80.0f;
    victory.margin = 0.1f;
    victory.ease = 3.0f;
    looks.framing["Victory Camera"] = victory;
    engine::MeshLook ground;
    ground.ground = true;
    looks.meshes["Ground"] = ground;
    looks.meshes["Rocks_NorthWest"] = propLook(rockPile);
    looks.meshes["Rocks_NorthEast"] = propLook(rockPile);
    looks.meshes["Rocks_SouthEast"] = propLook(rockPile);
    looks.meshes["Crates_North"] = propLook(crateStack);
    looks.meshes["Barrels_South"] = propLook(barrels);
    looks.meshes["Car_SouthWest"] = propLook([](const Mat4& m, const Color& c, engine::SceneDrawList& out) {
        // wreck writes into a Scenery while the renderer gives a draw list, so the parts go
        // through a temporary. Only boxes and prisms are copied because wreck makes nothing else;
        // a new kind of part there needs a copy here. The seed has no effect, as wreck draws no
        // random numbers, and the car looks the same each time.
        Scenery parts;
        Dresser(parts, 1).wreck(m, c);
        out.boxes.insert(out.boxes.end(), parts.boxes.begin(), parts.boxes.end());
        out.prisms.insert(out.prisms.end(), parts.prisms.begin(), parts.prisms.end());
    });
    looks.backdropScene = [](engine::Engine& engine) -> std::shared_ptr<const engine::BackdropScene> {
        // Built once, on the first call whatever scene is active, and shared after that; other
        // scenes get null.
        static const std::shared_ptr<const engine::BackdropScene> title = titleScene();
        return engine.activeSceneName() == com::FarrowTK::SharedNames::kTitleScene ? title : nullptr;
    };
    looks.scenery = [](engine::Engine& engine) -> std::shared_ptr<const Scenery> {
        if (engine.activeSceneName() != com::FarrowTK::SharedNames::kBattleScene) return nullptr;
        const auto* manager = com::FarrowTK::GameMgr::instanceOrNull();
        if (!manager) return nullptr;
        // Sandbox games use a fixed id in place of currStage, and it has to match the string
        // dressStage tests for. The cache behind stageScenery means repeated calls don't rebuild
        // the stage.
        return stageScenery(manager->gameSandboxMode ? std::string("SANDBOX") : manager->currStage);
    };
}

}  // namespace app
