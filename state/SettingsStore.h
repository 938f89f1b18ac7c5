#pragma once
// Where the player's settings live during a run: read from the settings file at start, written
// back at once on every change, and handed to whatever carries them out (the window and its
// sound, through SettingsOutput; a headless run has none). A damaged or unreadable file is
// reported and replaced by the defaults (a damaged one is kept beside it as FILE.damaged); a file
// that cannot be written is reported once and the run goes on with the settings in memory. The
// saved progress is never touched.

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

#include "state/PlayerSettings.h"

namespace engine {
class Engine;
}

namespace com::FarrowTK {

// Carries settings out: sound volumes on the sound output, full screen and size on the window.
class SettingsOutput {
public:
    virtual ~SettingsOutput() = default;
    virtual void applySound(const PlayerSettings& settings) = 0;
    virtual void applyDisplay(const PlayerSettings& settings) = 0;

protected:
    SettingsOutput() = default;
    SettingsOutput(const SettingsOutput&) = default;
    SettingsOutput& operator=(const SettingsOutput&) = default;
};

class SettingsStore {
public:
    // The defaults, kept nowhere until open().
    explicit SettingsStore(engine::Engine&) {}
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Reads the file; what is wrong with it goes to `report`, as later write failures do.
    void open(const std::filesystem::path& file, std::ostream& report);
    const PlayerSettings& current() const { return current_; }
    const std::filesystem::path& file() const { return file_; }
    // Keeps the new settings (written at once when there is a file) and carries out what changed.
    void change(const PlayerSettings& next);

    // Applies the sound settings at once; the display is the window's to set up as it opens.
    void setOutput(std::shared_ptr<SettingsOutput> output);

private:
    void write();

    PlayerSettings current_;
    std::filesystem::path file_;
    std::ostream* report_ = nullptr;
    bool reportedWriteFailure_ = false;
    std::shared_ptr<SettingsOutput> output_;
};

// $XDG_CONFIG_HOME/stick-legion/settings.ini, else ~/.config/stick-legion/settings.ini; empty
// when neither is known (no HOME).
std::filesystem::path defaultSettingsFile();

}  // namespace com::FarrowTK
