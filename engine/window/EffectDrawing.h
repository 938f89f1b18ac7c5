#pragma once
// How a particle effect looks at a moment of its play: the glows, cards and capsules of each
// ParticleStyle, drawn into a frame. A play draws the same way in every frame of its life (its
// randomness comes from its seed), so an effect needs no state of its own between frames.

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/render/Color.h"
#include "engine/window/Looks.h"
#include "engine/window/SceneDrawList.h"

namespace engine {

struct EffectPlay {
    ParticleStyle style = ParticleStyle::Sparks;
    Vec3 at{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float size = 1.0f;
    Color color{1.0f};
    float age = 0.0f;       // seconds since it began
    float duration = 1.0f;  // seconds it plays
    std::uint64_t seed = 0;
};

// Visual-only randomness: the seed of a play from what tells it apart (an effect and its play
// count, a cue and its number). Nothing of the game depends on it.
std::uint64_t effectSeed(std::uint64_t identity);

// Draws the play (every style but Chunk, which belongs to its gauge) on the ground at groundY.
// Returns how far the play shakes the picture now, in metres (0 for none).
float drawEffect(const EffectPlay& play, const Looks& looks, float groundY, SceneDrawList& out);

}  // namespace engine
