/*
 * Plays sounds through an SDL audio device that pulls its samples from a mixer. Opening the device
 * connects SDL's callback to the backend's mixer, and playback starts once the output rate is set.
 * Each play request resolves a name in the sound bank, works out pan and gain from the listener,
 * and starts a voice that later callbacks mix into the stream.
 */
#include "engine/window/SdlAudioBackend.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

std::shared_ptr<SdlAudioBackend> SdlAudioBackend::open(SoundBank bank, std::string& problem) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem = std::string("no audio (") + SDL_GetError() + ")";
        return nullptr;
    }
    std::shared_ptr<SdlAudioBackend> backend(new SdlAudioBackend(std::move(bank)));
    SDL_AudioSpec want{};
    want.freq = 44100;
    // No format changes are allowed when the device opens, so SDL converts for the hardware and
    // the callback can rely on stereo floats.
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioBackend::callback;
    want.userdata = backend.get();
    SDL_AudioSpec got{};
    // The device starts paused, so the mixer's rate is set before the first callback.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device == 0) {
        problem = std::string("no audio device (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    backend->device_ = device;
    backend->mixer_.setOutputRate(got.freq);
    const char* driver = SDL_GetCurrentAudioDriver();
    backend->deviceName_ = driver ? driver : "audio";
    SDL_PauseAudioDevice(device, 0);
    return backend;
}

SdlAudioBackend::SdlAudioBackend(SoundBank bank) : mixer_(44100), bank_(std::move(bank)) {}

SdlAudioBackend::~SdlAudioBackend() {
    // Closing the device first ends the callbacks, which use mixer_ through a raw pointer to this
    // object.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::callback(void* self, unsigned char* stream, int bytes) {
    auto* backend = static_cast<SdlAudioBackend*>(self);
    // A frame is two floats, so 8192 bytes make 1024 frames.
    const auto frames = static_cast<std::size_t>(bytes) / (2 * sizeof(float));
    backend->mixer_.mix(reinterpret_cast<float*>(stream), frames);
}

void SdlAudioBackend::setListener(const Vec3& position, const Vec3& right) {
    listener_ = position;
    listenerRight_ = right;
    listenerSet_ = true;
}

void SdlAudioBackend::play(const AudioClip& clip, float volume, Vec3 position) {
    const std::string name = director_ ? director_->voiceFor(*this, clip.name, position) : clip.name;
    if (playVoice(name, volume, position)) return;
    // Without a bank voice, the clip's own samples play centred, with no distance falloff.
    mixer_.start(clip.samples, clip.sampleRate, volume, 0.0f);
}

bool SdlAudioBackend::playVoice(const std::string& name, float volume, const Vec3& position, bool positioned, Bus bus) {
    auto it = bank_.find(name);
    if (it == bank_.end() || !it->second) return false;
    const AudioClip* heard = it->second.get();
    float pan = 0.0f;
    float gain = volume;
    if (positioned && listenerSet_) {
        const Vec3 offset = position - listener_;
        const float across = glm::dot(offset, listenerRight_);
        pan = std::clamp(across / 18.0f, -0.8f, 0.8f);
        // Full gain holds up to 25 units away; at 125 it is 1 / (1 + 100 * 0.03), a quarter.
        gain *= 1.0f / (1.0f + std::max(0.0f, glm::length(offset) - 25.0f) * 0.03f);
    }
    mixer_.start(heard->samples, heard->sampleRate, gain, pan, bus);
    return true;
}

}  // namespace engine
