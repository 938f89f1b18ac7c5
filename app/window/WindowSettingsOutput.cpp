/*
 * Carries the player's settings to an open window: volumes and mute go to its mixer, full screen
 * and size to the window itself. The display part can be switched off when the output is made, and
 * then only the sound follows the settings.
 */
#include "app/window/WindowSettingsOutput.h"

#include "engine/audio/AudioMixer.h"
#include "engine/window/GameWindow.h"
#include "state/SettingsStore.h"

namespace app {

namespace {

using com::FarrowTK::PlayerSettings;

class WindowSettingsOutput : public com::FarrowTK::SettingsOutput {
public:
    WindowSettingsOutput(engine::GameWindow& window, bool display) : window_(window), display_(display) {}

    // The battlefield's ambience goes with the effects.
    void applySound(const PlayerSettings& settings) override {
        engine::AudioMixer* mixer = window_.mixer();
        // A window may have no mixer; the sound settings then have nothing to act on.
        if (!mixer) return;
        mixer->setBusVolume(engine::Bus::Effects, PlayerSettings::gain(settings.effectsVolume));
        mixer->setBusVolume(engine::Bus::Ambience, PlayerSettings::gain(settings.effectsVolume));
        mixer->setBusVolume(engine::Bus::Music, PlayerSettings::gain(settings.musicVolume));
        // Muting is separate from the volumes, which are set even while the sound is off.
        mixer->setMuted(!settings.soundOn);
    }

    void applyDisplay(const PlayerSettings& settings) override {
        if (!display_) return;
        window_.window().setFullscreen(settings.fullScreen);
        window_.window().setWindowedSize(settings.window.width, settings.window.height);
    }

private:
    // Not owned: the window must still exist whenever settings are applied.
    engine::GameWindow& window_;
    bool display_;
};

}  // namespace

std::shared_ptr<com::FarrowTK::SettingsOutput> windowSettingsOutput(engine::GameWindow& window, bool display) {
    return std::make_shared<WindowSettingsOutput>(window, display);
}

}  // namespace app
