#pragma once
// A sound made while it is heard, for as long as it is heard: music and ambience. The mixer asks
// it for frames on the audio thread; whatever the main thread changes on it (an intensity, a
// stage) must therefore be safe to change from another thread (atomics).

#include <cstddef>

namespace engine {

class AudioStream {
public:
    virtual ~AudioStream() = default;
    // Writes (replaces) frames of interleaved stereo at the given sample rate.
    virtual void render(float* stereo, std::size_t frames, int sampleRate) = 0;

protected:
    AudioStream() = default;
    AudioStream(const AudioStream&) = default;
    AudioStream& operator=(const AudioStream&) = default;
};

}  // namespace engine
