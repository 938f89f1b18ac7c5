#pragma once
// A particle effect as data: start size and colour of its particles, its material, and whether it
// is playing. play() restarts it and counts the plays; it plays for `duration` seconds of the game
// clock (the unscaled clock when `useUnscaledTime`), or until stop() when it loops. The window
// renderer draws the particles from these values.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Color.h"
#include "engine/render/Material.h"

namespace engine {

class ParticleSystem : public Component {
public:
    ParticleSystem() = default;
    explicit ParticleSystem(float durationSeconds) : duration(durationSeconds) {}

    Vec3 startSize{1.0f};
    Color startColor = kWhite;
    float duration = 1.0f;
    bool loop = false;
    bool useUnscaledTime = false;
    MaterialSlot materialSlot;

    // The horizontal axis (x) of the start size.
    float startSizeX() const { return startSize.x; }
    void setStartSizeX(float size) { startSize.x = size; }

    Material& material() { return materialSlot.instance(); }

    void play();
    void stop();
    bool isPlaying() const;
    // Seconds since the last play(), on the effect's clock; 0 before the first play.
    float elapsed() const;
    int playCount() const { return playCount_; }

private:
    double clock() const;

    int playCount_ = 0;
    bool started_ = false;
    bool stopped_ = true;
    double startedAt_ = 0.0;
};

}  // namespace engine
