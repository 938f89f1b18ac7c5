#pragma once
// A small text file of settings, one `key = value` a line ('#' starts a comment), kept apart from
// the saved progress. Writing goes to a temporary file beside it that is then renamed over it, so
// a crash leaves the old file or the new one, never half of one.

#include <filesystem>
#include <map>
#include <string>

namespace engine {

class SettingsFile {
public:
    using Values = std::map<std::string, std::string>;

    enum class Status {
        Read,        // the file was there and every line was a setting
        Missing,     // no file yet
        Damaged,     // a line that is no `key = value`
        Unreadable,  // the file is there but cannot be read (a folder, no permission, ...)
    };

    struct Contents {
        Status status = Status::Missing;
        Values values;
        std::string problem;  // why it is Damaged or Unreadable
    };

    static Contents read(const std::filesystem::path& file);
    // Writes the values (in key order, under a comment line), making the folder when needed.
    // False with the reason in `problem` when the file cannot be written.
    static bool write(const std::filesystem::path& file, const Values& values, const std::string& heading,
                      std::string& problem);
};

}  // namespace engine
