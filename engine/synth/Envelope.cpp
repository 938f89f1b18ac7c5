/*
 * Steps a level once per sample through attack, decay and release. The constructor turns the
 * shape's seconds into per-sample steps, next() applies them, and only release() leads out of the
 * decay stage, which also serves as the sustain.
 */
#include "engine/synth/Envelope.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kShortestAttack = 0.001f;
constexpr float kShortestRelease = 0.004f;

// A share of the way a sample that covers about 99% of it (ln 100 ≈ 4.6) over `seconds`.
float share(float seconds, float rate) { return 1.0f - std::exp(-4.6f / (std::max(seconds, 1e-4f) * rate)); }

}  // namespace

// The release floor is 5% of a straight fall over the release time. With the exponential share it
// brings a full level to zero in about that time.
Envelope::Envelope(EnvelopeShape shape, float sampleRate)
    : shape_(shape),
      attackStep_(1.0f / (std::max(shape.attack, kShortestAttack) * sampleRate)),
      decayShare_(share(shape.decay, sampleRate)),
      releaseShare_(share(std::max(shape.release, kShortestRelease), sampleRate)),
      releaseFloor_(1.0f / (std::max(shape.release, kShortestRelease) * sampleRate) * 0.05f) {
    shape_.sustain = std::clamp(shape_.sustain, 0.0f, 1.0f);
}

float Envelope::next() {
    switch (stage_) {
        case Stage::Attack:
            level_ += attackStep_;
            if (level_ >= 1.0f) {
                level_ = 1.0f;
                stage_ = releaseAfterAttack_ ? Stage::Release : Stage::Decay;
            }
            break;
        case Stage::Decay: level_ += (shape_.sustain - level_) * decayShare_; break;
        case Stage::Release:
            // The exponential fall never quite ends: a small linear floor under it finishes it.
            level_ -= level_ * releaseShare_ + releaseFloor_;
            if (level_ <= 0.0f) {
                level_ = 0.0f;
                stage_ = Stage::Done;
            }
            break;
        case Stage::Done: break;
    }
    return level_;
}

void Envelope::release() {
    if (stage_ == Stage::Attack) {
        // Only noted here; next() moves to Release once the level reaches 1.
        releaseAfterAttack_ = true;
    } else if (stage_ != Stage::Done) {
        stage_ = Stage::Release;
    }
}

}  // namespace engine
