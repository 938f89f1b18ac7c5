#pragma once
// The game's sounds heard offline, exactly as the window's mixer would mix them (buses, limiter
// and all): for the sounds command's WAV files and for the tests that listen to them.

#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/synth/Sequencer.h"

namespace app {

inline constexpr int kRenderRate = 44100;

// Interleaved stereo: the clip played once on the effects bus, to its end.
std::vector<float> renderClipThroughMixer(const engine::AudioClip& clip, int sampleRate = kRenderRate);
// Interleaved stereo: `seconds` of a stream on a bus (less once a sting has played out).
// `eachSecond`, when given, is called with the seconds rendered so far (to raise an intensity).
std::vector<float> renderStreamThroughMixer(const std::shared_ptr<engine::AudioStream>& stream, engine::Bus bus,
                                            double seconds, int sampleRate = kRenderRate,
                                            const std::function<void(double)>& eachSecond = {});
// The battle's intensity over a rendering: calm for the first third, rising to full by the end.
float battleIntensityAt(double seconds, double total);

}  // namespace app
