#pragma once
// An attack-decay-sustain-release envelope that never jumps: the attack is at least a millisecond,
// every segment starts from where the level is, and the release falls to silence in its time, so
// notes start and stop without clicks. Decay and release are exponential in feel (a fixed share
// of the way each sample), closing linearly on the last stretch to reach exactly zero.

namespace engine {

struct EnvelopeShape {
    float attack = 0.005f;  // seconds from silence to full
    float decay = 0.1f;     // seconds to fall most of the way to the sustain level
    float sustain = 0.7f;   // level held while the note is held, 0 to 1
    float release = 0.1f;   // seconds from the note's end to silence
};

class Envelope {
public:
    Envelope(EnvelopeShape shape, float sampleRate);

    float next();
    // The note ends: the level falls to silence over the release time (once the attack has
    // peaked, so that a struck note held for no time still sounds).
    void release();
    bool finished() const { return stage_ == Stage::Done; }
    float level() const { return level_; }

private:
    enum class Stage { Attack, Decay, Release, Done };
    EnvelopeShape shape_;
    float attackStep_, decayShare_, releaseShare_, releaseFloor_;
    float level_ = 0.0f;
    Stage stage_ = Stage::Attack;
    bool releaseAfterAttack_ = false;
};

}  // namespace engine
