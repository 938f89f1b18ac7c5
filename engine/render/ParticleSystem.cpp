/*
 * Derives the play state on demand from a start time and the chosen clock, so nothing has to be
 * updated per frame.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Engine.h"

namespace engine {

double ParticleSystem::clock() const {
    // Avoids asking a destroyed component for its engine; elapsed() then gives 0.
    if (isDestroyed()) return startedAt_;
    const Time& time = engine().time();
    return useUnscaledTime ? time.unscaledTime() : time.time();
}

void ParticleSystem::play() {
    ++playCount_;
    started_ = true;
    stopped_ = false;
    startedAt_ = clock();
}

void ParticleSystem::stop() { stopped_ = true; }

float ParticleSystem::elapsed() const {
    if (!started_) return 0.0f;
    return static_cast<float>(clock() - startedAt_);
}

bool ParticleSystem::isPlaying() const {
    if (!started_ || stopped_) return false;
    return loop || elapsed() < duration;
}

}  // namespace engine
