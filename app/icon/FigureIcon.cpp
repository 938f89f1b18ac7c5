/*
 * Draws a square icon on the CPU: a posed stick figure, shaded and outlined, over a rounded tile.
 * The pose becomes capsule segments, which are turned by the yaw, measured, and scaled into
 * picture pixels as a list of Seen capsules. Each pixel is then sampled on a small grid; at each
 * sample the figure, where it covers the point, replaces the tile. The samples are averaged by
 * alpha into RGBA bytes.
 */
#include "app/icon/FigureIcon.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace app {

namespace {

using engine::Color;
using engine::FigureSegment;
using engine::Vec2;
using engine::Vec3;

// A capsule as seen: its segment on the picture (pixels), its depth at both ends (towards the
// viewer is larger) and radius, in pixels.
struct Seen {
    Vec2 a, b;
    // Depths are scaled to pixels like the radius, so look() can add a capsule's bulge to them
    // directly.
    float depthA, depthB, radius;
    Color color;
    // A glowing capsule is drawn in its flat colour, with neither light nor highlight.
    bool glow;
};

// Points from the figure towards the light: up, to the viewer's left and to the front, in axes
// where y grows upwards. It must stay of unit length, since look() takes its dot product with the
// normal as a cosine.
const Vec3 kLight = glm::normalize(Vec3(-0.45f, 0.65f, 0.62f));
const Color kOutline(0.04f, 0.05f, 0.09f, 1.0f);
const Color kTileTop(0.13f, 0.17f, 0.34f, 1.0f);
const Color kTileBottom(0.30f, 0.13f, 0.30f, 1.0f);

Color mix(const Color& a, const Color& b, float t) {
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

// The rounded tile behind the figure: its colour at a point, alpha 0 outside its corners.
Color tile(float x, float y, float size) {
    const float radius = size * 0.2f, inset = size * 0.03f;
    // The nearest point of the inner square that holds the corner centres; the distance to it less
    // the radius is negative inside the tile. With size 100 the centres lie at 23 and 77: the
    // point (5, 5) is 25.5 from (23, 23), so 5.5 outside, while (4, 50) is 19 from (23, 50), so 1
    // inside and on the rim.
    const float cx = std::clamp(x, inset + radius, size - inset - radius);
    const float cy = std::clamp(y, inset + radius, size - inset - radius);
    const float outside = std::hypot(x - cx, y - cy) - radius;
    if (outside > 0.0f) return Color(0.0f, 0.0f, 0.0f, 0.0f);
    Color c = mix(kTileTop, kTileBottom, std::clamp(y / size, 0.0f, 1.0f));
    // A light rim just inside the edge.
    if (outside > -size * 0.02f) c = mix(c, Color(1.0f, 1.0f, 1.0f, 1.0f), 0.18f);
    return c;
}

// What the subsample at p sees: the nearest capsule's shaded colour, the outline just outside the
// figure, or nothing (alpha 0).
Color look(const std::vector<Seen>& seen, Vec2 p, float outline) {
    float nearest = -std::numeric_limits<float>::max();
    float closestEdge = std::numeric_limits<float>::max();
    Color colour(0.0f, 0.0f, 0.0f, 0.0f);
    for (const Seen& s : seen) {
        const Vec2 ab = s.b - s.a;
        const float length2 = glm::dot(ab, ab);
        // The nearest point of the segment as a fraction from a to b. A segment seen end-on has no
        // length on the picture, so it is taken as a disc around a instead of dividing by zero.
        const float t = length2 > 0.0f ? std::clamp(glm::dot(p - s.a, ab) / length2, 0.0f, 1.0f) : 0.0f;
        const Vec2 off = p - (s.a + ab * t);
        const float d = glm::length(off);
        // Taken before the skip below, so that a miss still tells how near the figure's edge is
        // for the outline.
        closestEdge = std::min(closestEdge, d - s.radius);
        if (d >= s.radius) continue;
        // How far the round surface stands out towards the viewer here: the full radius on the
        // axis, falling to 0 at the edge. With it, crossing capsules hide each other by their
        // surfaces, not just their axes.
        const float bulge = std::sqrt(s.radius * s.radius - d * d);
        const float depth = s.depthA + (s.depthB - s.depthA) * t + bulge;
        if (depth <= nearest) continue;
        nearest = depth;
        if (s.glow) {
            colour = s.color;
        } else {
            // Already of unit length, since d and bulge are the legs of a right triangle whose
            // hypotenuse is the radius. Picture y grows downwards, hence the minus sign.
            const Vec3 normal(off.x / s.radius, -off.y / s.radius, bulge / s.radius);
            const float lit = 0.42f + 0.68f * std::max(0.0f, glm::dot(normal, kLight));
            // The highlight peaks where the normal lies halfway between the light and the viewer
            // (0, 0, 1); the high power keeps it small. It adds the same amount to each channel,
            // so it whitens the colour, and the sums are capped at 1.
            const float shine =
                std::pow(std::max(0.0f, glm::dot(normal, glm::normalize(kLight + Vec3(0, 0, 1)))), 24.0f);
            colour =
                Color(std::min(1.0f, s.color.r * lit + 0.35f * shine), std::min(1.0f, s.color.g * lit + 0.35f * shine),
                      std::min(1.0f, s.color.b * lit + 0.35f * shine), 1.0f);
        }
    }
    if (colour.a > 0.0f) return colour;
    return closestEdge <= outline ? kOutline : Color(0.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace

engine::Picture drawFigureIcon(const engine::FigureShape& shape, const engine::FigurePicture& pose, int size) {
    engine::MotionState state;
    state.motion = pose.motion;
    state.phase = pose.phase;
    std::vector<FigureSegment> segments;
    engine::poseFigure(shape, state, Color(0.2f, 0.4f, 0.9f, 1.0f), segments);

    // Turned as the screens show the kind, seen from in front; fitted to the middle of the tile.
    const float yaw = glm::radians(pose.yawDegrees);
    const float c = std::cos(yaw), s = std::sin(yaw);
    auto turn = [&](const Vec3& p) { return Vec3(c * p.x + s * p.z, p.y, -s * p.x + c * p.z); };
    Vec2 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
    for (const FigureSegment& g : segments) {
        for (const Vec3& p : {turn(g.a), turn(g.b)}) {
            // The radius is counted in, so the box holds the whole capsules and not only their
            // axes.
            low = glm::min(low, Vec2(p.x, p.y) - Vec2(g.radius));
            high = glm::max(high, Vec2(p.x, p.y) + Vec2(g.radius));
        }
    }
    const float side = static_cast<float>(size);
    // One scale for both directions keeps the proportions: the longer side of the box fills 78% of
    // the picture. At size 100 a figure 2 units tall and 1 wide gets 39 pixels per unit.
    const float scale = 0.78f * side / std::max(high.x - low.x, high.y - low.y);
    const Vec2 middle = 0.5f * (low + high);
    auto place = [&](const Vec3& p) {
        // The middle of the box lands on the middle of the picture; y is flipped because rows run
        // downwards.
        return Vec2(0.5f * side + (p.x - middle.x) * scale, 0.5f * side - (p.y - middle.y) * scale);
    };
    std::vector<Seen> seen;
    for (const FigureSegment& g : segments) {
        const Vec3 a = turn(g.a), b = turn(g.b);
        seen.push_back(Seen{place(a), place(b), a.z * scale, b.z * scale, g.radius * scale, g.color, g.glow});
    }

    // Small icons keep a bolder outline so the figure still reads at 16 pixels.
    const float outline = std::max(0.9f, side * 0.022f);
    // Samples per pixel side: 25 samples a pixel up to size 64, 9 up to 256 and 4 above, as the
    // work grows with the square of the size.
    const int samples = size <= 64 ? 5 : (size <= 256 ? 3 : 2);
    engine::Picture picture;
    picture.width = size;
    picture.height = size;
    picture.rgba.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const Vec2 p(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / static_cast<float>(samples),
                                 static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / static_cast<float>(samples));
                    Color under = tile(p.x, p.y, side);
                    const Color over = look(seen, p, outline);
                    if (over.a > 0.0f) under = over;
                    // Sums are weighted by alpha, so transparent samples do not darken the colour
                    // at the tile's corners. With 10 of 25 samples opaque, dividing by a gives the
                    // plain colour of those 10, and the alpha byte is 0.4 * 255 = 102.
                    r += under.r * under.a;
                    g += under.g * under.a;
                    b += under.b * under.a;
                    a += under.a;
                }
            }
            std::uint8_t* out = &picture.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                                               static_cast<std::size_t>(x)) *
                                              4];
            const float n = static_cast<float>(samples * samples);
            auto byte = [](float v) {
                return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
            };
            // Colour straight (not premultiplied), as PNG keeps it.
            out[0] = byte(a > 0.0f ? r / a : 0.0f);
            out[1] = byte(a > 0.0f ? g / a : 0.0f);
            out[2] = byte(a > 0.0f ? b / a : 0.0f);
            out[3] = byte(a / n);
        }
    }
    return picture;
}

}  // namespace app
