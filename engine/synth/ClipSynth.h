#pragma once
// Sound clips made from notes on patches: each layer is one note of one patch, starting at its
// time in seconds; the clip lasts until the last release has faded. Same layers, same samples.
// With a `peak`, the clip is scaled so that its loudest sample is that; without, a clip whose
// layers add up beyond 0.9 is scaled down to it (never clipped).

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/synth/Patch.h"

namespace engine {

struct Layer {
    Patch patch;
    Note note;  // start and length in seconds
};

std::shared_ptr<const AudioClip> renderClip(const std::string& name, const std::vector<Layer>& layers,
                                            int sampleRate = 44100, float peak = 0.0f);

}  // namespace engine
