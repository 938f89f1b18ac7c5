/*
 * Converts the player's sound and display settings to and from the text values of a settings file,
 * and steps the window through a list of sizes. Writing and reading share the same key names and
 * words, so what toValues produces is what fromValues understands. Reading is strict and stops at
 * the first bad value with a message, while a missing key keeps its default.
 */
#include "state/PlayerSettings.h"

#include <charconv>

namespace com::FarrowTK {

namespace {

constexpr const char* kEffectsVolume = "effects_volume";
constexpr const char* kMusicVolume = "music_volume";
constexpr const char* kSound = "sound";
constexpr const char* kDisplay = "display";
constexpr const char* kWindow = "window";

// The whole text must be the number: " 50", "+50" and "50%" are refused, while "050" gives 50.
// Both limits are included.
std::optional<int> wholeNumber(const std::string& text, int min, int max) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

// One of two words, as true or false; null for any other text.
std::optional<bool> choice(const std::string& text, const char* yes, const char* no) {
    if (text == yes) return true;
    if (text == no) return false;
    return std::nullopt;
}

}  // namespace

std::string windowSizeText(WindowSize size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// Splits at the first 'x', so "1280x720" gives 1280 and 720, while "1280x720x2" fails because
// "720x2" is no whole number.
std::optional<WindowSize> parseWindowSize(const std::string& text) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    const auto width = wholeNumber(text.substr(0, x), 320, 7680);
    const auto height = wholeNumber(text.substr(x + 1), 240, 4320);
    if (!width || !height) return std::nullopt;
    return WindowSize{*width, *height};
}

// Sizes are compared by area, so stepping also works from a window size that is not in the list:
// 1000x700 covers 700000 pixels and a listed 1280x720, with 921600, counts as larger. Only the
// sign of steps matters. The first match is the nearest size only if kWindowSizes runs from small
// to large; with no match the window stays as it is.
WindowSize PlayerSettings::steppedWindow(int steps) const {
    const long area = static_cast<long>(window.width) * window.height;
    if (steps > 0) {
        for (const WindowSize& size : kWindowSizes) {
            if (static_cast<long>(size.width) * size.height > area) return size;
        }
    } else if (steps < 0) {
        for (auto it = kWindowSizes.rbegin(); it != kWindowSizes.rend(); ++it) {
            if (static_cast<long>(it->width) * it->height < area) return *it;
        }
    }
    return window;
}

// No ranges are checked here; a volume or window size outside the limits is written as it stands
// and refused when read back.
engine::SettingsFile::Values PlayerSettings::toValues() const {
    return {{kEffectsVolume, std::to_string(effectsVolume)},
            {kMusicVolume, std::to_string(musicVolume)},
            {kSound, soundOn ? "on" : "off"},
            {kDisplay, fullScreen ? "fullscreen" : "window"},
            {kWindow, windowSizeText(window)}};
}

// Keys not known here are ignored, and problem is written only on failure.
std::optional<PlayerSettings> PlayerSettings::fromValues(const engine::SettingsFile::Values& values,
                                                         std::string& problem) {
    PlayerSettings settings;
    // Call this only for a key that is present, since at() throws otherwise. For sound set to
    // "yes" the message reads "sound = yes is not on or off".
    auto bad = [&](const char* key, const std::string& expected) {
        problem = std::string(key) + " = " + values.at(key) + " is not " + expected;
        return std::nullopt;
    };
    if (values.count(kEffectsVolume)) {
        const auto volume = wholeNumber(values.at(kEffectsVolume), 0, kMaxVolume);
        if (!volume) return bad(kEffectsVolume, "a volume from 0 to 100");
        settings.effectsVolume = *volume;
    }
    if (values.count(kMusicVolume)) {
        const auto volume = wholeNumber(values.at(kMusicVolume), 0, kMaxVolume);
        if (!volume) return bad(kMusicVolume, "a volume from 0 to 100");
        settings.musicVolume = *volume;
    }
    if (values.count(kSound)) {
        const auto on = choice(values.at(kSound), "on", "off");
        if (!on) return bad(kSound, "on or off");
        settings.soundOn = *on;
    }
    if (values.count(kDisplay)) {
        const auto fullScreen = choice(values.at(kDisplay), "fullscreen", "window");
        if (!fullScreen) return bad(kDisplay, "window or fullscreen");
        settings.fullScreen = *fullScreen;
    }
    if (values.count(kWindow)) {
        const auto size = parseWindowSize(values.at(kWindow));
        if (!size) return bad(kWindow, "a window size such as 1280x720");
        settings.window = *size;
    }
    return settings;
}

}  // namespace com::FarrowTK
