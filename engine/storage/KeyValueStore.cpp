/*
 * Keeps int and text values by key in an SQLite file and falls back step by step when the file
 * cannot be used. Opening tries read-write first, moves a damaged file aside and starts anew, then
 * tries read-only access to a file that existed, and at last keeps values in memory. Set values
 * collect in pending_ until flush() commits them in one transaction; lookups see pending_ first,
 * then the values remembered in read_, then the database. The verdict of the opening checks steers
 * this: damage moves the file, while trouble such as a lock or a missing permission leaves it
 * where it is.
 */
#include "engine/storage/KeyValueStore.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <iostream>
#include <utility>

namespace engine {

namespace fs = std::filesystem;

// Owns the database handle and the statements prepared on it. Copying is deleted because two
// owners would finalize and close the same handles twice. The pointers may still be null after a
// partly failed open; SQLite's finalize and close accept that.
struct KeyValueStore::Connection {
    sqlite3* db = nullptr;
    sqlite3_stmt* selectOne = nullptr;
    sqlite3_stmt* selectAll = nullptr;
    sqlite3_stmt* upsert = nullptr;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        // Statements go before the handle: sqlite3_close_v2 with a live statement would put off
        // the real close, and the file would stay open.
        sqlite3_finalize(selectOne);
        sqlite3_finalize(selectAll);
        sqlite3_finalize(upsert);
        sqlite3_close_v2(db);
    }
};

namespace {

// How long SQLite waits for another connection's lock before it gives up with SQLITE_BUSY, which
// failure() turns into Unavailable.
constexpr int kBusyTimeoutMs = 2000;
// Marks files written by this store ("KVST"); setting it at open is also the write probe.
constexpr int kApplicationId = 1263948628;
// BEGIN IMMEDIATE asks for the write lock at once, so a file that cannot be written shows up at
// open and not at the first flush. The value column has no declared type, so SQLite stores ints as
// integers and texts as texts, which columnValue() relies on to tell them apart.
const std::string kWriteProbe =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value);"
    "PRAGMA application_id = " +
    std::to_string(kApplicationId) +
    ";"
    "COMMIT;";
// A file already marked and holding the table takes the write lock only: rewriting the mark
// would leave a page in the log for the closing checkpoint to sync (three fsyncs, a millisecond
// or more, in a process that may write nothing else).
constexpr const char* kWriteLockProbe = "BEGIN IMMEDIATE; COMMIT;";
constexpr const char* kSelectOne = "SELECT value FROM prefs WHERE key = ?1";
constexpr const char* kSelectAll = "SELECT key, value FROM prefs ORDER BY key";
// Needs a unique constraint on key alone, which checkSchema() makes sure of.
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";

using Connection = std::unique_ptr<KeyValueStore::Connection>;

// Damaged makes open() move the file aside; Unavailable leaves it in place and leads to read-only
// or in-memory use.
enum class Verdict { Ok, Damaged, Unavailable };

struct Outcome {
    Verdict verdict = Verdict::Ok;
    std::string reason;
};

std::string quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

fs::path withSuffix(const fs::path& path, std::string_view suffix) {
    return fs::path(path.string() + std::string(suffix));
}

// Joins the general text for rc with the connection's own message where the two differ. That
// message belongs to the most recent call on db, so call this before running anything else on the
// connection.
std::string describe(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db != nullptr) {
        const char* detail = sqlite3_errmsg(db);
        if (detail != nullptr && text != detail) text += std::string(": ") + detail;
        // "disk I/O error" alone does not tell a full disk from a broken one.
        const int systemError =
            (rc & 0xff) == SQLITE_IOERR || (rc & 0xff) == SQLITE_FULL ? sqlite3_system_errno(db) : 0;
        if (systemError != 0) text += std::string(" (") + std::strerror(systemError) + ")";
    }
    return text;
}

// Only what the file's content proves damaged counts as damage; locks, permissions and I/O
// errors say nothing about the content and must never get the file moved aside.
Outcome failure(sqlite3* db, int rc) {
    // Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267
    // & 0xff gives 11, SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    const bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    return {damaged ? Verdict::Damaged : Verdict::Unavailable, describe(db, rc)};
}

void reportRepeated(int& count, const std::string& message) {
    ++count;
    // count & (count - 1) clears the lowest set bit, so it is zero just for powers of two: 8 & 7
    // is 0 and prints, 6 & 5 is 4 and stays silent.
    if ((count & (count - 1)) != 0) return;  // the 1st, 2nd, 4th, 8th, ... time only
    std::cerr << "KeyValueStore: " << message;
    if (count > 1) std::cerr << " (" << count << " times so far)";
    std::cerr << '\n';
}

int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // An empty view may have a null data pointer, which SQLite would bind as NULL instead of an
    // empty text. SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive this
    // call.
    return sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_TRANSIENT,
                               SQLITE_UTF8);
}

int bindValue(sqlite3_stmt* statement, int index, const KeyValueStore::Value& value) {
    if (const int* number = std::get_if<int>(&value)) return sqlite3_bind_int(statement, index, *number);
    return bindText(statement, index, std::get<std::string>(value));
}

std::string columnText(sqlite3_stmt* statement, int column) {
    // The text is fetched before its size, because fetching may convert the value and change its
    // length. Using the size keeps zero bytes inside the text.
    const unsigned char* text = sqlite3_column_text(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    if (text == nullptr || size <= 0) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

// Anything but an int in 32-bit range or a text (edited by hand, say) reads as absent.
std::optional<KeyValueStore::Value> columnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 number = sqlite3_column_int64(statement, column);
            // A stored 2147483648, one above INT_MAX, is treated as absent rather than wrapped to
            // a negative int.
            if (number < INT_MIN || number > INT_MAX) return std::nullopt;
            return KeyValueStore::Value(static_cast<int>(number));
        }
        case SQLITE_TEXT: return KeyValueStore::Value(columnText(statement, column));
        default: return std::nullopt;
    }
}

// Returns a shared prepared statement to its unused state on each way out of a scope. Without the
// reset, a stepped SELECT could keep its read transaction open and the next bind on the statement
// would fail; clearing the bindings releases the copied text.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;
    ~ResetOnExit() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }

private:
    sqlite3_stmt* statement_;
};

Outcome quickCheck(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr);
    if (rc != SQLITE_OK) return failure(db, rc);
    std::string firstRow;
    int rows = 0;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (rows++ == 0) firstRow = columnText(statement, 0);
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) return failure(db, rc);
    if (rows == 1 && firstRow == "ok") return {};
    return {Verdict::Damaged, "integrity check failed: " + firstRow};
}

// A failed query gives 0, which differs from kApplicationId, so setUp() then runs the full write
// probe.
int applicationId(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &statement, nullptr) != SQLITE_OK) return 0;
    const int id = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : 0;
    sqlite3_finalize(statement);
    return id;
}

// An empty database is fine (the table gets created); otherwise it must hold our table.
Outcome checkSchema(sqlite3* db, bool& hasTable) {
    sqlite3_stmt* statement = nullptr;
    // One row answers both questions: how many tables there are besides SQLite's own, and whether
    // one is prefs. The escape makes the underscore literal; unescaped, LIKE would let it match
    // any character.
    int rc = sqlite3_prepare_v2(db,
                                "SELECT count(*), count(*) FILTER (WHERE name = 'prefs') FROM sqlite_schema "
                                "WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                                -1, &statement, nullptr);
    if (rc != SQLITE_OK) return failure(db, rc);
    rc = sqlite3_step(statement);
    const int tables = rc == SQLITE_ROW ? sqlite3_column_int(statement, 0) : 0;
    hasTable = rc == SQLITE_ROW && sqlite3_column_int(statement, 1) == 1;
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW) return failure(db, rc);
    // hasTable stays false here: a writable open creates the table, a read-only one reports that
    // there are no values.
    if (tables == 0) return {};
    // A sound SQLite file that holds other tables but no prefs gets the same verdict, so open()
    // moves it aside rather than adding a table to it.
    if (!hasTable) return {Verdict::Damaged, "a database without a prefs table"};

    rc = sqlite3_prepare_v2(db, "SELECT name, type, pk FROM pragma_table_info('prefs')", -1, &statement, nullptr);
    if (rc != SQLITE_OK) return failure(db, rc);
    bool keyOk = false;
    bool valueOk = false;
    int primaryKeyColumns = 0;
    // pk is the column's position in the primary key, counted from 1, or 0 outside it. A key over
    // two columns gives pk 1 and 2, so primaryKeyColumns becomes 2 and the table is refused: key
    // alone would not be unique. Further columns outside the primary key are ignored.
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const std::string name = columnText(statement, 0);
        const std::string type = columnText(statement, 1);
        const int pk = sqlite3_column_int(statement, 2);
        if (pk != 0) ++primaryKeyColumns;
        if (name == "key") keyOk = pk == 1 && sqlite3_stricmp(type.c_str(), "TEXT") == 0;
        if (name == "value") valueOk = pk == 0 && type.empty();
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) return failure(db, rc);
    if (!keyOk || !valueOk || primaryKeyColumns != 1) {
        return {Verdict::Damaged, "the prefs table lacks the columns key (text primary key) and value"};
    }
    return {};
}

// Each statement is written straight into the connection, so when a later one fails the
// connection's destructor still finalizes those already prepared.
Outcome prepareStatements(KeyValueStore::Connection& connection) {
    for (auto [sql, target] : {std::pair{kSelectOne, &connection.selectOne},
                               std::pair{kSelectAll, &connection.selectAll}, std::pair{kUpsert, &connection.upsert}}) {
        const int rc = sqlite3_prepare_v3(connection.db, sql, -1, SQLITE_PREPARE_PERSISTENT, target, nullptr);
        if (rc == SQLITE_ERROR) return {Verdict::Damaged, describe(connection.db, rc)};  // schema mismatch
        if (rc != SQLITE_OK) return failure(connection.db, rc);
    }
    return {};
}

// Makes a freshly opened connection ready. The timeout is set before the first query that may meet
// a lock, and the content checks run before the probe writes, so a file found damaged has not been
// altered by the probe.
Outcome setUp(KeyValueStore::Connection& connection, bool writable) {
    sqlite3* db = connection.db;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // SQLite may open a write-protected file read-only and still return SQLITE_OK, so the result
    // of the open does not tell.
    if (writable && sqlite3_db_readonly(db, "main") == 1) {
        return {Verdict::Unavailable, "the file is read-only"};
    }
    Outcome outcome = quickCheck(db);
    bool hasTable = false;
    if (outcome.verdict == Verdict::Ok) outcome = checkSchema(db, hasTable);
    if (outcome.verdict != Verdict::Ok) return outcome;
    if (writable) {
        // WAL needs one fsync per commit where the rollback journal needs two or three. The probe
        // writes only what every open writes again (a lost probe loses nothing), so it goes to the
        // log unsynced: the log's frames reach the file only in a checkpoint, which syncs the log
        // first, and the next commit's sync makes them durable together with it.
        const bool marked = hasTable && applicationId(db) == kApplicationId;
        // The order matters. SQLite does not change the journal mode or the synchronous level
        // inside a transaction, so these stand outside the probe's BEGIN and COMMIT. The last step
        // restores full syncing, on which the durability of flush() rests; if a step fails before
        // it, openReadWrite() drops the connection.
        for (const char* sql : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = OFF",
                                marked ? kWriteLockProbe : kWriteProbe.c_str(), "PRAGMA synchronous = FULL"}) {
            const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) {
                // The reason is read before the ROLLBACK, which would replace the connection's
                // error message. Autocommit is 0 while a transaction is still open.
                Outcome failed = failure(db, rc);
                if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                return failed;
            }
        }
    } else if (!hasTable) {
        return {Verdict::Unavailable, "the file holds no stored values"};
    }
    return prepareStatements(connection);
}

// The result of one try at opening; connection is null unless the verdict is Ok.
struct Attempt {
    Outcome outcome;
    Connection connection;
};

Attempt openReadWrite(const fs::path& file) {
    Attempt attempt{{}, std::make_unique<KeyValueStore::Connection>()};
    KeyValueStore::Connection& connection = *attempt.connection;
    // SQLite usually hands out a handle even when the open fails. It is stored in the connection
    // at once, so describe() can ask it for details and the destructor closes it.
    const int rc = sqlite3_open_v2(file.c_str(), &connection.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    attempt.outcome =
        rc == SQLITE_OK ? setUp(connection, true) : Outcome{Verdict::Unavailable, describe(connection.db, rc)};
    if (attempt.outcome.verdict == Verdict::Damaged) {
        // Keep any write-ahead log as found, to go aside with the file.
        sqlite3_db_config(connection.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    // Closes the file before open() goes on to rename it or to try it read-only.
    if (attempt.outcome.verdict != Verdict::Ok) attempt.connection.reset();
    return attempt;
}

// Writes a path as an SQLite file URI. A bare '?' or '#' would end the path and a '%' would start
// an escape, so bytes outside the plain set are written in hex: '?' is 0x3F, 0x3F >> 4 is 3 and
// 0x3F & 0xf is 15, giving "%3F". The unsigned type keeps bytes above 127 from becoming negative
// indexes.
std::string uriPath(const fs::path& file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : file.string()) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            std::strchr("-._~/", c) != nullptr) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xf];
        }
    }
    return uri;
}

// Without a -shm file no other connection is using the database, and a plain read-only open
// would have to create one (left behind, read-only, if the file is); so read it as immutable then.
// A -wal with content has to be read through the normal path, which replays it.
Attempt openReadOnlyAs(const fs::path& file, bool immutable) {
    // With immutable=1 SQLite takes no locks and ignores a -wal, so the caller must have ruled out
    // a log with content.
    const std::string uri = uriPath(file) + (immutable ? "?immutable=1" : "?mode=ro");
    Attempt attempt{{}, std::make_unique<KeyValueStore::Connection>()};
    KeyValueStore::Connection& connection = *attempt.connection;
    const int rc = sqlite3_open_v2(uri.c_str(), &connection.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    attempt.outcome =
        rc == SQLITE_OK ? setUp(connection, false) : Outcome{Verdict::Unavailable, describe(connection.db, rc)};
    if (attempt.outcome.verdict != Verdict::Ok) attempt.connection.reset();
    return attempt;
}

// The normal path needs a usable -shm index; when that cannot be had (a full disk cannot grow one)
// and the -wal holds nothing, the file alone is the whole save and is read as immutable.
Attempt openReadOnly(const fs::path& file) {
    std::error_code error;
    const bool noSharedMemory = !fs::exists(withSuffix(file, "-shm"), error);
    const auto walSize = fs::file_size(withSuffix(file, "-wal"), error);
    // A missing -wal makes file_size set error, which counts as empty. A log with content, say
    // 4096 bytes, is never skipped: both uses of immutable below require emptyLog.
    const bool emptyLog = error || walSize == 0;
    Attempt attempt = openReadOnlyAs(file, noSharedMemory && emptyLog);
    if (attempt.outcome.verdict == Verdict::Unavailable && !noSharedMemory && emptyLog) {
        attempt = openReadOnlyAs(file, true);
    }
    return attempt;
}

// Makes a new or changed name in the folder survive a power cut; syncing a file does not cover its
// folder entry. This is best effort, and failures are ignored. A bare file name has an empty
// parent path, hence ".".
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A plain rename would silently replace an existing target. EINVAL and ENOSYS mean that the flag
// or the call is not supported here; other errors are final. symlink_status does not follow links,
// so a dangling link counts as taken too.
bool renameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    std::error_code error;  // a file system without the flag: check, then rename
    if (fs::exists(fs::symlink_status(to, error))) return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// Local time to the second, 15 characters. Two calls within one second give the same text, which
// keepAside() resolves by adding a number.
std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// The logs can hold data, so they move with the file. SQLite finds them by adding the suffix to
// the database's name, so they must keep it under the new name.
constexpr std::string_view kLogs[] = {"-wal", "-journal"};
constexpr std::string_view kCompanions[] = {"-wal", "-journal", "-shm"};

// Moves the file and its logs to a name not taken before; the -shm index (rebuilt state) and
// empty logs (left by the check that found the damage) are removed. On failure everything is
// put back as it was.
std::optional<fs::path> keepAside(const fs::path& file, std::string& reason) {
    const std::string base = file.string() + ".damaged-" + timestamp();
    fs::path kept;
    // The first try is the bare name, then "-2", "-3" and so on up to "-999". A name also counts
    // as taken if just a companion of it exists, since SQLite would pair that leftover with the
    // kept file.
    for (int n = 1; n < 1000 && kept.empty(); ++n) {
        const fs::path candidate = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        std::error_code error;
        bool taken = fs::exists(fs::symlink_status(candidate, error));
        for (const std::string_view suffix : kCompanions) {
            taken = taken || fs::exists(fs::symlink_status(withSuffix(candidate, suffix), error));
        }
        if (!taken) kept = candidate;
    }
    if (kept.empty()) {
        reason = "no free name to keep it under";
        return std::nullopt;
    }

    std::vector<std::string_view> movedLogs;
    auto undo = [&] {
        for (const std::string_view suffix : movedLogs)
            renameNoReplace(withSuffix(kept, suffix), withSuffix(file, suffix));
    };
    // The logs move before the file itself. If the process stops halfway, the damaged file still
    // has its own name and the next open meets it there, instead of a new database being created
    // beside an old log.
    for (const std::string_view suffix : kLogs) {
        std::error_code error;
        const fs::path log = withSuffix(file, suffix);
        if (!fs::exists(fs::symlink_status(log, error))) continue;
        // An empty log that cannot be removed is moved like one with content.
        if (fs::is_regular_file(log, error) && fs::file_size(log, error) == 0 && !error && fs::remove(log, error)) {
            continue;
        }
        if (!renameNoReplace(log, withSuffix(kept, suffix))) {
            // errno is read before undo(), whose own renames may overwrite it.
            reason = std::strerror(errno);
            undo();
            return std::nullopt;
        }
        movedLogs.push_back(suffix);
    }
    if (!renameNoReplace(file, kept)) {
        reason = std::strerror(errno);
        undo();
        return std::nullopt;
    }
    std::error_code ignored;
    // The index goes only once the file has moved, so the failure paths above leave it in place.
    fs::remove(withSuffix(file, "-shm"), ignored);
    syncFolder(file.parent_path());
    return kept;
}

}  // namespace

// A problem text means that changes cannot be saved although the caller asked for a file; flush()
// uses it to tell this from a store that is in memory by choice.
KeyValueStore::KeyValueStore(fs::path file, Mode mode, std::unique_ptr<Connection> connection, std::string problem)
    : file_(std::move(file)), mode_(mode), connection_(std::move(connection)), problem_(std::move(problem)) {}

// Defined here because deleting the connection needs its complete type. Nothing is flushed: values
// set since the last successful flush() are dropped.
KeyValueStore::~KeyValueStore() = default;

// The returned paths each give a store, not null; callers learn of a fallback from the store
// itself. Exceptions thrown while opening also end in an in-memory store.
std::unique_ptr<KeyValueStore> KeyValueStore::open(const fs::path& requested) {
    fs::path file = requested;
    // Captures file by reference, so messages show the absolute path once it is known.
    auto inMemory = [&file](const std::string& reason) {
        const std::string problem = "cannot open " + quoted(file) + ": " + reason;
        std::cerr << "KeyValueStore: " << problem << "; keeping values in memory only, changes will not be saved\n";
        return std::unique_ptr<KeyValueStore>(new KeyValueStore(file, Mode::InMemory, nullptr, problem));
    };
    try {
        std::error_code error;
        file = fs::absolute(requested, error);  // never read as an SQLite URI, and full paths in messages
        if (error) return inMemory(error.message());
        const fs::path folder = file.parent_path();
        fs::create_directories(folder, error);
        if (error) return inMemory("cannot create its folder: " + error.message());
        // Asked before openReadWrite(), which creates a missing file. It decides whether the
        // folder needs a sync and whether a read-only try makes sense.
        bool existed = fs::exists(file, error);

        Attempt attempt = openReadWrite(file);
        if (attempt.outcome.verdict == Verdict::Damaged) {
            std::string why;
            const std::optional<fs::path> kept = keepAside(file, why);
            if (!kept) {
                return inMemory("the file is damaged (" + attempt.outcome.reason +
                                ") and could not be kept aside: " + why);
            }
            std::cerr << "KeyValueStore: " << quoted(file) << " is damaged (" << attempt.outcome.reason
                      << "); kept it as " << quoted(*kept) << " and started an empty store\n";
            // The name now stands for a new file: its folder entry needs a sync, and if the second
            // try fails there are no old values to show read-only.
            existed = false;
            attempt = openReadWrite(file);
        }
        if (attempt.outcome.verdict == Verdict::Ok) {
            if (!existed) syncFolder(folder);
            return std::unique_ptr<KeyValueStore>(
                new KeyValueStore(file, Mode::Persistent, std::move(attempt.connection), {}));
        }

        const std::string problem = "cannot write " + quoted(file) + ": " + attempt.outcome.reason;
        if (existed) {
            Attempt readOnly = openReadOnly(file);
            if (readOnly.outcome.verdict == Verdict::Ok) {
                std::cerr << "KeyValueStore: " << problem
                          << "; showing its values read-only, changes will not be saved\n";
                return std::unique_ptr<KeyValueStore>(
                    new KeyValueStore(file, Mode::ReadOnly, std::move(readOnly.connection), problem));
            }
        }
        return inMemory(attempt.outcome.reason);
    } catch (const std::exception& exception) {
        return inMemory(exception.what());
    } catch (...) {
        return inMemory("unexpected failure");
    }
}

// No connection and no problem text: flush() takes this as success with nothing to save.
std::unique_ptr<KeyValueStore> KeyValueStore::openInMemory() {
    return std::unique_ptr<KeyValueStore>(new KeyValueStore({}, Mode::InMemory, nullptr, {}));
}

// Finds a value by key, the newest source first, so a value just set is seen before any flush and
// also in a store that cannot save.
std::optional<KeyValueStore::Value> KeyValueStore::lookup(std::string_view key) const {
    if (const auto it = pending_.find(key); it != pending_.end()) return it->second;
    if (!connection_) return std::nullopt;
    if (const auto it = read_.find(key); it != read_.end()) return it->second;
    sqlite3_stmt* statement = connection_->selectOne;
    const ResetOnExit reset(statement);
    int rc = bindText(statement, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        std::optional<Value> value = rc == SQLITE_ROW ? columnValue(statement, 0) : std::nullopt;
        // An absent key is remembered as well, as an empty optional, so asking for it again needs
        // no query. Failed reads are not remembered.
        if (readHolds_ > 0) read_.emplace(key, value);
        return value;
    }
    reportRepeated(failedReads_, "cannot read " + quoted(file_) + ": " + describe(connection_->db, rc));
    return std::nullopt;  // read again next time
}

// Types are not converted: with the text "12" stored, this returns defaultValue while hasKey() is
// still true.
int KeyValueStore::getInt(std::string_view key, int defaultValue) const {
    const std::optional<Value> value = lookup(key);
    const int* number = value ? std::get_if<int>(&*value) : nullptr;
    return number ? *number : defaultValue;
}

std::string KeyValueStore::getString(std::string_view key, std::string defaultValue) const {
    std::optional<Value> value = lookup(key);
    std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
    // lookup() returned a copy, so moving the text out leaves the stored value untouched.
    return text ? std::move(*text) : defaultValue;
}

bool KeyValueStore::hasKey(std::string_view key) const { return lookup(key).has_value(); }

// Changes memory only, and replaces an earlier value of either type under the key.
void KeyValueStore::setInt(std::string_view key, int value) { pending_.insert_or_assign(std::string(key), value); }

void KeyValueStore::setString(std::string_view key, std::string_view value) {
    pending_.insert_or_assign(std::string(key), std::string(value));
}

// Writes the pending values in one transaction, so either the whole batch is stored or none of it.
// After a failure pending_ is kept and the next flush() tries it again.
bool KeyValueStore::flush() {
    // Here true means just that the commit is put off; nothing has been written yet.
    if (flushHolds_ > 0) return true;  // the outermost FlushTogether commits
    if (mode_ != Mode::Persistent) {
        if (connection_ == nullptr && problem_.empty()) return true;  // in memory on purpose
        reportRepeated(failedFlushes_, "changes not saved: " + problem_);
        return false;
    }
    if (pending_.empty()) return true;

    sqlite3* db = connection_->db;
    // Takes the write lock at the start, waiting up to kBusyTimeoutMs, so another writer cannot
    // get in between the rows of the batch.
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
        sqlite3_stmt* statement = connection_->upsert;
        // Destroyed at the end of each round, so the statement is reset before the next bind and
        // before COMMIT.
        const ResetOnExit reset(statement);
        rc = bindText(statement, 1, it->first);
        if (rc == SQLITE_OK) rc = bindValue(statement, 2, it->second);
        if (rc == SQLITE_OK) rc = sqlite3_step(statement);
        // A finished upsert reports SQLITE_DONE; mapped to SQLITE_OK, it lets the loop go on and
        // COMMIT run.
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        problem_ = "cannot write " + quoted(file_) + ": " + describe(db, rc);
        // After some errors, such as a full disk, SQLite may have rolled back by itself;
        // autocommit is then on again and a ROLLBACK would only fail.
        if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        reportRepeated(failedFlushes_, "changes not saved yet: " + problem_);
        return false;
    }
    // Brings remembered reads up to date before pending_ is cleared. If read_ held 5 for a key and
    // 7 was just saved, lookup() would otherwise fall back to 5.
    if (readHolds_ > 0) {
        for (auto& [key, value] : pending_) read_.insert_or_assign(key, std::move(value));
    }
    pending_.clear();
    if (failedFlushes_ > 0) {
        std::cerr << "KeyValueStore: " << quoted(file_) << " saved again after " << failedFlushes_
                  << " failed flushes\n";
        // Starting again from zero means the next failure is reported at once, as the first.
        failedFlushes_ = 0;
        problem_.clear();
    }
    return true;
}

// Lists the values sorted by key, leaving out stored ones of an unusable type. If reading stops
// with an error, the rows read so far and the pending values are still returned.
std::vector<KeyValueStore::Entry> KeyValueStore::entries() const {
    std::map<std::string, Value, std::less<>> all;
    if (connection_) {
        sqlite3_stmt* statement = connection_->selectAll;
        const ResetOnExit reset(statement);
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            if (std::optional<Value> value = columnValue(statement, 1)) {
                all.insert_or_assign(columnText(statement, 0), std::move(*value));
            }
        }
        if (rc != SQLITE_DONE) {
            reportRepeated(failedReads_, "cannot read " + quoted(file_) + ": " + describe(connection_->db, rc));
        }
    }
    // Pending values win over stored ones: a=1 and b=2 on disk with b=3 and c=4 pending give a=1,
    // b=3, c=4.
    for (const auto& [key, value] : pending_) all.insert_or_assign(key, value);

    std::vector<Entry> result;
    result.reserve(all.size());
    for (auto& [key, value] : all) result.push_back({key, std::move(value)});
    return result;
}

}  // namespace engine
