#pragma once
// What the window hears beyond the engine's own plays, decided by the game above the engine: the
// music and ambience for what is on screen, sounds of its own (reloads, falls, steps), and which
// voice of the bank answers a play (a shot heard as the gun that fired it). It speaks to a
// SoundOutput: the mixer and the bank of voices (SDL's, or an offline one in tests).

#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Math.h"

namespace engine {

class Engine;

using SoundBank = std::map<std::string, std::shared_ptr<const AudioClip>>;

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual AudioMixer& mixer() = 0;
    virtual const SoundBank& bank() const = 0;
    // A voice of the bank by name, heard from a position (the listener's own with `positioned`
    // false) on a bus; false when the bank has no such voice.
    virtual bool playVoice(const std::string& name, float volume, const Vec3& position, bool positioned = true,
                           Bus bus = Bus::Effects) = 0;

protected:
    SoundOutput() = default;
    SoundOutput(const SoundOutput&) = default;
    SoundOutput& operator=(const SoundOutput&) = default;
};

class SoundDirector {
public:
    virtual ~SoundDirector() = default;
    // Once a frame, after the engine's step, with the real seconds the frame took.
    virtual void update(Engine& engine, SoundOutput& output, float realSeconds) = 0;
    // The bank's name of the voice for a play of the engine's clip at a position; the clip's own
    // name unless the director knows better.
    virtual std::string voiceFor(SoundOutput& output, const std::string& clipName, const Vec3& position) = 0;

protected:
    SoundDirector() = default;
    SoundDirector(const SoundDirector&) = default;
    SoundDirector& operator=(const SoundDirector&) = default;
};

}  // namespace engine
