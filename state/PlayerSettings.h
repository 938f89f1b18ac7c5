#pragma once
// The player's choices of the settings panel, kept from run to run apart from the saved progress:
// the volumes of the sound effects (the battlefield's ambience with them) and of the music, sound
// on or off, full screen or a window, and the window's size. In the settings file they read:
//
//     effects_volume = 100       (0 to 100, in steps of the panel's 10)
//     music_volume = 100         (0 to 100)
//     sound = on                 (on | off)
//     display = window           (window | fullscreen)
//     window = 1280x720          (WIDTHxHEIGHT)

#include <array>
#include <optional>
#include <string>

#include "engine/storage/SettingsFile.h"

namespace com::FarrowTK {

struct WindowSize {
    int width = 1280;
    int height = 720;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

struct PlayerSettings {
    static constexpr int kVolumeStep = 10;
    static constexpr int kMaxVolume = 100;
    // The sizes the panel steps through (a window may be given any other size).
    static constexpr std::array<WindowSize, 5> kWindowSizes = {
        {{1024, 576}, {1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}}};

    int effectsVolume = kMaxVolume;  // percent
    int musicVolume = kMaxVolume;
    bool soundOn = true;
    bool fullScreen = false;
    WindowSize window;

    friend bool operator==(const PlayerSettings&, const PlayerSettings&) = default;

    // A volume as the mixer takes it, 0 to 1.
    static float gain(int volume) { return static_cast<float>(volume) / kMaxVolume; }
    // The next of kWindowSizes larger (steps > 0) or smaller than the window, or the window itself
    // at the end of the list.
    WindowSize steppedWindow(int steps) const;

    engine::SettingsFile::Values toValues() const;
    // The settings of a file's values: a key not there keeps its default, a key this game does
    // not know is passed over; null with the reason in `problem` for a value that is no setting.
    static std::optional<PlayerSettings> fromValues(const engine::SettingsFile::Values& values, std::string& problem);
};

// "1280x720" and back; null for text that is no size in the window's range.
std::string windowSizeText(WindowSize size);
std::optional<WindowSize> parseWindowSize(const std::string& text);

}  // namespace com::FarrowTK
