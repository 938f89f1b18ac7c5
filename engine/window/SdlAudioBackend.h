#pragma once
// Sound through SDL2 audio: the engine's plays are mixed into a stereo stream. Clips are heard
// with the window's sound bank version of their name when it has one (the bank is synthesised
// once at start-up), else with their own samples. open() gives nothing when there is no audio
// device, and the game then runs silently.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SoundDirector.h"

namespace engine {

class SdlAudioBackend : public AudioBackend, public SoundOutput {
public:
    // Null, with the reason in `problem`, when no audio device opens.
    static std::shared_ptr<SdlAudioBackend> open(SoundBank bank, std::string& problem);
    ~SdlAudioBackend() override;

    void play(const AudioClip& clip, float volume, Vec3 position) override;
    bool playVoice(const std::string& name, float volume, const Vec3& position, bool positioned = true,
                   Bus bus = Bus::Effects) override;
    const SoundBank& bank() const override { return bank_; }
    void setDirector(std::shared_ptr<SoundDirector> director) { director_ = std::move(director); }
    SoundDirector* director() const { return director_.get(); }
    // Where the listener is: sounds to its right are heard on the right.
    void setListener(const Vec3& position, const Vec3& right);
    std::size_t playing() const { return mixer_.playing(); }
    // Bus volumes, mute, ducking and the ambience and music streams.
    AudioMixer& mixer() override { return mixer_; }
    const std::string& deviceName() const { return deviceName_; }

private:
    explicit SdlAudioBackend(SoundBank bank);
    static void callback(void* self, unsigned char* stream, int bytes);

    std::uint32_t device_ = 0;
    AudioMixer mixer_;
    SoundBank bank_;
    std::shared_ptr<SoundDirector> director_;
    std::string deviceName_;
    Vec3 listener_{0.0f};
    Vec3 listenerRight_{1.0f, 0.0f, 0.0f};
    bool listenerSet_ = false;
};

}  // namespace engine
