/*
 * Exercises the key-value store from outside: values are set, read back while pending, after a
 * flush and after a second open of the same file, so what the store says can be compared with what
 * reached the disk. A fixture gives each test its own temporary folder, and the helpers read raw
 * bytes, list names or build odd databases with plain SQLite. Tests that need a killed,
 * unprivileged or lock-holding process fork a child and talk to it over pipes, where closing the
 * unused ends in time is what lets either side see the end of the stream.
 */
#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>

namespace engine {
namespace {

namespace fs = std::filesystem;
using Value = KeyValueStore::Value;
using Entry = KeyValueStore::Entry;

// Fallbacks that none of the fixed cases store. The cases do store 0 and the empty string, which
// are also the getters' own defaults, so only an unusual fallback tells a missing value from a
// stored one.
constexpr int kIntDefault = 424242;
const std::string kTextDefault = "<default>";

// A missing file and an empty one both come back as an empty string, so a caller that must tell
// them apart has to check for the file itself.
std::string readBytes(const fs::path& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error) return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::ifstream(path, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The temporary stream is destroyed at the end of the statement, which closes the file, so the new
// content can be read by path as soon as this returns.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Goes past the store to SQLite itself, to build databases with a layout the store would not make.
// ASSERT_EQ needs the void return type, and on failure it leaves only this helper, not the test
// calling it.
void writeDatabase(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Text is cut to 40 characters so that the 100000-character case does not flood the trace of a
// failure.
std::string describe(const Value& value) {
    if (const int* number = std::get_if<int>(&value)) return "int " + std::to_string(*number);
    return "text \"" + std::get<std::string>(value).substr(0, 40) + "\"";
}

// The key reads back as exactly this value, and as the default through the other kind's getter.
void expectHolds(const KeyValueStore& store, const std::string& key, const Value& value) {
    SCOPED_TRACE("key \"" + key + "\" holding " + describe(value));
    EXPECT_TRUE(store.hasKey(key));
    if (const int* number = std::get_if<int>(&value)) {
        EXPECT_EQ(store.getInt(key, kIntDefault), *number);
        EXPECT_EQ(store.getString(key, kTextDefault), kTextDefault);
    } else {
        EXPECT_EQ(store.getString(key, kTextDefault), std::get<std::string>(value));
        // Text is not parsed as a number: for a stored "123" the int getter must still give
        // 424242.
        EXPECT_EQ(store.getInt(key, kIntDefault), kIntDefault);
    }
}

// Picks the setter by the kind the variant holds, and leaves the write pending; flushing is up to
// the caller.
void set(KeyValueStore& store, const std::string& key, const Value& value) {
    if (const int* number = std::get_if<int>(&value)) {
        store.setInt(key, *number);
    } else {
        store.setString(key, std::get<std::string>(value));
    }
}

// The search resumes one character after the last match, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Runs body in a forked child (so it can change its user) and returns what it printed.
std::string runInChild(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string out = body();
        // One write to a pipe may take fewer bytes than offered, so the loop goes on from where
        // the last one stopped.
        for (std::size_t done = 0; done < out.size();) {
            const ssize_t n = write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        // Returning instead would carry on with the test in the child as well, down to the
        // TearDown that deletes the parent's folder. Leaving by _exit also keeps stdio buffers
        // copied from the parent from being printed twice.
        _exit(0);
    }
    // As long as the parent holds its own copy of the write end, the read loop below would never
    // see the end of the stream.
    close(fds[1]);
    std::string out;
    char buffer[4096];
    // Reads to the end before waiting for the child: a child with more output than the pipe holds
    // would block in write, and a parent already in waitpid would never drain it.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return out;
}

// Owns a folder whose name joins the process id and two random numbers, so runs side by side do
// not share files. The tests may leave any file or permission behind in it.
class KeyValueStoreTest : public testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        std::ostringstream name;
        name << "key-value-store-" << getpid() << "-" << std::hex << random() << random();
        folder_ = fs::temp_directory_path() / name.str();
        fs::create_directories(folder_);
    }

    void TearDown() override {
        std::error_code error;
        // Deleting entries needs write permission on the folder, which a test may have taken away,
        // so the owner's rights are added back first. The error code keeps a failed clean-up from
        // throwing.
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(folder_, error);
    }

    fs::path file() const { return folder_ / "prefs.sqlite3"; }

    // Collects the paths before removing anything, because whether a directory iterator notices
    // entries removed during the walk is unspecified. The folder itself stays.
    void clearFolder() const {
        std::vector<fs::path> paths;
        for (const auto& entry : fs::directory_iterator(folder_)) paths.push_back(entry.path());
        for (const fs::path& path : paths) fs::remove_all(path);
    }

    std::set<std::string> folderListing() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.insert(entry.path().filename().string());
        return names;
    }

    // Finds what the store set aside by its name prefix; rfind with position 0 matches only at the
    // start. A kept write-ahead log is left out, so one damaged database counts once even when its
    // log was kept with it.
    std::vector<fs::path> keptFiles() const {
        std::vector<fs::path> kept;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("prefs.sqlite3.damaged-", 0) == 0 && name.find("-wal") == std::string::npos) {
                kept.push_back(entry.path());
            }
        }
        std::sort(kept.begin(), kept.end());
        return kept;
    }

    // Captures only what opening prints. GoogleTest allows one stderr capture at a time, so no
    // other may be running when this is called, and a later flush needs a capture of its own.
    std::unique_ptr<KeyValueStore> openCapturing(std::string& stderrText) const {
        testing::internal::CaptureStderr();
        auto store = KeyValueStore::open(file());
        stderrText = testing::internal::GetCapturedStderr();
        return store;
    }

    fs::path folder_;
};

TEST_F(KeyValueStoreTest, KeysNeverWrittenReadAsTheirDefaults) {
    // Neither "new" nor "sub" exists yet, so opening has to create the folders as well as the
    // file.
    const auto store = KeyValueStore::open(folder_ / "new" / "sub" / "prefs.sqlite3");
    ASSERT_TRUE(store->isPersistent()) << store->problem();
    EXPECT_TRUE(fs::exists(folder_ / "new" / "sub" / "prefs.sqlite3"));
    store->setInt("Coins", 5);
    store->setString("Name", "x");

    // Near misses of the two stored keys: other case, a trailing space, the empty key. None may
    // match, since keys compare exactly.
    for (const std::string key : {"coins", "COINS", "Coins ", "name", "", "NO_PLAYERCOINS"}) {
        SCOPED_TRACE("key \"" + key + "\"");
        EXPECT_FALSE(store->hasKey(key));
        EXPECT_EQ(store->getInt(key), 0);
        EXPECT_EQ(store->getInt(key, -7), -7);
        EXPECT_EQ(store->getString(key), "");
        EXPECT_EQ(store->getString(key, "none"), "none");
    }
}

TEST_F(KeyValueStoreTest, ValuesReadBackExactlyBeforeAndAfterReopen) {
    // The embedded NUL is given with its length of 3, as the string would otherwise end after "a".
    // The empty key is an ordinary key here, unlike in the test above, where it was never written.
    const std::vector<Entry> cases = {
        {"zero", 0},
        {"smallest", INT_MIN},
        {"largest", INT_MAX},
        {"negative", -1},
        {"emptyText", std::string()},
        {"ACCEPT_PRIVACY_POLICY", std::string("YES")},
        {"digitsAsText", std::string("123")},
        {"utf8", std::string("K\xC3\xBC"
                             "che \xE2\x9C\x93 \xF0\x9F\xA7\x9F")},
        {"embeddedNul", std::string("a\0b", 3)},
        {"long", std::string(100000, 'x')},
        {"", std::string("the empty key")},
    };
    {
        const auto store = KeyValueStore::open(file());
        for (const auto& [key, value] : cases) set(*store, key, value);
        for (const auto& [key, value] : cases) expectHolds(*store, key, value);  // pending writes are seen
        ASSERT_TRUE(store->flush()) << store->problem();
        for (const auto& [key, value] : cases) expectHolds(*store, key, value);
    }
    const auto reopened = KeyValueStore::open(file());
    ASSERT_TRUE(reopened->isPersistent()) << reopened->problem();
    for (const auto& [key, value] : cases) expectHolds(*reopened, key, value);

    // entries() is expected in key order by plain string comparison, which puts the empty key
    // first and capitals before small letters.
    std::vector<Entry> sorted = cases;
    std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    EXPECT_EQ(reopened->entries(), sorted);
}

TEST_F(KeyValueStoreTest, WritesFlushedTogetherReachTheFileInOneCommit) {
    const auto store = KeyValueStore::open(file());
    store->setInt("gems", 3);
    store->setInt("coins", 10);
    ASSERT_TRUE(store->flush()) << store->problem();
    {
        const KeyValueStore::FlushTogether outer(*store);
        store->setInt("gems", 2);
        // Inside the scope a flush reports success although it has only been put off, so true here
        // does not yet mean the value is on disk.
        EXPECT_TRUE(store->flush());
        {
            const KeyValueStore::FlushTogether inner(*store);
            store->setInt("coins", 110);
            EXPECT_TRUE(store->flush());
        }
        // Neither write is in the file yet, whatever flushed on the way; both are seen.
        EXPECT_EQ(KeyValueStore::open(file())->entries(), (std::vector<Entry>{{"coins", 10}, {"gems", 3}}));
        EXPECT_EQ(store->getInt("gems"), 2);
        EXPECT_EQ(store->getInt("coins"), 110);
    }
    // Only the end of the outer scope commits; the inner one ending changed nothing in the file.
    // Both new values then appear at once, 110 and 2.
    EXPECT_EQ(KeyValueStore::open(file())->entries(), (std::vector<Entry>{{"coins", 110}, {"gems", 2}}));
}

TEST_F(KeyValueStoreTest, ReadsHeldTogetherSeeOneReadingOfTheFile) {
    const auto store = KeyValueStore::open(file());
    store->setInt("coins", 10);
    ASSERT_TRUE(store->flush());
    // A second store on the same file plays the other program. It closes on return, so each save
    // is finished before the next check.
    const auto otherProgramSaves = [&](const std::string& key, int value) {
        const auto other = KeyValueStore::open(file());
        other->setInt(key, value);
        ASSERT_TRUE(other->flush());
    };
    {
        // Holding reads pins a key at its first reading, not the whole file at one moment. Coins
        // is remembered as 10 and gems as absent, so the later saves of 20 and 2 stay unseen,
        // while stars, first asked for afterwards, reads as 3.
        const KeyValueStore::ReadTogether outer(*store);
        EXPECT_EQ(store->getInt("coins"), 10);
        EXPECT_FALSE(store->hasKey("gems"));
        {
            const KeyValueStore::ReadTogether inner(*store);
            otherProgramSaves("coins", 20);
            otherProgramSaves("gems", 2);
            otherProgramSaves("stars", 3);
        }
        EXPECT_EQ(store->getInt("coins"), 10) << "as first read";
        EXPECT_FALSE(store->hasKey("gems")) << "as first read";
        EXPECT_EQ(store->getInt("stars"), 3) << "never read before";
        store->setInt("gems", 5);
        EXPECT_EQ(store->getInt("gems"), 5);
        ASSERT_TRUE(store->flush());
        // The store's own write replaces the remembered absence of gems, and flushing must not
        // bring that absence back.
        EXPECT_EQ(store->getInt("gems"), 5) << "its own flushed write";
    }
    EXPECT_EQ(store->getInt("coins"), 20) << "the other program's save, once no reads are held";
    EXPECT_EQ(store->getInt("gems"), 5);
}

TEST_F(KeyValueStoreTest, StoreInMemoryOnPurposeKeepsValuesAndFlushesQuietly) {
    const auto store = KeyValueStore::openInMemory();
    store->setInt("coins", 50);
    store->setString("coins", "fifty");
    store->setInt("gems", 3);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    expectHolds(*store, "coins", std::string("fifty"));
    EXPECT_EQ(store->entries(), (std::vector<Entry>{{"coins", std::string("fifty")}, {"gems", 3}}));
    // A store in memory on purpose is not persistent yet reports no problem and flushes with
    // success. That sets it apart from a file that could not be written, where flushing fails.
    EXPECT_FALSE(store->isPersistent());
    EXPECT_EQ(store->problem(), "");
}

TEST_F(KeyValueStoreTest, OverwriteReplacesValueAndKind) {
    struct Case {
        Value first;
        Value second;
    };
    const std::vector<Case> cases = {
        {5, std::string("five")},          {std::string("five"), 5}, {1, 2},
        {std::string("a"), std::string()}, {std::string("7"), 7},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(describe(cases[i].first) + " then " + describe(cases[i].second));
        // The two keys take different routes: the pending key is overwritten before any flush, the
        // flushed key after its first value is already in the file.
        const std::string pendingKey = "pending" + std::to_string(i);
        const std::string flushedKey = "flushed" + std::to_string(i);
        {
            const auto store = KeyValueStore::open(file());
            EXPECT_FALSE(store->hasKey(flushedKey));  // read (as absent) before it is written
            set(*store, pendingKey, cases[i].first);
            set(*store, pendingKey, cases[i].second);
            set(*store, flushedKey, cases[i].first);
            ASSERT_TRUE(store->flush());
            expectHolds(*store, flushedKey, cases[i].first);
            set(*store, flushedKey, cases[i].second);
            expectHolds(*store, flushedKey, cases[i].second);
            ASSERT_TRUE(store->flush());
            expectHolds(*store, flushedKey, cases[i].second);
        }
        const auto reopened = KeyValueStore::open(file());
        expectHolds(*reopened, pendingKey, cases[i].second);
        expectHolds(*reopened, flushedKey, cases[i].second);
    }
    const auto store = KeyValueStore::open(file());
    // Five cases with two keys each make 10 entries; an overwrite that added a row beside the old
    // one would show up as more.
    EXPECT_EQ(store->entries().size(), 2 * cases.size());
}

TEST_F(KeyValueStoreTest, KeysWithQuotesAndSqlSyntaxAreStoredLiterally) {
    // clang-format off
    const std::vector<std::string> keys = {
        "'; DROP TABLE prefs; --", "\"quoted\"", "it's", "a%", "abc", "a_c", "?1", ":key", "key = key OR 1=1",
        "x' OR '1'='1", "CLEARED_STAGE_1_BOSS", "cleared_stage_1_boss", "back\\slash", "line\nbreak",
    };
    // clang-format on
    {
        const auto store = KeyValueStore::open(file());
        // Values start at 100, so none equals the default of 0, and a key that reached another
        // key's row would show that row's number.
        for (std::size_t i = 0; i < keys.size(); ++i) store->setInt(keys[i], static_cast<int>(i) + 100);
        ASSERT_TRUE(store->flush());
    }
    const auto store = KeyValueStore::open(file());
    ASSERT_TRUE(store->isPersistent()) << store->problem();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store->getInt(keys[i]), static_cast<int>(i) + 100) << keys[i];
    }
    // Were stored keys treated as patterns, "a%" would match "ab" and "a_c" would match "aXc". The
    // last name differs only in case from two stored keys.
    for (const std::string absent : {"a", "ab", "aXc", "1", "'", "prefs", "CLEARED_STAGE_1_Boss"}) {
        EXPECT_FALSE(store->hasKey(absent)) << absent;
    }
    std::vector<std::string> stored;
    for (const auto& entry : store->entries()) stored.push_back(entry.key);
    std::vector<std::string> expected = keys;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(stored, expected);
}

// The child acknowledges a flush and is killed at once, while it keeps on writing other values.
TEST_F(KeyValueStoreTest, AcknowledgedFlushSurvivesAKilledProcess) {
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int number = static_cast<int>(random());
        const std::string text = "text-" + std::to_string(random());
        const std::string key = "round" + std::to_string(round);

        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // The parent has no store open at this point, as the one from the round before closed with
        // its scope. An SQLite connection must not be carried across a fork, so the child opens
        // its own.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            alarm(20);  // never outlive a parent that failed
            const auto store = KeyValueStore::open(file());
            store->setInt(key, number);
            store->setString(key + "-text", text);
            const char* answer = store->flush() ? "acknowledged\n" : "failed\n";
            if (write(fds[1], answer, std::strlen(answer)) < 0) _exit(1);
            // Runs until the kill, so that it can land at any point of a write or commit. The text
            // grows from 0 to 4999 characters and starts over, which varies the size of what is
            // interrupted.
            for (int noise = 0;; ++noise) {
                store->setInt("noise", noise);
                store->setString("noise-text", std::string(static_cast<std::size_t>(noise % 5000), 'n'));
                store->flush();
            }
        }
        // Without this, a child that died before answering would leave the read below waiting
        // forever, instead of ending it with a short answer that fails the check.
        close(fds[1]);
        std::string answer;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') answer += c;
        kill(pid, SIGKILL);
        // Once the child is reaped its file locks are gone too, so the store opened next cannot
        // find the file still locked by it.
        waitpid(pid, nullptr, 0);
        close(fds[0]);
        ASSERT_EQ(answer, "acknowledged");

        std::string notices;
        const auto store = openCapturing(notices);
        ASSERT_TRUE(store->isPersistent()) << store->problem();
        // Recovering after a kill is ordinary work for the store: it must neither warn nor, as
        // checked after the last round, set the file aside as damaged.
        EXPECT_EQ(notices, "");
        EXPECT_EQ(store->getInt(key, kIntDefault), number);
        EXPECT_EQ(store->getString(key + "-text"), text);
        if (round > 0) {
            EXPECT_TRUE(store->hasKey("round" + std::to_string(round - 1)));
        }
    }
    EXPECT_TRUE(keptFiles().empty());
}

TEST_F(KeyValueStoreTest, DamagedFileIsKeptAsideAndAnEmptyStoreTakesItsPlace) {
    const auto writeRealStore = [this] {
        const auto store = KeyValueStore::open(file());
        // 300 values of 100 characters are at least 30000 bytes, more than the 6 * 4096 = 24576
        // that the overwritten-page case asks for. The store closes when the lambda returns,
        // before the file is damaged.
        for (int i = 0; i < 300; ++i) store->setString("key" + std::to_string(i), std::string(100, 'v'));
        store->flush();
    };
    const auto truncateTo = [this](double share) {
        fs::resize_file(file(), static_cast<std::uintmax_t>(static_cast<double>(fs::file_size(file())) * share));
    };
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    // Three kinds of unusable file: a real store with bytes lost or overwritten, content that was
    // never a database, and sound SQLite databases whose tables do not fit. All must end the same
    // way, set aside unchanged.
    const std::vector<Case> cases = {
        {"cut to two thirds",
         [&] {
             writeRealStore();
             truncateTo(2.0 / 3.0);
         }},
        {"cut inside the header",
         [&] {
             writeRealStore();
             // An SQLite header takes 100 bytes, so 60 leave not even that whole.
             fs::resize_file(file(), 60);
         }},
        {"a page in the middle overwritten",
         [&] {
             writeRealStore();
             std::string bytes = readBytes(file());
             ASSERT_GT(bytes.size(), 6u * 4096u);
             // Overwrites bytes 16384 to 20479 and leaves the header and the length as they were,
             // so the damage cannot be seen from the start of the file alone.
             bytes.replace(4u * 4096u, 4096u, std::string(4096u, '\x5a'));
             writeBytes(file(), bytes);
         }},
        {"random bytes",
         [&] {
             std::mt19937 random(7);
             std::string bytes(5000, '\0');
             for (char& c : bytes) c = static_cast<char>(random());
             writeBytes(file(), bytes);
         }},
        {"a text file", [&] { writeBytes(file(), "coins=50\n"); }},
        {"garbage with a write-ahead log beside it",
         [&] {
             writeBytes(file(), std::string(4096, 'g'));
             writeBytes(fs::path(file().string() + "-wal"), "old log");
         }},
        {"another program's database",
         [&] {
             writeDatabase(file(),
                           "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);");
         }},
        {"prefs table with other columns",
         [&] { writeDatabase(file(), "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, val);"); }},
        {"prefs table whose values are all turned into text",
         [&] { writeDatabase(file(), "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT);"); }},
    };
    for (const Case& damage : cases) {
        SCOPED_TRACE(damage.name);
        // The kept file of the case before has to go, because exactly one is expected below.
        clearFolder();
        damage.make();
        // Taken before the store sees the file, since opening puts a new database under the same
        // name.
        const std::string damagedBytes = readBytes(file());
        const fs::path log(file().string() + "-wal");
        const std::string logBytes = fs::exists(log) ? readBytes(log) : std::string();

        std::string notices;
        {
            const auto store = openCapturing(notices);
            ASSERT_TRUE(store->isPersistent()) << store->problem();
            EXPECT_TRUE(store->entries().empty());
            store->setInt("coins", 50);
            ASSERT_TRUE(store->flush());
        }
        const std::vector<fs::path> kept = keptFiles();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(readBytes(kept[0]), damagedBytes);
        if (!logBytes.empty()) {
            EXPECT_EQ(readBytes(kept[0].string() + "-wal"), logBytes);
        }
        EXPECT_NE(notices.find(kept[0].string()), std::string::npos) << notices;

        const auto reopened = KeyValueStore::open(file());
        ASSERT_TRUE(reopened->isPersistent()) << reopened->problem();
        EXPECT_EQ(reopened->entries(), (std::vector<Entry>{{"coins", 50}}));
    }
}

TEST_F(KeyValueStoreTest, ALaterDamagedFileNeverReplacesAnEarlierKeptOne) {
    for (const std::string garbage : {"first garbage", "second garbage", "third garbage"}) {
        writeBytes(file(), garbage);
        std::string notices;
        // The returned store is dropped and so closes at once; the next round then overwrites its
        // fresh database with new garbage, giving three damaged files in turn under one name.
        openCapturing(notices);
    }
    std::set<std::string> keptContents;
    for (const fs::path& kept : keptFiles()) keptContents.insert(readBytes(kept));
    EXPECT_EQ(keptContents, (std::set<std::string>{"first garbage", "second garbage", "third garbage"}));
}

// Run by a child process that is not root (root writes through permissions), reporting one
// line per observation.
std::string openUnwritableAndReport(const fs::path& file) {
    // The order matters: groups and group id can only be given up while still root, so the user id
    // goes last. A process that is not root skips all three calls.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
        return "skip: cannot change to an unprivileged user\n";
    }
    // setuid called as root changes the real user id as well, the one access() goes by, so this
    // asks on behalf of the new user.
    if (access(file.c_str(), R_OK) != 0) return "skip: the test folder is not readable as an unprivileged user\n";
    testing::internal::CaptureStderr();
    std::ostringstream out;
    {
        const auto store = KeyValueStore::open(file);
        out << "mode " << static_cast<int>(store->mode()) << "\n";
        out << "coins " << store->getInt("coins") << "\n";
        out << "accepted " << store->getString("ACCEPT_PRIVACY_POLICY") << "\n";
        store->setInt("coins", 999);
        out << "coins after set " << store->getInt("coins") << "\n";
        int flushed = 0;
        for (int i = 0; i < 10; ++i) flushed += store->flush() ? 1 : 0;
        out << "flushed " << flushed << "\n";
        out << "has problem " << !store->problem().empty() << "\n";
    }
    // The notices come last and under a heading, so the caller can compare the fixed lines before
    // them exactly and search the rest. The store has closed by now, so anything it prints on
    // closing is included.
    out << "stderr:\n" << testing::internal::GetCapturedStderr();
    return out.str();
}

TEST_F(KeyValueStoreTest, UnwritableFileIsShownReadOnlyAndNeverChanged) {
    struct Case {
        const char* name;
        fs::perms fileMode;
        fs::perms folderMode;
    };
    // In the second case the file's own mode allows writing, but nothing can be created beside it,
    // such as the write-ahead log.
    const std::vector<Case> cases = {
        {"read-only file", fs::perms(0444), fs::perms(0777)},
        {"read-only folder", fs::perms(0666), fs::perms(0555)},
    };
    for (const Case& unwritable : cases) {
        SCOPED_TRACE(unwritable.name);
        fs::permissions(folder_, fs::perms(0755));
        clearFolder();
        {
            const auto store = KeyValueStore::open(file());
            store->setInt("coins", 50);
            store->setString("ACCEPT_PRIVACY_POLICY", "YES");
            ASSERT_TRUE(store->flush());
        }
        const std::string bytes = readBytes(file());
        const std::set<std::string> listing = folderListing();
        fs::permissions(file(), unwritable.fileMode);
        fs::permissions(folder_, unwritable.folderMode);

        // Giving up root cannot be undone, so it happens in a child and the parent keeps the
        // rights it needs to clean up.
        const std::string report = runInChild([this] { return openUnwritableAndReport(file()); });
        fs::permissions(folder_, fs::perms(0755));
        fs::permissions(file(), fs::perms(0644));
        if (report.rfind("skip: ", 0) == 0) GTEST_SKIP() << report.substr(6);

        // The value set stays readable in memory (999) although none of the ten flushes succeeds.
        const std::string expected = "mode " + std::to_string(static_cast<int>(KeyValueStore::Mode::ReadOnly)) +
                                     "\ncoins 50\naccepted YES\ncoins after set 999\nflushed 0\nhas problem 1\n";
        EXPECT_EQ(report.substr(0, expected.size()), expected) << report;
        const std::string notices = report.substr(report.find("stderr:\n"));
        EXPECT_NE(notices.find(file().string()), std::string::npos) << notices;
        const std::size_t flushNotices = count(notices, "not saved");
        EXPECT_GE(flushNotices, 1u) << notices;
        EXPECT_LE(flushNotices, 4u) << "ten failed flushes are reported sparingly:\n" << notices;

        EXPECT_EQ(readBytes(file()), bytes);
        // Also rules out leftovers such as a log or a copy set aside: the names in the folder must
        // be the same as before.
        EXPECT_EQ(folderListing(), listing);
    }
}

// The other process has saved a newer value (still in its write-ahead log) and holds the lock.
TEST_F(KeyValueStoreTest, FileLockedByAnotherProcessIsShownReadOnlyAndNeverChanged) {
    {
        const auto store = KeyValueStore::open(file());
        store->setInt("coins", 50);
        ASSERT_TRUE(store->flush());
    }
    // One pipe brings the child's word that the lock is held; the other keeps the child waiting
    // until the parent closes it.
    int locked[2];
    int release[2];
    ASSERT_EQ(pipe(locked), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(locked[0]);
        // The child's own copy of the write end must go, or its wait below would never end when
        // the parent closes the other.
        close(release[1]);
        alarm(30);
        sqlite3* db = nullptr;
        sqlite3_open(file().c_str(), &db);
        // The update commits by itself before BEGIN EXCLUSIVE starts, so 60 is already saved while
        // the lock is held, and the later ROLLBACK does not undo it.
        const bool ok = sqlite3_exec(db,
                                     "UPDATE prefs SET value = 60 WHERE key = 'coins';"
                                     "BEGIN EXCLUSIVE;",
                                     nullptr, nullptr, nullptr) == SQLITE_OK;
        if (write(locked[1], ok ? "y" : "n", 1) != 1) _exit(1);
        char c;
        while (read(release[0], &c, 1) > 0) {
        }
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        _exit(0);
    }
    close(locked[1]);
    close(release[0]);
    char c = 0;
    ASSERT_EQ(read(locked[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');

    std::string notices;
    {
        const auto store = openCapturing(notices);
        EXPECT_FALSE(store->isPersistent());
        // Reading 60 and not 50 shows that the store takes in the other process's log even though
        // it cannot write.
        EXPECT_EQ(store->getInt("coins"), 60);
        store->setInt("coins", 7);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(store->flush());
        notices += testing::internal::GetCapturedStderr();
    }
    // Nothing is ever written to this pipe; closing it ends the child's read, and waiting for the
    // child makes sure the lock is gone before the file is opened again.
    close(release[1]);
    waitpid(pid, nullptr, 0);
    close(locked[0]);

    EXPECT_NE(notices.find(file().string()), std::string::npos) << notices;
    // A lock is not damage, so the file must stay where it is.
    EXPECT_TRUE(keptFiles().empty());
    const auto reopened = KeyValueStore::open(file());
    ASSERT_TRUE(reopened->isPersistent()) << reopened->problem();
    EXPECT_EQ(reopened->entries(), (std::vector<Entry>{{"coins", 60}}));
}

}  // namespace
}  // namespace engine
