/*
 * Keeps the settings in memory and makes the file and the output follow them. open() starts from
 * the defaults and takes over the file's settings only if all of them can be read; change()
 * updates memory, then the file, then the parts of the output that differ. Until open() has been
 * given a path, write() does nothing and changes last in memory only.
 */
#include "state/SettingsStore.h"

#include <cstdlib>
#include <ostream>
#include <system_error>

namespace com::FarrowTK {

namespace {

constexpr const char* kHeading = "Stick Legion settings (the saved progress is kept elsewhere)";

}  // namespace

std::filesystem::path defaultSettingsFile() {
    // A relative XDG_CONFIG_HOME is to be ignored.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        return std::filesystem::path(xdg) / "stick-legion" / "settings.ini";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".config" / "stick-legion" / "settings.ini";
    }
    // write() takes an empty path to mean that there is no file to keep.
    return {};
}

void SettingsStore::open(const std::filesystem::path& file, std::ostream& report) {
    file_ = file;
    report_ = &report;
    current_ = PlayerSettings();
    const engine::SettingsFile::Contents contents = engine::SettingsFile::read(file);
    using Status = engine::SettingsFile::Status;
    std::string problem = contents.problem;
    // A missing file is no fault: the defaults set above stand, nothing is reported and no file is
    // written until the first change.
    if (contents.status == Status::Missing) return;
    if (contents.status == Status::Read) {
        if (auto settings = PlayerSettings::fromValues(contents.values, problem)) {
            current_ = *settings;
            return;
        }
        problem = file.string() + ": " + problem;
    }
    report << "stick-legion: the settings file is "
           << (contents.status == Status::Unreadable ? "unreadable" : "damaged") << " (" << problem
           << "); the default settings take its place, the saved progress is untouched\n";
    if (contents.status == Status::Unreadable) return;  // nothing there to replace
    std::filesystem::path kept = file;
    kept += ".damaged";
    std::error_code ignored;
    // The damaged file has to move aside before write() puts the defaults under the same name.
    std::filesystem::rename(file, kept, ignored);
    write();
}

void SettingsStore::change(const PlayerSettings& next) {
    if (next == current_) return;
    const PlayerSettings before = current_;
    // Set before write(), which saves current_ and not its caller's argument; `before` is what the
    // output's changes are judged against.
    current_ = next;
    write();
    if (!output_) return;
    if (before.effectsVolume != next.effectsVolume || before.musicVolume != next.musicVolume ||
        before.soundOn != next.soundOn) {
        output_->applySound(next);
    }
    if (before.fullScreen != next.fullScreen || before.window != next.window) output_->applyDisplay(next);
}

void SettingsStore::setOutput(std::shared_ptr<SettingsOutput> output) {
    output_ = std::move(output);
    if (output_) output_->applySound(current_);
}

void SettingsStore::write() {
    if (file_.empty()) return;
    std::string problem;
    if (engine::SettingsFile::write(file_, current_.toValues(), kHeading, problem)) return;
    // The flag is never cleared, so a later failure stays silent even if a write has succeeded in
    // between.
    if (report_ && !reportedWriteFailure_) {
        *report_ << "stick-legion: the settings cannot be kept (" << problem << "); they last for this run only\n";
    }
    reportedWriteFailure_ = true;
}

}  // namespace com::FarrowTK
