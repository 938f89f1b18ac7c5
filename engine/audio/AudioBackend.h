#pragma once
// Where sounds are heard: the Audio system hands every play to its backend, if it has one.
// Headless runs have none.

#include "engine/core/Math.h"

namespace engine {

struct AudioClip;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void play(const AudioClip& clip, float volume, Vec3 position) = 0;

protected:
    AudioBackend() = default;
    AudioBackend(const AudioBackend&) = default;
    AudioBackend& operator=(const AudioBackend&) = default;
};

}  // namespace engine
