// Damaged and unwritable saves, met by the executable the way a player meets them: every command
// that opens the save (prefs dump/get/set, battle, play) starts, says on standard error what is
// wrong, and never loses the progress that was there. A damaged file is kept aside byte for byte
// and the game starts on an empty save, saying so; a file that cannot be written (locked by
// another process, read-only, read-only folder, full disk, file-size limit) is never changed and
// its progress reads back intact once the obstacle is gone.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "reliability/ChildProcess.h"
#include "app/Json.h"
#include "support/RunProgram.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;
using app::Json;

constexpr const char* kSaveName = "prefs.sqlite3";
// Used as both user and group id when the tests run as root, because permission bits do not hold
// root back.
constexpr unsigned kNobody = 65534;

// A save with progress in every value form, spread over several pages of the file.
void writeGoodSave(const fs::path& folder, const fs::path& scratch) {
    const std::vector<std::vector<std::string>> writes = {
        {"set", "NO_PLAYERCOINS", "777"},
        {"set", "NO_PLAYERGEMS", "5"},
        {"set", "CLEARED_STAGE_1_1", "3"},
        {"set", "FIRST_GAME_ENTRY", "1"},
        {"set", "ACCEPT_PRIVACY_POLICY", "YES"},
        {"set", "UNLOCKED_UNIT_HANDGUN", "Yea"},
        {"set", "CURRENT_STICKFOOTSOLDIERS_HP_LEVEL", "2"},
    };
    // Each list is copied so that the command and folder can go in front of it. One process per
    // write means the values pass through the file between them.
    for (auto words : writes) {
        words.insert(words.begin(), {"prefs", "--data-dir", folder.string()});
        ASSERT_EQ(runToEnd(words, scratch).code, 0);
    }
    // Twelve texts of 3000 bytes add 36000 bytes, so cutting the file or overwriting a block in
    // its middle hits stored data. Their key prefix is also searched for later, to show that a new
    // save holds none of the old entries.
    for (int i = 0; i < 12; ++i) {
        const auto set = runToEnd({"prefs", "--data-dir", folder.string(), "set-raw", "FILLER_" + std::to_string(i),
                                   std::string(3000, static_cast<char>('a' + i))},
                                  scratch);
        ASSERT_EQ(set.code, 0) << set.err;
    }
    // copyOfGoodSave() copies the main file alone; anything still in the log would be missing from
    // each copy.
    ASSERT_FALSE(fs::exists(folder / "prefs.sqlite3-wal")) << "the last close folds the log into the file";
}

// Returns a value, so it uses EXPECT: ASSERT needs a void function. Every caller also gets the
// check that the save opens with exit status 0 and a silent standard error.
std::string dumpOf(const fs::path& folder, const fs::path& scratch) {
    const auto dump = runToEnd({"prefs", "--data-dir", folder.string(), "dump"}, scratch);
    EXPECT_EQ(dump.code, 0) << dump.err;
    EXPECT_EQ(dump.err, "") << "a healthy save opens without a word";
    return dump.out;
}

std::vector<fs::path> keptAside(const fs::path& folder) {
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // rfind() from position 0 tests for a prefix. Names with "-wal" are left out, so a log
        // kept beside the damaged file would not count as a second one.
        if (name.rfind("prefs.sqlite3.damaged-", 0) == 0 && name.find("-wal") == std::string::npos)
            kept.push_back(entry.path());
    }
    return kept;
}

// One way of starting the game on the save.
struct Launch {
    // Besides labelling failures, the name is compared in coinsShown() and
    // expectUnwritableHandled(); a renamed launch would quietly lose those checks.
    const char* name;
    std::vector<std::string> words;  // after the command name and --data-dir
    std::string script;              // standard input
    // Decides the exit status expected on an unwritable save: 1 when true, 0 when false.
    bool writes;                     // the command must save something to succeed
};

const std::vector<Launch>& launches() {
    static const std::vector<Launch> all = {
        {"prefs dump", {"prefs", "dump"}, "", false},
        {"prefs get", {"prefs", "get", "NO_PLAYERCOINS"}, "", false},
        {"prefs set", {"prefs", "set", "NO_PLAYERGEMS", "9"}, "", true},
        {"battle", {"battle", "--stage", "1_1", "--seed", "3", "--army", "foot=4"}, "", true},
        {"play", {"play", "--headless", "--script", "-"}, "frames 4\ndump\nquit\n", true},
    };
    return all;
}

std::vector<std::string> argsOf(const Launch& launch, const fs::path& folder) {
    // The folder option goes right after the first word: prefs, get, NO_PLAYERCOINS becomes prefs,
    // --data-dir, the folder, get, NO_PLAYERCOINS.
    std::vector<std::string> args{launch.words[0], "--data-dir", folder.string()};
    args.insert(args.end(), launch.words.begin() + 1, launch.words.end());
    return args;
}

// The coins the launch shows: prefs get prints them, the play dump carries them.
std::optional<long long> coinsShown(const Launch& launch, const ChildExit& run) {
    // Output that does not parse or lacks the key counts as "no coins shown", not as a failure;
    // callers compare just when a number comes back. "prefs set" and "battle" give nothing by
    // design of the name checks.
    try {
        if (std::string(launch.name) == "prefs get") return std::stoll(run.out);
        // Just the first line of the play output is parsed. Without a line end, find() gives npos
        // and substr() takes everything.
        if (std::string(launch.name) == "play")
            return Json::parse(run.out.substr(0, run.out.find('\n'))).at("coins").get<long long>();
        if (std::string(launch.name) == "prefs dump")
            return Json::parse(run.out).at("NO_PLAYERCOINS").at("value").get<long long>();
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

class DamagedSave : public testing::Test {
protected:
    void SetUp() override {
        template_ = scratch_.path() / "good";
        writeGoodSave(template_, scratch_.path());
        goodDump_ = dumpOf(template_, scratch_.path());
        // Later checks recognise the old progress by the value 777, so a template without it would
        // prove nothing. A fatal failure in SetUp() keeps the test body from running.
        ASSERT_NE(goodDump_.find("\"value\":777"), std::string::npos) << goodDump_;
    }

    // A fresh copy of the good save in its own folder.
    fs::path copyOfGoodSave(const std::string& name) {
        // The name must be new within the test: copy_file() without an overwrite option throws
        // when the target exists. The tests count their cases for this reason.
        const fs::path folder = scratch_.path() / name;
        fs::create_directories(folder);
        fs::copy_file(template_ / kSaveName, folder / kSaveName);
        return folder;
    }

    test_support::TempDir scratch_;
    fs::path template_;
    std::string goodDump_;
};

// The new size is rounded down: 40960 bytes cut to two thirds leave 27306.
void cutTo(const fs::path& file, double share) {
    fs::resize_file(file, static_cast<std::uintmax_t>(static_cast<double>(fs::file_size(file)) * share));
}

// Keeps the file's size and replaces its content. The function is called once per byte in order,
// so it may carry state, as the random one does.
void fillWith(const fs::path& file, const std::function<char(std::size_t)>& byte) {
    std::string bytes(static_cast<std::size_t>(fs::file_size(file)), '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = byte(i);
    writeFile(file, bytes);
}

TEST_F(DamagedSave, IsKeptAsideAndEveryCommandStartsOnAnEmptySaveSayingSo) {
    struct Damage {
        const char* name;
        std::function<void(const fs::path&)> apply;
    };
    // The fixed seed repeats the same garbage on each run of the test. The generator runs on
    // between cases, so each launch meets different bytes.
    std::mt19937 random(11);
    // The cases reach different depths: 60 bytes end inside SQLite's 100-byte header, zeros and
    // garbage destroy the header, and the overwritten block leaves it whole, so that damage shows
    // further into the file.
    const std::vector<Damage> damages = {
        {"cut to two thirds", [](const fs::path& file) { cutTo(file, 2.0 / 3.0); }},
        {"cut inside the header", [](const fs::path& file) { fs::resize_file(file, 60); }},
        {"garbage",
         [&](const fs::path& file) { fillWith(file, [&](std::size_t) { return static_cast<char>(random()); }); }},
        {"zeros", [](const fs::path& file) { fillWith(file, [](std::size_t) { return '\0'; }); }},
        {"a page overwritten",
         [](const fs::path& file) {
             // Replaces offsets 8192 to 12287, the third block of 4096 bytes. The file must be at
             // least 8192 bytes long, or replace() throws; the filler texts see to that.
             std::string bytes = readFile(file);
             bytes.replace(2 * 4096, 4096, std::string(4096, '\x5a'));
             writeFile(file, bytes);
         }},
        {"a text file", [](const fs::path& file) { writeFile(file, "coins=777\ngems=5\n"); }},
    };
    int n = 0;
    for (const Damage& damage : damages) {
        // Six kinds of damage times five launches make 30 cases, each on its own copy, since a
        // launch replaces the save it finds.
        for (const Launch& launch : launches()) {
            SCOPED_TRACE(std::string(damage.name) + ", " + launch.name);
            const fs::path folder = copyOfGoodSave("case" + std::to_string(n++));
            damage.apply(folder / kSaveName);
            // Read after the damage and before the launch, because the kept file must equal this
            // and not the good save.
            const std::string damagedBytes = readFile(folder / kSaveName);

            const ChildExit run = runToEnd(argsOf(launch, folder), scratch_.path(), {launch.script, {}, {}});
            // Checked first and fatally: a crash leaves the code at -1 and would make the later
            // messages misleading.
            ASSERT_EQ(run.signal, 0) << "the command crashed: " << run.err;
            EXPECT_EQ(run.code, 0) << run.err;
            const std::vector<fs::path> kept = keptAside(folder);
            // Fatal because kept[0] is used next. Exactly one also rules out a command that sets
            // the file aside twice.
            ASSERT_EQ(kept.size(), 1u) << run.err;
            EXPECT_EQ(readFile(kept[0]), damagedBytes) << "the damaged file is kept as it was found";
            EXPECT_NE(run.err.find("is damaged"), std::string::npos) << run.err;
            EXPECT_NE(run.err.find(kept[0].string()), std::string::npos) << "the message names the kept file:\n"
                                                                         << run.err;
            if (const auto coins = coinsShown(launch, run)) {
                EXPECT_NE(*coins, 777) << "the damaged save's progress is gone from the new one";
            }
            // dumpOf() itself expects exit status 0 and no message, so this second start also
            // proves that the damage is reported once and not again.
            const std::string after = dumpOf(folder, scratch_.path());  // the new save is healthy
            EXPECT_EQ(after.find("FILLER_"), std::string::npos);
        }
    }
}

// Holds a lock on the save from this process, as another running copy of the game would.
class LockHolder {
public:
    // `readersToo`: an exclusive lock that keeps out readers as well as writers.
    LockHolder(const fs::path& file, bool readersToo) {
        // EXPECT is used because a constructor cannot contain the fatal ASSERT form.
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        // BEGIN IMMEDIATE keeps other writers out and lets readers in. In WAL mode BEGIN EXCLUSIVE
        // alone would still admit readers, so the exclusive locking mode is set before it. The
        // UPDATE assigns each value to itself, which makes a real write without changing the
        // progress.
        const char* sql = readersToo ? "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                                       "UPDATE prefs SET value = value WHERE key = 'NO_PLAYERCOINS';"
                                     : "BEGIN IMMEDIATE;";
        EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    }
    ~LockHolder() {
        // Rolling back drops the pending UPDATE, so the byte comparison after the launch finds the
        // file as it was.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

private:
    sqlite3* db_ = nullptr;
};

// An obstacle to writing: set up on a folder holding a good save, with what the child needs.
struct Obstacle {
    const char* name;
    bool valuesReadable;  // the save can still be read while the obstacle stands
    std::function<std::function<void()>(const fs::path& folder, ChildSetup& setup)> raise;  // returns the removal
};

// Tries the whole start with a harmless command. A failed change of user ends in 126; a folder on
// the executable's path that is closed to that user makes execve() fail and ends in 127.
bool canRunAsNobody(const fs::path& folder) {
    ChildSetup setup;
    setup.user = kNobody;
    const ChildExit probe = runToEnd({"--help"}, folder, setup);
    return probe.code == 0;
}

void expectUnwritableHandled(const Launch& launch, const ChildExit& run, const Obstacle& obstacle,
                             const fs::path& folder) {
    ASSERT_EQ(run.signal, 0) << "the command crashed: " << run.err;
    // A launch that must save reports failure with 1, such as "battle"; one that just reads, such
    // as "prefs get", still succeeds with 0.
    EXPECT_EQ(run.code, launch.writes ? 1 : 0) << run.err;
    EXPECT_NE(run.err.find((folder / kSaveName).string()), std::string::npos) << "standard error names the save:\n"
                                                                              << run.err;
    // While readers are locked out as well, the shown coins are not judged, because the command
    // cannot know the stored ones.
    if (const auto coins = coinsShown(launch, run)) {
        if (obstacle.valuesReadable) {
            EXPECT_EQ(*coins, 777) << "the progress is shown as found";
        }
    }
    if (std::string(launch.name) == "battle") {
        EXPECT_NE(run.out.find("\"stage\":\"1_1\""), std::string::npos) << "the battle is still fought: " << run.out;
    }
}

TEST_F(DamagedSave, UnwritableSaveIsShownAsFoundAndNeverChanged) {
    const bool root = geteuid() == 0;
    std::vector<Obstacle> obstacles = {
        {"locked for writing by another process", true,
         [](const fs::path& folder, ChildSetup&) -> std::function<void()> {
             // std::function needs a copyable callable and LockHolder cannot be copied, so a
             // shared_ptr carries it. The lock ends when the returned function is called, not when
             // that function is destroyed, which lets the checks after it open the save.
             auto lock = std::make_shared<LockHolder>(folder / kSaveName, false);
             return [lock]() mutable { lock.reset(); };
         }},
        {"locked outright by another process", false,
         [](const fs::path& folder, ChildSetup&) -> std::function<void()> {
             auto lock = std::make_shared<LockHolder>(folder / kSaveName, true);
             return [lock]() mutable { lock.reset(); };
         }},
        {"read-only file", true,
         [root](const fs::path& folder, ChildSetup& setup) -> std::function<void()> {
             fs::permissions(folder / kSaveName, fs::perms(0444));
             // Without root the test's own user is already bound by the permission bits, so no
             // change of user is needed.
             if (root) setup.user = kNobody;
             return [folder] { fs::permissions(folder / kSaveName, fs::perms(0644)); };
         }},
        {"read-only folder", true,
         [root](const fs::path& folder, ChildSetup& setup) -> std::function<void()> {
             // The file itself is opened to all, leaving the folder as the sole obstacle: SQLite
             // cannot create its log or journal beside the save.
             fs::permissions(folder / kSaveName, fs::perms(0666));
             fs::permissions(folder, fs::perms(0555));
             if (root) setup.user = kNobody;
             return [folder] {
                 fs::permissions(folder, fs::perms(0755));
                 fs::permissions(folder / kSaveName, fs::perms(0644));
             };
         }},
        {"no file may grow (file-size limit 0)", true,
         [](const fs::path&, ChildSetup& setup) -> std::function<void()> {
             // An optional holding 0 still counts as given, so the limit is applied. It belongs to
             // the child and ends with it, hence the empty removal.
             setup.fileSizeLimitBytes = 0;
             return [] {};
         }},
    };
    // The probe matters just for root, since otherwise no obstacle changes the user.
    if (root && !canRunAsNobody(scratch_.path())) {
        GTEST_SKIP() << "the executable cannot be run as an unprivileged user here (a folder on its path is closed)";
    }

    int n = 0;
    for (const Obstacle& obstacle : obstacles) {
        for (const Launch& launch : launches()) {
            SCOPED_TRACE(std::string(obstacle.name) + ", " + launch.name);
            const fs::path folder = copyOfGoodSave("case" + std::to_string(n++));
            // Lets the unprivileged child create files here, so that nothing but the obstacle
            // stops it. It must come before raise(), which may narrow the folder to 0555 again.
            if (root) fs::permissions(folder, fs::perms(0777));
            const std::string bytes = readFile(folder / kSaveName);
            ChildSetup setup;
            setup.input = launch.script;
            // Runs before the child starts, because it may also fill in the user or the size limit
            // in setup.
            const std::function<void()> remove = obstacle.raise(folder, setup);

            const ChildExit run = runToEnd(argsOf(launch, folder), scratch_.path(), setup);
            // The obstacle goes before the checks, since dumpOf() has to open the save without a
            // message. A fatal failure inside expectUnwritableHandled() leaves just that function,
            // so the comparisons below still run.
            remove();
            expectUnwritableHandled(launch, run, obstacle, folder);
            EXPECT_EQ(readFile(folder / kSaveName), bytes) << "the save was changed";
            EXPECT_TRUE(keptAside(folder).empty()) << "a save that only cannot be written is never moved";
            EXPECT_EQ(dumpOf(folder, scratch_.path()), goodDump_) << "the progress reads back intact";
        }
    }
}

// A real full file system: a small tmpfs, mounted in a mount namespace of this test process only
// (it goes with the process), filled up to the last byte.
TEST_F(DamagedSave, FullDiskLeavesTheSaveAsItWas) {
    // Making every mount private keeps the small file systems from spreading to the rest of the
    // system. Children started later inherit the namespace and see them. The || stops at the first
    // failing call, so errno belongs to that one.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        GTEST_SKIP() << "no private mount namespace for a small file system here (" << std::strerror(errno)
                     << "); the file-size limit case of UnwritableSaveIsShownAsFoundAndNeverChanged stands in";
    }
    int n = 0;
    for (const Launch& launch : launches()) {
        SCOPED_TRACE(launch.name);
        const fs::path folder = scratch_.path() / ("disk" + std::to_string(n++));
        fs::create_directories(folder);
        // Each launch gets a fresh file system, so its 512k are filled anew and no earlier launch
        // affects it.
        ASSERT_EQ(mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=512k"), 0) << std::strerror(errno);
        fs::copy_file(template_ / kSaveName, folder / kSaveName);
        const std::string bytes = readFile(folder / kSaveName);
        {
            // The stream turns false at the first write that fails, which ends the loop. Leaving
            // the block closes it, so the attempt below starts from a flushed file with a new
            // stream.
            std::ofstream filler(folder / "filler", std::ios::binary);
            const std::string block(4096, 'f');
            while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
            }
        }
        std::ofstream(folder / "filler", std::ios::binary | std::ios::app).put('x');  // not even one more byte

        // A script is written to the scratch folder, outside the full file system, so the launch
        // still gets its input.
        const ChildExit run = runToEnd(argsOf(launch, folder), scratch_.path(), {launch.script, {}, {}});
        // The space is freed before the checks, because dumpOf() expects the save to open without
        // a complaint.
        fs::remove(folder / "filler");
        // This Obstacle just carries valuesReadable to the check; its empty raise is not called.
        expectUnwritableHandled(launch, run, Obstacle{"full disk", true, {}}, folder);
        EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << "the message says the disk is full:\n"
                                                                              << run.err;
        EXPECT_EQ(readFile(folder / kSaveName), bytes) << "the save was changed";
        EXPECT_TRUE(keptAside(folder).empty());
        EXPECT_EQ(dumpOf(folder, scratch_.path()), goodDump_) << "the progress reads back intact";
        // The lazy unmount detaches the folder at once, even if something there is still in use.
        umount2(folder.c_str(), MNT_DETACH);
    }
}

// Writes that outgrow the space while the game runs fail with a message; what was saved stays.
TEST_F(DamagedSave, AWriteTooLargeForTheSpaceLeftFailsWithAMessageAndKeepsTheSave) {
    const fs::path folder = copyOfGoodSave("limit");
    // Leaves room for 32768 bytes beyond the present size: a save of 49152 bytes gives a limit of
    // 81920, less than the 100000 bytes about to be written.
    const long long limit = static_cast<long long>(fs::file_size(folder / kSaveName)) + 8 * 4096;
    const ChildExit set =
        runToEnd({"prefs", "--data-dir", folder.string(), "set", "SAVE_TEST_BIG", std::string(100000, 'b')},
                 scratch_.path(), {{}, limit, {}});
    ASSERT_EQ(set.signal, 0) << set.err;
    EXPECT_EQ(set.code, 1) << set.err;
    EXPECT_NE(set.err.find("not saved"), std::string::npos) << set.err;
    // Uses the same limit in a new process, which shows that the failed write left the save usable
    // and the space for small changes free.
    const ChildExit small = runToEnd({"prefs", "--data-dir", folder.string(), "set", "NO_PLAYERGEMS", "6"},
                                     scratch_.path(), {{}, limit, {}});
    EXPECT_EQ(small.code, 0) << "a small write still fits: " << small.err;
    const Json after = Json::parse(dumpOf(folder, scratch_.path()));
    EXPECT_FALSE(after.contains("SAVE_TEST_BIG"));
    // Compared as text, so the check does not depend on whether the dump writes the value as a
    // number or a string.
    EXPECT_EQ(app::jsonScalarText(after.at("NO_PLAYERCOINS").at("value")), "777");
    EXPECT_EQ(app::jsonScalarText(after.at("NO_PLAYERGEMS").at("value")), "6");
    EXPECT_TRUE(keptAside(folder).empty());
}

}  // namespace
}  // namespace reliability
