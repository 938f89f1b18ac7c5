#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// The persistent player-preferences store: case-sensitive text keys, each holding either a 32-bit
// int or a UTF-8 text, kept in one SQLite file with one row per key:
//
//     CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value)
//
// `value` has no column affinity, so SQLite keeps each value's own type and typeof(value) tells an
// int ('integer') from a text ('text'); a row holding anything else reads as absent.
//
// Writes are held in memory until flush(); every read sees them at once. Each flush is one
// durable commit (WAL journal, synchronous=FULL: one fsync per flush, measured at about 0.2 ms
// against 0.5-0.7 ms for the rollback-journal modes). Opening waits for no fsync of its own: a file
// already set up is only locked for writing and unlocked again (nothing is written, so closing
// syncs nothing either), a new one's table and mark are made durable by the next flush or the
// closing checkpoint. Writes never flushed are dropped when the store is destroyed.
//
// open() never throws. A damaged file is kept aside under a new name and an empty store takes its
// place; a file that cannot be written is never moved or changed: its values are shown read-only
// (or, when it cannot even be read, the store lives in memory) and flush() returns false. Either
// way the reason goes to standard error.
//
// Single-threaded. Only used through the unique_ptr open() returns (not copyable, not movable).
class KeyValueStore {
public:
    using Value = std::variant<int, std::string>;

    struct Entry {
        std::string key;
        Value value;
        bool operator==(const Entry&) const = default;
    };

    enum class Mode {
        Persistent,  // reads and writes the file
        ReadOnly,    // the file could only be read: writes stay in memory, flush() fails
        InMemory,    // from openInMemory(), or the file could not be read (then flush() fails)
    };

    static std::unique_ptr<KeyValueStore> open(const std::filesystem::path& file);
    // A store without a file, on purpose: flush() succeeds and nothing is reported.
    static std::unique_ptr<KeyValueStore> openInMemory();

    struct Connection;  // the SQLite connection and its statements; defined in KeyValueStore.cpp

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // A key that is absent, or holds the other kind of value, reads as the default.
    int getInt(std::string_view key, int defaultValue = 0) const;
    std::string getString(std::string_view key, std::string defaultValue = {}) const;
    bool hasKey(std::string_view key) const;

    void setInt(std::string_view key, int value);
    void setString(std::string_view key, std::string_view value);

    // Commits every write since the last successful flush. False (with a message on standard
    // error, repeated ones rate-limited) when the commit failed or the file could not be opened
    // for writing; failed writes stay pending, and visible, for the next flush.
    bool flush();

    // Writes that belong together (a gem spent and the coins it buys): while one of these is
    // alive, flush() keeps the writes pending and returns true; when the outermost one goes, it
    // commits them all in one flush, so a crash leaves all of them or none in the file.
    class FlushTogether {
    public:
        explicit FlushTogether(KeyValueStore& store) : store_(store) { ++store_.flushHolds_; }
        ~FlushTogether() {
            if (--store_.flushHolds_ == 0) store_.flush();
        }
        FlushTogether(const FlushTogether&) = delete;
        FlushTogether& operator=(const FlushTogether&) = delete;

    private:
        KeyValueStore& store_;
    };

    // Reads that belong together (a scene built from the saved progress, whose hundred units read
    // the same few levels): while one of these is alive, each key's row is read from the file once
    // and its later reads give that value (or the store's own writes); a save by another program
    // shows once the outermost one has gone.
    class ReadTogether {
    public:
        explicit ReadTogether(KeyValueStore& store) : store_(store) { ++store_.readHolds_; }
        ~ReadTogether() {
            if (--store_.readHolds_ == 0) store_.read_.clear();
        }
        ReadTogether(const ReadTogether&) = delete;
        ReadTogether& operator=(const ReadTogether&) = delete;

    private:
        KeyValueStore& store_;
    };

    // Every key with its value, sorted by key (byte order), pending writes included.
    std::vector<Entry> entries() const;

    Mode mode() const { return mode_; }
    bool isPersistent() const { return mode_ == Mode::Persistent; }
    // Why the file could not be opened for writing, or why the last flush failed; empty when
    // all is well (and for openInMemory()).
    const std::string& problem() const { return problem_; }
    const std::filesystem::path& file() const { return file_; }

private:
    KeyValueStore(std::filesystem::path file, Mode mode, std::unique_ptr<Connection> connection, std::string problem);

    std::optional<Value> lookup(std::string_view key) const;

    std::filesystem::path file_;
    Mode mode_;
    std::unique_ptr<Connection> connection_;  // null when InMemory
    std::string problem_;
    std::map<std::string, Value, std::less<>> pending_;
    // The file's rows read under a ReadTogether (an absent key too), with the writes flushed since.
    mutable std::map<std::string, std::optional<Value>, std::less<>> read_;
    int readHolds_ = 0;  // live ReadTogether scopes
    int failedFlushes_ = 0;
    int flushHolds_ = 0;  // live FlushTogether scopes
    mutable int failedReads_ = 0;
};

}  // namespace engine
