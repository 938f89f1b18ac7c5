#pragma once
// Articulated stick figures. A figure has a shape (two-legged or four-legged, its size and build,
// what it holds) and is posed by a motion at a point of the motion's clip; the pose is a list of
// capsule segments in the figure's own space: x to its right, y up, z forward, feet on y = 0.
//
// Motions key their big moments to the clip's events: a strike lands at the clip's first event,
// a shot recoils at each shot event, so that what the game does on an event is seen at that
// moment.

#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Color.h"

namespace engine {

enum class Motion { Stand, Idle, Walk, Run, Strike, Shoot, Reload, GetHit, Death, BlownAway, Scream, Leap, Dance };

struct MotionState {
    static constexpr int kMaxBeats = 6;

    Motion motion = Motion::Stand;
    float phase = 0.0f;        // normalised time in the clip, 0 to 1
    float clipSeconds = 1.0f;  // the clip's length
    int variant = 0;           // which of a family of clips (second idle, second death, ...)
    // Moments of the clip's events before its end, normalised: strikes, shots.
    std::array<float, kMaxBeats> beats{};
    int beatCount = 0;

    void addBeat(float at) {
        if (beatCount < kMaxBeats) beats[static_cast<std::size_t>(beatCount++)] = at;
    }
};

enum class BodyPlan { Biped, Quadruped };
enum class Held { Nothing, Blade, Pistol, Rifle, HeavyGun, RailGun, Launcher, Club, Lantern };
enum class Headwear { None, Helmet, Hood, Cap };

// Colours with alpha 0 fall back: body to the renderer's material colour, skin and head to the
// body lightened, accent to the body darkened.
struct FigureShape {
    BodyPlan plan = BodyPlan::Biped;
    float height = 1.8f;     // top of the head (two legs) or of the back (four legs)
    float limb = 0.055f;     // limb radius
    float torso = 0.07f;     // spine radius
    float head = 0.15f;      // head radius
    float armLength = 1.0f;  // times the usual reach
    float hunch = 0.0f;      // 0 upright to 1 bent forward
    float bulk = 0.0f;       // 0 lean to 1 broad-shouldered and big-bellied
    bool reaching = false;   // arms held out in front while moving (the walking dead)
    bool ragged = false;     // torn strips hanging from the clothes
    bool jaws = false;       // a lower jaw that gapes when it strikes or cries out
    bool claws = false;      // hooked claws at the hands
    bool ears = false;       // four legs: pointed ears
    bool mane = false;       // four legs: a shaggy ruff over the shoulders
    bool pack = false;       // a pack on the back
    int spikes = 0;          // bony spikes along the back
    Headwear headwear = Headwear::None;
    Held held = Held::Nothing;
    Color body{0.0f};
    Color skin{0.0f};  // forearms, shins (and the head unless headColor is set)
    Color headColor{0.0f};
    Color accent{0.0f};  // helmet, hood, cap, spikes, pack
    Color heldColor{0.15f, 0.15f, 0.17f, 1.0f};
    Color eyes{0.0f};  // alpha 0: no glowing eyes
};

// One capsule: the segment a-b swept by a sphere of the radius. A segment with a == b is a ball.
struct FigureSegment {
    Vec3 a{0.0f};
    Vec3 b{0.0f};
    float radius = 0.05f;
    Color color{1.0f};
    bool glow = false;  // drawn unlit (lamps, muzzles)
};

// Appends the posed figure's segments, in figure space. bodyColor is used where the shape has no
// body colour of its own. The first three segments are the spine, the neck and the head; a held
// gun's barrel is the last, ending at the muzzle.
void poseFigure(const FigureShape& shape, const MotionState& state, const Color& bodyColor,
                std::vector<FigureSegment>& out);

}  // namespace engine
