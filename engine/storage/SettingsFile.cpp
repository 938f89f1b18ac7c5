/*
 * Turns `key = value` text into a map of strings and back. read() accepts only a regular file,
 * loads it whole and parses it line by line; the first bad line empties the result, so a caller
 * gets all the settings or none. write() builds the whole text in memory, has writeDurably() put
 * it on disk under a temporary name and then renames that over the target. Failures are returned
 * as a status or false, with a message.
 */
#include "engine/storage/SettingsFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace engine {

namespace {

constexpr const char* kSpace = " \t\r";

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(kSpace);
    // Without this, a blank text would reach substr() with npos as its start, which throws.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// The text goes to disk before the rename makes it the file: a crash in between leaves the old one.
bool writeDurably(const std::filesystem::path& file, const std::string& text, std::string& problem) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        problem = "cannot write " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        // write() may take only part of the text, so each round goes on from `done`; EINTR just
        // repeats the call.
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        // Zero counts as a failure too, or the loop could spin without progress.
        if (wrote <= 0) {
            problem = "cannot write " + file.string() + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    const bool synced = ::fsync(fd) == 0;
    // Kept now because close() may change errno before the message is built.
    const int syncError = errno;
    // close() comes first in the condition so that it runs even when fsync() failed.
    if (::close(fd) != 0 || !synced) {
        problem = "cannot write " + file.string() + ": " + std::strerror(synced ? errno : syncError);
        return false;
    }
    return true;
}

}  // namespace

SettingsFile::Contents SettingsFile::read(const std::filesystem::path& file) {
    Contents contents;
    std::error_code error;
    const auto state = std::filesystem::status(file, error);
    // Tested before `error`, which a missing path may set as well.
    if (state.type() == std::filesystem::file_type::not_found) return contents;
    if (error || state.type() != std::filesystem::file_type::regular) {
        contents.status = Status::Unreadable;
        contents.problem = file.string() + " is not a file" + (error ? ": " + error.message() : "");
        return contents;
    }
    std::ifstream in(file, std::ios::binary);
    const std::string text = in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
    if (!in.is_open() || in.bad()) {
        contents.status = Status::Unreadable;
        contents.problem = "cannot read " + file.string() + ": " + std::strerror(errno);
        return contents;
    }
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // `a = b # c` leaves `a = b`; without a '#', find() gives npos and the whole line stays.
        const std::string setting = trimmed(line.substr(0, line.find('#')));
        if (setting.empty()) continue;
        const std::size_t equals = setting.find('=');
        const std::string key = equals == std::string::npos ? std::string() : trimmed(setting.substr(0, equals));
        // A line without '=' has an empty key and must stop here: below, npos + 1 would wrap to 0.
        if (key.empty() || line.find('\0') != std::string::npos) {
            contents.status = Status::Damaged;
            contents.problem = file.string() + " line " + std::to_string(number) + " is no \"key = value\"";
            contents.values.clear();
            return contents;
        }
        // The first '=' splits, so `a = b = c` gives `a` the value `b = c`. A repeated key keeps
        // its last value.
        contents.values[key] = trimmed(setting.substr(equals + 1));
    }
    contents.status = Status::Read;
    return contents;
}

bool SettingsFile::write(const std::filesystem::path& file, const Values& values, const std::string& heading,
                         std::string& problem) {
    std::error_code error;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), error);
        if (error) {
            problem = "cannot make the folder " + file.parent_path().string() + ": " + error.message();
            return false;
        }
    }
    std::string text = "# " + heading + "\n";
    // Nothing is escaped: a key or value holding '#' or a line break would not read back as it
    // was.
    for (const auto& [key, value] : values) text += key + " = " + value + "\n";
    std::filesystem::path temporary = file;
    temporary += ".new";
    if (!writeDurably(temporary, text, problem)) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    std::filesystem::rename(temporary, file, error);
    if (error) {
        problem = "cannot replace " + file.string() + ": " + error.message();
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace engine
