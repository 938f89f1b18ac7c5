/*
 * Draws the visible UI elements into an ImGui draw list and answers which button lies under the
 * pointer. paint walks the object trees parents first, draws each object at its unscaled
 * rectangle, then moves and fades the new vertices by the object's warp and opacity. The same walk
 * records where objects ended up; the pointer methods search that record backwards, so what is
 * clicked matches what was drawn on top. Particle effects are gathered on the way and drawn after
 * the trees, and the focus ring comes last.
 */
#include "engine/window/UiPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIFocus.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIView.h"
#include "engine/window/FigurePictures.h"
#include "engine/window/ImGuiLayer.h"
#include "engine/window/RichText.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265f;

ImU32 u32(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }
ImVec2 v2(Vec2 p) { return ImVec2(p.x, p.y); }
// Multiplies the colour channels and leaves alpha alone; the clamp allows factors above 1.
Color shade(const Color& c, float f) {
    return Color(std::clamp(c.r * f, 0.0f, 1.0f), std::clamp(c.g * f, 0.0f, 1.0f), std::clamp(c.b * f, 0.0f, 1.0f),
                 c.a);
}
// At f = 0 the colour is unchanged and at 1 it is white, so a channel of 0.5 with f = 0.2 becomes
// 0.6.
Color towardsWhite(const Color& c, float f) {
    return Color(c.r + (1.0f - c.r) * f, c.g + (1.0f - c.g) * f, c.b + (1.0f - c.b) * f, c.a);
}
Color withAlpha(Color c, float a) {
    c.a = a;
    return c;
}
// Weighs the channels by perceived brightness, then dims and thins the result: opaque pure red
// becomes a grey of 0.24 with alpha 0.75.
Color greyed(const Color& c) {
    const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    return Color(l * 0.8f, l * 0.8f, l * 0.8f, c.a * 0.75f);
}

// The square of the rectangle's shorter side, centred.
UiRect squareIn(const UiRect& r) {
    // A 200 x 60 rectangle gives a 60 x 60 square that starts 70 in from the left.
    const float side = std::min(r.width, r.height);
    return UiRect{r.x + 0.5f * (r.width - side), r.y + 0.5f * (r.height - side), side, side};
}

// Ten points alternate between the outer and inner radius, the first one straight up when rotation
// is 0. A star is not convex, so it is filled as a fan of triangles around its centre rather than
// as one convex polygon.
void star(ImDrawList& d, Vec2 c, float outer, float inner, ImU32 fill, float rotation) {
    ImVec2 points[10];
    for (int i = 0; i < 10; ++i) {
        const float a = rotation - kPi * 0.5f + static_cast<float>(i) * kPi / 5.0f;
        const float r = (i % 2 == 0) ? outer : inner;
        points[i] = ImVec2(c.x + r * std::cos(a), c.y + r * std::sin(a));
    }
    for (int i = 0; i < 10; ++i) d.AddTriangleFilled(v2(c), points[i], points[(i + 1) % 10], fill);
}

// All proportions come from the rectangle's height; the width only places the middle line. A
// reaching figure stretches both arms to the right, the other lets them hang to either side.
void stickFigure(ImDrawList& d, const UiRect& r, ImU32 color, bool reaching, float thickness) {
    const float h = r.height;
    const Vec2 top(r.x + r.width * 0.5f, r.y + h * 0.1f);
    const float head = h * 0.12f;
    const Vec2 neck(top.x, top.y + 2.0f * head);
    const Vec2 hip(top.x, r.y + h * 0.62f);
    d.AddCircleFilled(ImVec2(top.x, top.y + head), head, color, 20);
    d.AddLine(v2(neck), v2(hip), color, thickness);
    const Vec2 shoulder(top.x, neck.y + h * 0.06f);
    if (reaching) {
        d.AddLine(v2(shoulder), ImVec2(shoulder.x + h * 0.3f, shoulder.y + h * 0.02f), color, thickness);
        d.AddLine(v2(shoulder), ImVec2(shoulder.x + h * 0.28f, shoulder.y + h * 0.1f), color, thickness);
    } else {
        d.AddLine(v2(shoulder), ImVec2(shoulder.x - h * 0.2f, shoulder.y + h * 0.22f), color, thickness);
        d.AddLine(v2(shoulder), ImVec2(shoulder.x + h * 0.2f, shoulder.y + h * 0.22f), color, thickness);
    }
    d.AddLine(v2(hip), ImVec2(hip.x - h * 0.16f, r.y + h * 0.95f), color, thickness);
    d.AddLine(v2(hip), ImVec2(hip.x + h * 0.16f, r.y + h * 0.95f), color, thickness);
}

}  // namespace

// Draws a darker slab with the lighter face over it, the slab showing below as the button's
// thickness. Hover and press change the colour of an enabled button, while a disabled one is
// greyed and gets no outline.
void UiPainter::drawButtonFace(ImDrawList& d, const UiRect& rect, const Color& color, bool hover, bool down,
                               bool enabled, float scale) {
    Color face = enabled ? color : greyed(color);
    if (enabled && hover) face = towardsWhite(face, 0.18f);
    if (enabled && down) face = shade(face, 0.8f);
    const float rounding = std::min(rect.height * 0.3f, 14.0f * scale);
    // Pressing thins the visible edge from 4 to 1.5 and lowers the face by 2.5, in reference
    // units. paintCaption moves its text by the same 2.5, so the two numbers must change together.
    const float depth = (down ? 1.5f : 4.0f) * scale;
    const Vec2 lift(0.0f, down ? 2.5f * scale : 0.0f);
    d.AddRectFilled(v2(rect.min() + Vec2(0.0f, depth) + lift), v2(rect.max() + lift), u32(shade(face, 0.6f)), rounding);
    d.AddRectFilled(v2(rect.min() + lift), v2(rect.max() - Vec2(0.0f, depth) + lift), u32(face), rounding);
    // A soft highlight over the upper half.
    const UiRect gloss{rect.x + 3.0f * scale, rect.y + 2.0f * scale + lift.y, rect.width - 6.0f * scale,
                       rect.height * 0.4f};
    d.AddRectFilled(v2(gloss.min()), v2(gloss.max()), u32(withAlpha(Color(1.0f), 0.14f * face.a)), rounding * 0.8f);
    if (hover && enabled) {
        d.AddRect(v2(rect.min() + lift), v2(rect.max() - Vec2(0.0f, depth) + lift), u32(withAlpha(Color(1.0f), 0.7f)),
                  rounding, 0, 2.0f * scale);
    }
}

// Draws the look's shape in the given colour, with darker and lighter tones derived from it. Most
// icons are built around the centre c of the largest centred square, with r as half its side, so
// they keep their proportions in a wide rectangle. Panel, Button, Plain, Frame and StarRow use the
// full rectangle instead.
void UiPainter::drawIcon(ImDrawList& d, const SpriteLook& look, const UiRect& rect, const Color& color, float scale) {
    using Icon = SpriteLook::Icon;
    const UiRect sq = squareIn(rect);
    const Vec2 c = sq.centre();
    const float r = sq.width * 0.5f;
    const ImU32 fill = u32(color);
    const ImU32 dark = u32(shade(color, 0.55f));
    const ImU32 light = u32(towardsWhite(color, 0.45f));
    // Lines scale with the window but stay at least 1.5 thick, so that outlines remain visible in
    // a small window.
    const float line = std::max(1.5f, 2.5f * scale);
    switch (look.icon) {
        case Icon::Panel: {
            // The corner radius is capped at a quarter of the shorter side, which keeps small
            // panels from turning into pills.
            const float rounding = std::min(18.0f * scale, 0.25f * std::min(rect.width, rect.height));
            d.AddRectFilled(v2(rect.min()), v2(rect.max()), fill, rounding);
            d.AddRectFilled(v2(rect.min()), ImVec2(rect.x + rect.width, rect.y + std::min(rect.height, 40.0f * scale)),
                            u32(withAlpha(towardsWhite(color, 0.2f), color.a * 0.5f)), rounding,
                            ImDrawFlags_RoundCornersTop);
            d.AddRect(v2(rect.min()), v2(rect.max()), u32(withAlpha(towardsWhite(color, 0.5f), color.a)), rounding, 0,
                      line);
            break;
        }
        case Icon::Button: drawButtonFace(d, rect, color, false, false, true, scale); break;
        case Icon::Plain: d.AddRectFilled(v2(rect.min()), v2(rect.max()), fill); break;
        case Icon::Frame: d.AddRect(v2(rect.min()), v2(rect.max()), fill, 6.0f * scale, 0, line); break;
        case Icon::Coin:
            d.AddCircleFilled(v2(c), r * 0.95f, dark, 32);
            d.AddCircleFilled(v2(c - Vec2(0.0f, r * 0.06f)), r * 0.88f, fill, 32);
            d.AddCircle(v2(c - Vec2(0.0f, r * 0.06f)), r * 0.62f, dark, 32, line);
            d.AddCircleFilled(v2(c - Vec2(r * 0.3f, r * 0.4f)), r * 0.14f, light, 12);
            break;
        case Icon::Gem: {
            const ImVec2 top(c.x, c.y - r * 0.9f), right(c.x + r * 0.85f, c.y - r * 0.15f), bottom(c.x, c.y + r * 0.9f),
                left(c.x - r * 0.85f, c.y - r * 0.15f);
            d.AddTriangleFilled(top, right, left, light);
            d.AddTriangleFilled(left, right, bottom, fill);
            // This darker triangle covers the right half of the lower facet, which gives the gem
            // its shaded side.
            d.AddTriangleFilled(ImVec2(c.x, c.y - r * 0.15f), right, bottom, dark);
            d.AddQuad(top, right, bottom, left, u32(withAlpha(Color(1.0f), 0.6f * color.a)), line * 0.6f);
            break;
        }
        case Icon::Star:
            // A slightly larger, darker star set a little lower shows around the edge as a rim.
            star(d, c + Vec2(0.0f, r * 0.06f), r * 0.98f, r * 0.42f, dark, 0.0f);
            star(d, c, r * 0.92f, r * 0.4f, fill, 0.0f);
            break;
        case Icon::StarRow: {
            // Neighbouring stars sit 1.05 sizes apart, so the row needs about 3.1 sizes and 3.2
            // leaves a small margin. In a 320 x 120 rectangle the size is 100 and the centres are
            // 105 apart.
            const float size = std::min(rect.height, rect.width / 3.2f);
            for (int i = 0; i < 3; ++i) {
                const Vec2 at(rect.x + rect.width * 0.5f + (static_cast<float>(i) - 1.0f) * size * 1.05f,
                              rect.y + rect.height * 0.5f);
                // Stars light from the left: a count of 2 lights the first two, and 3 or more
                // lights the whole row.
                const bool lit = i < look.count;
                star(d, at + Vec2(0.0f, size * 0.04f), size * 0.5f, size * 0.21f,
                     u32(Color(0.0f, 0.0f, 0.0f, 0.45f * color.a)), 0.0f);
                star(d, at, size * 0.46f, size * 0.2f, lit ? fill : u32(Color(0.25f, 0.25f, 0.3f, 0.8f * color.a)),
                     0.0f);
            }
            break;
        }
        case Icon::StarEmpty:
            star(d, c, r * 0.92f, r * 0.4f, u32(withAlpha(Color(0.1f, 0.1f, 0.12f, 1.0f), 0.6f * color.a)), 0.0f);
            break;
        case Icon::Lock: {
            // The ring comes first so that the body drawn over it hides its lower part and leaves
            // the shackle.
            d.AddCircle(ImVec2(c.x, c.y - r * 0.15f), r * 0.38f, fill, 24, line * 1.6f);
            d.AddRectFilled(ImVec2(c.x - r * 0.6f, c.y - r * 0.1f), ImVec2(c.x + r * 0.6f, c.y + r * 0.75f), fill,
                            r * 0.12f);
            d.AddCircleFilled(ImVec2(c.x, c.y + r * 0.25f), r * 0.12f, dark, 12);
            break;
        }
        case Icon::Pause:
            d.AddRectFilled(ImVec2(c.x - r * 0.5f, c.y - r * 0.6f), ImVec2(c.x - r * 0.12f, c.y + r * 0.6f), fill,
                            r * 0.08f);
            d.AddRectFilled(ImVec2(c.x + r * 0.12f, c.y - r * 0.6f), ImVec2(c.x + r * 0.5f, c.y + r * 0.6f), fill,
                            r * 0.08f);
            break;
        case Icon::Play:
            d.AddTriangleFilled(ImVec2(c.x - r * 0.45f, c.y - r * 0.6f), ImVec2(c.x + r * 0.65f, c.y),
                                ImVec2(c.x - r * 0.45f, c.y + r * 0.6f), fill);
            break;
        case Icon::Video:
            d.AddRectFilled(ImVec2(c.x - r * 0.85f, c.y - r * 0.5f), ImVec2(c.x + r * 0.35f, c.y + r * 0.5f), fill,
                            r * 0.15f);
            d.AddTriangleFilled(ImVec2(c.x + r * 0.35f, c.y), ImVec2(c.x + r * 0.9f, c.y - r * 0.45f),
                                ImVec2(c.x + r * 0.9f, c.y + r * 0.45f), fill);
            d.AddTriangleFilled(ImVec2(c.x - r * 0.45f, c.y - r * 0.28f), ImVec2(c.x + r * 0.05f, c.y),
                                ImVec2(c.x - r * 0.45f, c.y + r * 0.28f), dark);
            break;
        case Icon::Close:
            d.AddLine(ImVec2(c.x - r * 0.5f, c.y - r * 0.5f), ImVec2(c.x + r * 0.5f, c.y + r * 0.5f), fill,
                      line * 2.0f);
            d.AddLine(ImVec2(c.x + r * 0.5f, c.y - r * 0.5f), ImVec2(c.x - r * 0.5f, c.y + r * 0.5f), fill,
                      line * 2.0f);
            break;
        case Icon::Back:
            d.AddTriangleFilled(ImVec2(c.x - r * 0.75f, c.y), ImVec2(c.x - r * 0.05f, c.y - r * 0.6f),
                                ImVec2(c.x - r * 0.05f, c.y + r * 0.6f), fill);
            d.AddRectFilled(ImVec2(c.x - r * 0.1f, c.y - r * 0.22f), ImVec2(c.x + r * 0.75f, c.y + r * 0.22f), fill);
            break;
        case Icon::Home:
            d.AddTriangleFilled(ImVec2(c.x, c.y - r * 0.8f), ImVec2(c.x + r * 0.85f, c.y - r * 0.05f),
                                ImVec2(c.x - r * 0.85f, c.y - r * 0.05f), fill);
            d.AddRectFilled(ImVec2(c.x - r * 0.6f, c.y - r * 0.1f), ImVec2(c.x + r * 0.6f, c.y + r * 0.75f), fill);
            d.AddRectFilled(ImVec2(c.x - r * 0.15f, c.y + r * 0.25f), ImVec2(c.x + r * 0.15f, c.y + r * 0.75f), dark);
            break;
        case Icon::Gear: {
            for (int i = 0; i < 8; ++i) {
                const float a = static_cast<float>(i) * kPi / 4.0f;
                const Vec2 dir(std::cos(a), std::sin(a));
                // The spokes start inside the disc drawn next, so just their outer ends show, as
                // teeth.
                d.AddLine(v2(c + dir * (r * 0.45f)), v2(c + dir * (r * 0.9f)), fill, r * 0.3f);
            }
            d.AddCircleFilled(v2(c), r * 0.62f, fill, 24);
            d.AddCircleFilled(v2(c), r * 0.25f, dark, 16);
            break;
        }
        case Icon::Cart:
            d.AddRectFilled(ImVec2(c.x - r * 0.7f, c.y - r * 0.35f), ImVec2(c.x + r * 0.7f, c.y + r * 0.7f), fill,
                            r * 0.15f);
            // The ring is centred on the body's top edge, so its upper half stands out as a
            // handle.
            d.AddCircle(ImVec2(c.x, c.y - r * 0.35f), r * 0.35f, fill, 20, line * 1.4f);
            break;
        case Icon::Soldier: stickFigure(d, sq, fill, false, std::max(2.0f, sq.height * 0.07f)); break;
        case Icon::Zombie: stickFigure(d, sq, fill, true, std::max(2.0f, sq.height * 0.07f)); break;
        case Icon::Beast: {
            const float t = std::max(2.0f, sq.height * 0.07f);
            const ImVec2 back(c.x - r * 0.55f, c.y), front(c.x + r * 0.45f, c.y - r * 0.05f);
            d.AddLine(back, front, fill, t * 1.6f);
            d.AddCircleFilled(ImVec2(c.x + r * 0.7f, c.y - r * 0.3f), r * 0.2f, fill, 16);
            // Four legs, two near each end of the back, all starting on the body's middle line.
            for (float x : {-0.5f, -0.3f, 0.3f, 0.45f})
                d.AddLine(ImVec2(c.x + r * x, c.y), ImVec2(c.x + r * x, c.y + r * 0.6f), fill, t);
            d.AddLine(back, ImVec2(c.x - r * 0.85f, c.y - r * 0.35f), fill, t);
            break;
        }
        // Nothing is drawn here, as paintImage adds the look's text after the icon.
        case Icon::Text: break;
    }
}

// Wraps the text to the rectangle, shrinks it until it fits or reaches a floor, and centres the
// lines vertically. Alignment is 0 for left, 1 for centre and 2 for right. pixels is the wanted
// size in window points, already scaled by the caller. Text that does not fit at the smallest size
// is still drawn and may run over the rectangle, as no clipping is set here.
void UiPainter::drawText(ImDrawList& d, const UiRect& rect, const std::string& text, float pixels, const Color& color,
                         int alignment, bool rich, bool bold, bool shadow) const {
    if (text.empty() || color.a <= 0.0f || pixels <= 0.5f) return;
    // Splitting does not depend on the size, so it is done once; wrapping is repeated for each
    // size tried.
    const std::vector<TextLine> logical = splitText(text, color, rich);

    struct Piece {
        std::string text;
        Color color;
        bool bold;
        float scale;  // of the line's size
    };
    using VisualLine = std::vector<Piece>;
    // Measures with the same font and size that the drawing loop uses; if the two differed, pieces
    // would overlap or leave gaps.
    auto measure = [&](const Piece& p, float size) {
        ImFont* f = fonts_.font(size * p.scale, p.bold || bold);
        return f->CalcTextSizeA(size * p.scale, FLT_MAX, 0.0f, p.text.c_str()).x;
    };
    // Breaks the logical lines into visual lines at the given size and reports the widest. A
    // logical line without runs still yields a visual line, so it keeps its height.
    auto layOut = [&](float size, std::vector<VisualLine>& lines, float& widest) {
        lines.clear();
        widest = 0.0f;
        for (const TextLine& line : logical) {
            lines.emplace_back();
            float width = 0.0f;
            for (const TextRun& run : line) {
                // A run's own size is in reference units, so it is scaled before it is compared
                // with the line's size. With a window scale of 1.5 and pixels at 30, a run of size
                // 40 gets 40 * 1.5 / 30 = 2. A size of 0 takes the line's size, and the clamp
                // keeps extreme values drawable.
                const float runScale =
                    run.size > 0.0f && pixels > 0.0f ? std::clamp(run.size * scale() / pixels, 0.3f, 3.0f) : 1.0f;
                // Words with the spaces that follow them.
                std::size_t start = 0;
                while (start < run.text.size()) {
                    std::size_t end = run.text.find(' ', start);
                    end = end == std::string::npos ? run.text.size() : end + 1;
                    Piece word{run.text.substr(start, end - start), run.color, run.bold, runScale};
                    const float w = measure(word, size);
                    // The test for width above zero keeps a word that is wider than the rectangle
                    // on the current empty line, instead of opening another empty one. Such a word
                    // makes widest exceed the rectangle, which triggers the shrinking below.
                    if (width > 0.0f && width + w > rect.width + 0.5f) {
                        lines.emplace_back();
                        width = 0.0f;
                    }
                    lines.back().push_back(word);
                    width += w;
                    widest = std::max(widest, width);
                    start = end;
                }
            }
        }
    };
    float size = pixels;
    std::vector<VisualLine> lines;
    float widest = 0.0f;
    // Each pass lays the text out and then shrinks by a tenth if it does not fit. From 20 the
    // sizes run 18, 16.2, 14.6, 13.1, 11.8 and 10.6, where the floor of 55% (11) ends the loop on
    // the seventh pass. The test comes before the shrink, so the lines kept were laid out at the
    // final size.
    for (int attempt = 0; attempt < 8; ++attempt) {
        layOut(size, lines, widest);
        const float height = static_cast<float>(lines.size()) * size * 1.15f;
        if ((height <= rect.height * 1.05f && widest <= rect.width * 1.02f) || size < pixels * 0.55f) break;
        size *= 0.9f;
    }
    const float lineHeight = size * 1.15f;
    // The block of lines is centred in the rectangle; the extra 0.07 of the size nudges it down
    // within the taller line height.
    float y = rect.y + 0.5f * (rect.height - lineHeight * static_cast<float>(lines.size())) + size * 0.07f;
    const float drop = std::max(1.0f, size * 0.06f);
    for (const VisualLine& line : lines) {
        float width = 0.0f;
        for (const Piece& p : line) width += measure(p, size);
        // Trailing spaces do not count for alignment.
        float x = rect.x;
        if (alignment == 1) x = rect.x + 0.5f * (rect.width - width);
        if (alignment == 2) x = rect.x + rect.width - width;
        for (const Piece& p : line) {
            const float pieceSize = size * p.scale;
            ImFont* f = fonts_.font(pieceSize, p.bold || bold);
            // Text is placed by its top edge, so a smaller piece is lowered to bring its baseline
            // near the line's. In a line of size 20, a piece of size 10 moves down by 8.
            const float baselineShift = (size - pieceSize) * 0.8f;
            if (shadow) {
                d.AddText(f, pieceSize, ImVec2(x + drop, y + baselineShift + drop),
                          u32(Color(0.0f, 0.0f, 0.0f, 0.55f * p.color.a)), p.text.c_str());
            }
            d.AddText(f, pieceSize, ImVec2(x, y + baselineShift), u32(p.color), p.text.c_str());
            x += measure(p, size);
        }
        y += lineHeight;
    }
}

// Paints one frame. The order matters: the layout is reset first, the top modal view is known
// before any object is drawn, and effects wait until the trees are done so that no element covers
// them.
void UiPainter::paint(Engine& engine, float windowWidth, float windowHeight, ImDrawList& drawList) {
    layout_.begin(windowWidth, windowHeight);
    // The new record is built apart from drawn_, so buttonAt and drawnRect keep answering from the
    // previous complete frame while this one is painted.
    drawing_.clear();
    effects_.clear();
    // The roots that hold shown elements, in the order their first element was made.
    std::vector<GameObject*> roots;
    for (UIElement* element : engine.system<UISystem>().elements<UIElement>(UISystem::Which::Visible)) {
        Transform* t = &element->gameObject().transform();
        while (t->parent()) t = t->parent();
        GameObject* root = &t->gameObject();
        // The search keeps each root once, in order of first appearance, which decides which tree
        // is painted on top.
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    }
    topModal_ = nullptr;
    for (GameObject* root : roots) findTopModal(*root);
    for (GameObject* root : roots) paintObject(*root, drawList, nullptr, 1.0f);
    for (const Effect& effect : effects_) paintEffect(*effect.system, effect.rect, effect.alpha, drawList);
    // From here on the pointer methods see this frame's rectangles. The focus ring needs the swap
    // first, since drawnRect reads drawn_ and would otherwise place the ring where the button was
    // a frame ago.
    drawn_.swap(drawing_);
    if (const UIFocus* focus = engine.findSystem<UIFocus>()) {
        UiRect rect;
        if (const UIButton* button = focus->focused(); button && drawnRect(button->gameObject(), rect)) {
            drawFocusRing(drawList, rect);
        }
    }
}

// Two strokes follow the same path 6 units outside the button. The dark one is 9 wide and the
// bright one 5, which leaves a dark border of 2 on both sides, so the ring stays visible on light
// and dark backgrounds. The radius grows by the same 6 to run parallel to the button's corners.
void UiPainter::drawFocusRing(ImDrawList& d, const UiRect& rect) const {
    const float s = scale();
    const float out = 6.0f * s;
    const float rounding = std::min(rect.height * 0.3f, 14.0f * s) + out;
    const ImVec2 min(rect.x - out, rect.y - out), max(rect.x + rect.width + out, rect.y + rect.height + out);
    d.AddRect(min, max, u32(Color(0.0f, 0.0f, 0.0f, 0.6f)), rounding, 0, 9.0f * s);
    d.AddRect(min, max, u32(Color(0.55f, 0.95f, 1.0f, 1.0f)), rounding, 0, 5.0f * s);
}

// Walks the tree in the order paintObject does and overwrites the result at each shown modal view,
// so the last one found wins, which is the one that would be painted on top. An inactive or
// destroyed object rules out everything below it.
void UiPainter::findTopModal(const GameObject& object) {
    if (!object.activeSelf() || object.isDestroyed()) return;
    if (const auto* view = object.getComponent<UIView>(); view && view->modal && view->isShown()) topModal_ = view;
    for (const Transform* child : object.transform().children()) findTopModal(child->gameObject());
}

namespace {

// Moves and fades what was drawn since `firstVertex`: the scales of the object and its parents,
// and the opacity of the faded images above it.
void finishDrawing(ImDrawList& d, int firstVertex, const UiLayout::Warp& warp, float alpha) {
    // Skips the pass over the vertices when it would change nothing, the usual case for an element
    // at full size and opacity.
    if (warp.isIdentity() && alpha >= 1.0f) return;
    // Works on finished vertices, so shapes, text and pictures are treated alike. It relies on
    // everything from firstVertex onwards belonging to the object at hand; calling it twice over
    // the same range would apply the warp and the fade twice.
    for (int i = firstVertex; i < d.VtxBuffer.Size; ++i) {
        ImDrawVert& v = d.VtxBuffer[i];
        const Vec2 p = warp.apply(Vec2(v.pos.x, v.pos.y));
        v.pos = ImVec2(p.x, p.y);
        if (alpha < 1.0f) {
            // Scales the packed alpha byte and leaves the colour bits alone. Adding 0.5 rounds to
            // nearest: 255 at half opacity gives 127.5 and is stored as 128.
            const auto a = static_cast<float>((v.col >> IM_COL32_A_SHIFT) & 0xFF) * std::max(alpha, 0.0f);
            v.col = (v.col & ~IM_COL32_A_MASK) | (static_cast<ImU32>(a + 0.5f) << IM_COL32_A_SHIFT);
        }
    }
}

}  // namespace

// Draws one object and then its children, so children lie over their parent. enclosing is the
// nearest shown button above the object, and alpha is the opacity inherited from the images above
// it.
void UiPainter::paintObject(GameObject& object, ImDrawList& drawList, UIButton* enclosing, float alpha) {
    if (!object.activeSelf() || object.isDestroyed()) return;
    // While a modal view is on top, other modal views are left out with everything under them.
    // Views that are not modal are still painted behind it.
    if (const auto* view = object.getComponent<UIView>(); view && view->modal && topModal_ && view != topModal_) return;
    UIButton* button = object.getComponent<UIButton>();
    // A hidden button counts as absent, so its images react for the button further up, if there is
    // one.
    if (button && !button->isShown()) button = nullptr;
    // The images of a button's children light up with it and pass their clicks to it, because they
    // carry it as owner.
    UIButton* owner = button ? button : enclosing;
    const auto images = object.getComponents<UIImage>();
    const auto labels = object.getComponents<UILabel>();
    const auto effects = object.getComponents<ParticleSystem>();
    // The images' own fades carry to what is drawn on them and under them.
    float ownAlpha = 1.0f;
    for (const UIImage* image : images) {
        if (image->isShown()) ownAlpha *= std::clamp(image->alpha(), 0.0f, 1.0f);
    }
    if (!images.empty() || !labels.empty() || button || !effects.empty()) {
        const UiRect rect = layout_.unscaledRectOf(object);
        const UiLayout::Warp warp = layout_.warpOf(object);
        // An object squashed to almost nothing on either axis draws no geometry but is still
        // recorded and its children are still visited.
        const bool flat = warp.isFlat();
        bool covered = false;
        int firstVertex = drawList.VtxBuffer.Size;
        for (const UIImage* image : images) {
            if (!image->isShown()) continue;
            if (!flat) paintImage(*image, rect, owner, drawList);
            // Marks the object as solid for the pointer. An object with just labels stays
            // uncovered, so buttonAt looks through it to whatever lies behind.
            covered = true;
        }
        // The images take the inherited opacity, while labels and caption also take the fade of
        // the images they sit on. With an inherited 0.5 and an image alpha of 0.5, the label ends
        // at 0.25. Moving firstVertex on afterwards keeps the images out of the second pass.
        finishDrawing(drawList, firstVertex, warp, alpha);
        firstVertex = drawList.VtxBuffer.Size;
        if (!flat) {
            for (const UILabel* label : labels) {
                if (label->isShown()) paintLabel(*label, rect, drawList);
            }
        }
        if (button) {
            if (images.empty() && !flat) {  // a bare button still shows as one
                drawButtonFace(drawList, rect, Color(0.95f, 0.75f, 0.2f, 1.0f), hovered() == button,
                               pressed_.get() == button && hovered() == button, button->interactable, scale());
            }
            if (!flat) paintCaption(*button, rect, drawList);
            covered = true;
        }
        finishDrawing(drawList, firstVertex, warp, alpha * ownAlpha);
        // Effects and pointer tests use the rectangle after all scales, where the element is
        // actually seen, unlike the drawing above.
        const UiRect drawnRect = layout_.rectOf(object);
        for (const ParticleSystem* effect : effects) {
            if (effect->enabled() && effect->isPlaying())
                effects_.push_back(Effect{effect, drawnRect, alpha * ownAlpha});
        }
        // Records are appended in painting order, which buttonAt depends on to find the topmost
        // one.
        drawing_.push_back(Drawn{&object, Ref<UIButton>(owner), drawnRect, covered});
    }
    for (Transform* child : object.transform().children())
        paintObject(child->gameObject(), drawList, owner, alpha * ownAlpha);
}

void UiPainter::paintEffect(const ParticleSystem& effect, const UiRect& at, float alpha, ImDrawList& d) const {
    // A burst of stars flying out of the element's centre and fading as they go.
    const float life = std::clamp(effect.elapsed() / std::max(effect.duration, 0.01f), 0.0f, 1.0f);
    // The burst reaches three quarters of the longer side, but at least 40 units, so that small
    // elements still get a visible one.
    const float reach = std::max(std::max(at.width, at.height) * 0.75f, 40.0f * scale());
    const Vec2 centre = at.centre();
    // Eases out: the stars leave fast and slow down. Halfway through, spread is already 0.75,
    // while the opacity below is also still 0.75 and falls off towards the end.
    const float spread = 1.0f - (1.0f - life) * (1.0f - life);
    Color color = effect.startColor;
    color.a *= alpha * (1.0f - life * life);
    if (color.a <= 0.0f) return;
    constexpr int kStars = 14;
    for (int i = 0; i < kStars; ++i) {
        // The angles divide the full turn evenly and then shift by 0, 0.4 or 0.8 radians in
        // rotation, which breaks up the regular ring. Everything depends on i alone, so each star
        // keeps its course from frame to frame without stored state.
        const float turn = static_cast<float>(i) / kStars * 2.0f * kPi + 0.4f * static_cast<float>(i % 3);
        // The last factor gives the stars five different reaches between 0.7 and 1.0, in the
        // repeating order 0, 2, 4, 1, 3 of the remainder.
        const float distance =
            reach * (0.15f + 0.85f * spread) * (0.7f + 0.3f * static_cast<float>((i * 7) % 5) / 4.0f);
        const Vec2 p = centre + Vec2(std::cos(turn), std::sin(turn)) * distance;
        const float size = reach * 0.16f * (1.0f - 0.6f * life);
        star(d, p, size, size * 0.45f, u32(color), turn);
    }
    d.AddCircleFilled(v2(centre), reach * 0.35f * (1.0f - life),
                      u32(withAlpha(towardsWhite(color, 0.6f), color.a * 0.6f)), 24);
}

// Picks how an image is drawn: an empty sprite gives a plain or button face, a sprite without a
// look gives a labelled card, and the rest follow the look. button is the owner found by
// paintObject and may be null.
void UiPainter::paintImage(const UIImage& image, const UiRect& fullRect, UIButton* button, ImDrawList& d) {
    UiRect rect = fullRect;
    // A partly filled image is shortened from the right, as for a progress bar: at 0.25, a width
    // of 200 becomes 50. An empty one stops at the next test.
    if (image.fillAmount() < 1.0f) rect.width *= image.fillAmount();
    if (rect.width <= 0.0f || rect.height <= 0.0f) return;
    const SpriteLook* look = image.sprite.empty() ? nullptr : looks_.sprite(image.sprite);
    Color color = image.drawnColor();
    // The look's colour tints the image's by multiplication. A look with alpha 0 leaves the
    // image's colour as it is.
    if (look && look->color.a > 0.0f)
        color =
            Color(look->color.r * color.r, look->color.g * color.g, look->color.b * color.b, look->color.a * color.a);
    if (color.a <= 0.0f) return;
    const bool isButton = button != nullptr;
    const bool hover = isButton && hovered() == button && !(look && look->inert);
    // Requires hover as well, so a held button springs back when the pointer slides off it, in
    // line with pointerUp, which then does not click.
    const bool down = isButton && pressed_.get() == button && hover;
    const bool enabled = !isButton || button->interactable;
    if (image.preserveAspect) rect = squareIn(rect);

    if (image.sprite.empty()) {
        // Just the image found on the button's own object becomes the raised face; other images
        // without a sprite that the button owns stay flat rectangles.
        if (isButton && button->gameObject().getComponent<UIImage>() == &image) {
            drawButtonFace(d, rect, color, hover, down, enabled, scale());
        } else {
            d.AddRectFilled(v2(rect.min()), v2(rect.max()), u32(color));
        }
        return;
    }
    if (!look) {
        // No look for this sprite: a card of its colour with its name.
        if (isButton) {
            drawButtonFace(d, rect, color, hover, down, enabled, scale());
        } else {
            d.AddRectFilled(v2(rect.min()), v2(rect.max()), u32(color), 8.0f * scale());
            drawText(d, rect, image.sprite, std::min(rect.height * 0.3f, 18.0f * scale()),
                     Color(0.0f, 0.0f, 0.0f, 0.7f * color.a), 1, false, false, false);
        }
        return;
    }
    // A texture of 0 stands for no picture, and the drawing then falls back to the look's icon.
    const GLuint picture = pictures_ && !look->picture.empty() ? pictures_->texture(look->picture) : 0;
    if (picture) {
        const UiRect square = squareIn(rect);
        const Color tint = enabled ? Color(1.0f, 1.0f, 1.0f, color.a) : greyed(Color(1.0f, 1.0f, 1.0f, color.a));
        // The texture coordinates are flipped vertically, because OpenGL places v = 0 at the
        // bottom of a texture while the window's y runs down. The tint is white, so the picture
        // keeps its own colours and takes just the image's alpha.
        d.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(picture)), v2(square.min()),
                   v2(square.max()), ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f), u32(tint));
    } else if (look->icon == SpriteLook::Icon::Button || (isButton && look->icon == SpriteLook::Icon::Panel)) {
        drawButtonFace(d, rect, color, hover, down, enabled, scale());
    } else if (look->onButton) {
        // The face is darkened and the icon lightened so that one colour serves for both. The
        // icon's box covers the middle 40% of the width and ends at 58% of the height, which
        // leaves the lower part free.
        drawButtonFace(d, rect, shade(color, 0.75f), hover, down, enabled, scale());
        const UiRect inner{rect.x + rect.width * 0.3f, rect.y + rect.height * 0.18f, rect.width * 0.4f,
                           rect.height * 0.4f};
        drawIcon(d, *look, inner, towardsWhite(color, 0.35f), scale());
    } else {
        Color c = enabled ? color : greyed(color);
        if (hover && enabled) c = towardsWhite(c, 0.2f);
        drawIcon(d, *look, rect, c, scale());
    }
    // The look's text goes over whichever form was drawn above, picture or icon, and is the sole
    // content of a Text look.
    if (!look->text.empty()) {
        drawText(d, rect, look->text, std::min(rect.height * 0.45f, 26.0f * scale()), Color(1.0f, 1.0f, 1.0f, color.a),
                 1, false, true, true);
    }
}

void UiPainter::paintLabel(const UILabel& label, const UiRect& rect, ImDrawList& d) {
    const int alignment =
        label.alignment == TextAlignment::Left ? 0 : (label.alignment == TextAlignment::Right ? 2 : 1);
    // Font sizes are in reference units and are scaled here. Labels of 40 and above are drawn
    // bold.
    drawText(d, rect, label.text, label.fontSize * scale(), label.color, alignment, label.richText,
             label.fontSize >= 40.0f, true);
}

namespace {

// A label under the button that shows text stands in for the button's caption.
bool hasShownLabel(const GameObject& object) {
    // Searches the whole subtree below the object, not the object itself. Inactive children are
    // skipped together with everything under them.
    for (const Transform* child : object.transform().children()) {
        const GameObject& o = child->gameObject();
        if (!o.activeSelf()) continue;
        for (const UILabel* label : o.getComponents<UILabel>()) {
            if (label->isShown() && !label->text.empty()) return true;
        }
        if (hasShownLabel(o)) return true;
    }
    return false;
}

}  // namespace

// Draws the button's own caption, unless a label below the button already shows text; without that
// test both would be drawn over each other.
void UiPainter::paintCaption(const UIButton& button, const UiRect& rect, ImDrawList& d) {
    if (button.caption.empty() || hasShownLabel(button.gameObject())) return;
    const bool down = pressed_.get() == &button && hovered() == &button;
    UiRect at = rect;
    // The text sinks with the pressed face. The height loses the 4 units of the resting button's
    // edge, so the caption is centred on the face rather than on the whole button.
    at.y += down ? 2.5f * scale() : 0.0f;
    at.height -= 4.0f * scale();
    Color color = looks_.captionColor;
    if (!button.interactable) color = greyed(color);
    // Leaves 6 units free on both sides; drawText shrinks or wraps a long caption within what
    // remains.
    drawText(d, UiRect{at.x + 6.0f * scale(), at.y, at.width - 12.0f * scale(), at.height}, button.caption,
             std::min(rect.height * 0.45f, 28.0f * scale()), color, 1, true, true, true);
}

UIButton* UiPainter::buttonAt(Vec2 at) const {
    // Going backwards meets the topmost element first. The first covering one under the point ends
    // the search even if it has no button, so a panel blocks the buttons behind it.
    for (auto it = drawn_.rbegin(); it != drawn_.rend(); ++it) {
        if (!it->covers || !it->rect.contains(at)) continue;
        UIButton* button = it->button.get();
        // A button that cannot be clicked gives null and still blocks what is beneath it.
        return button && button->canClick() ? button : nullptr;
    }
    return nullptr;
}

bool UiPainter::drawnRect(const GameObject& object, UiRect& rect) const {
    // Gives the rectangle from the last completed frame. An object that was not recorded gives
    // false and leaves rect untouched.
    for (const Drawn& drawn : drawn_) {
        if (drawn.object == &object) {
            rect = drawn.rect;
            return true;
        }
    }
    return false;
}

void UiPainter::pointerMove(Vec2 at) {
    // The first position reported is not a movement, as there is nothing to compare it with; the
    // flag is raised once a later one differs.
    if (pointerKnown_ && at != pointer_) pointerMoved_ = true;
    pointerKnown_ = true;
    pointer_ = at;
}

void UiPainter::pointerDown(Vec2 at) {
    pointer_ = at;
    pointerKnown_ = true;
    // A press counts as pointer use even if the position has not changed.
    pointerMoved_ = true;
    // Remembers the button under the press, or none, for pointerUp to compare with.
    pressed_ = Ref<UIButton>(buttonAt(at));
}

bool UiPainter::pointerUp(Vec2 at) {
    pointer_ = at;
    UIButton* pressed = pressed_.get();
    // The press is cleared before the click runs, so whatever the click sets off no longer finds
    // the button held.
    pressed_.reset();
    // A click needs press and release on the same button: pressing one and letting go over another
    // does nothing, which lets the player back out.
    if (!pressed || buttonAt(at) != pressed) return false;
    return pressed->click();
}

}  // namespace engine
