// What the store leaves unsynced: a VFS over SQLite's own one notes every write and sync of each
// file, so the tests can say what a power cut at that moment could take away.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/storage/KeyValueStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Files (by name) with writes that no sync has covered yet; the shared-memory index is never
// synced by SQLite (it is rebuilt from the log) and is left out.
std::map<std::string, bool>& unsyncedFiles() {
    static std::map<std::string, bool> files;
    return files;
}

// Writes and syncs of every watched file, counted since the watch began.
struct FileActivity {
    int writes = 0;
    int syncs = 0;
};
FileActivity& activity() {
    static FileActivity counted;
    return counted;
}

sqlite3_vfs* realVfs = nullptr;

struct WatchedFile {
    sqlite3_file base;
    sqlite3_file* real;
    const char* name;
};

sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<WatchedFile*>(file)->real; }
void markWritten(sqlite3_file* file) {
    if (const char* name = reinterpret_cast<WatchedFile*>(file)->name) {
        unsyncedFiles()[name] = true;
        ++activity().writes;
    }
}

// clang-format off
const sqlite3_io_methods* watchedMethods() {
    static const sqlite3_io_methods methods = {
        3,
        [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); },
        [](sqlite3_file* f, void* out, int n, sqlite3_int64 at) { return real(f)->pMethods->xRead(real(f), out, n, at); },
        [](sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
            markWritten(f);
            return real(f)->pMethods->xWrite(real(f), in, n, at);
        },
        [](sqlite3_file* f, sqlite3_int64 size) {
            markWritten(f);
            return real(f)->pMethods->xTruncate(real(f), size);
        },
        [](sqlite3_file* f, int flags) {
            const int rc = real(f)->pMethods->xSync(real(f), flags);
            const char* name = reinterpret_cast<WatchedFile*>(f)->name;
            if (rc == SQLITE_OK && name) unsyncedFiles()[name] = false;
            ++activity().syncs;
            return rc;
        },
        [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); },
        [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
        [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
        [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
        [](sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
        [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
        [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
        [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
            return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
        },
        [](sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); },
        [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
        [](sqlite3_file* f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); },
        [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) { return real(f)->pMethods->xFetch(real(f), at, n, out); },
        [](sqlite3_file* f, sqlite3_int64 at, void* page) { return real(f)->pMethods->xUnfetch(real(f), at, page); },
    };
    return &methods;
}
// clang-format on

int watchedOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* watched = reinterpret_cast<WatchedFile*>(file);
    watched->real = reinterpret_cast<sqlite3_file*>(watched + 1);
    const bool index = name && std::string(name).ends_with("-shm");
    watched->name = index ? nullptr : name;
    const int rc = realVfs->xOpen(realVfs, name, watched->real, flags, outFlags);
    watched->base.pMethods = watched->real->pMethods ? watchedMethods() : nullptr;
    return rc;
}

int watchedDelete(sqlite3_vfs*, const char* name, int syncFolder) {
    unsyncedFiles().erase(name);
    return realVfs->xDelete(realVfs, name, syncFolder);
}

// While it lives, every database opened without a named VFS goes through the watch.
class SyncWatch {
public:
    SyncWatch() {
        realVfs = sqlite3_vfs_find(nullptr);
        vfs_ = *realVfs;
        vfs_.zName = "sync-watch";
        vfs_.szOsFile = static_cast<int>(sizeof(WatchedFile)) + realVfs->szOsFile;
        vfs_.xOpen = watchedOpen;
        vfs_.xDelete = watchedDelete;
        vfs_.pNext = nullptr;
        sqlite3_vfs_register(&vfs_, 1);
        unsyncedFiles().clear();
        activity() = {};
    }
    ~SyncWatch() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(realVfs, 1);
    }
    SyncWatch(const SyncWatch&) = delete;
    SyncWatch& operator=(const SyncWatch&) = delete;

    static FileActivity counted() { return activity(); }

    // The files with writes a power cut could still take away.
    static std::vector<std::string> unsynced() {
        std::vector<std::string> names;
        for (const auto& [name, dirty] : unsyncedFiles()) {
            if (dirty) names.push_back(fs::path(name).filename().string());
        }
        return names;
    }

private:
    sqlite3_vfs vfs_{};
};

class KeyValueStoreSyncTest : public testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        std::ostringstream name;
        name << "key-value-store-sync-" << getpid() << "-" << std::hex << random() << random();
        folder_ = fs::temp_directory_path() / name.str();
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(folder_, error);
    }
    fs::path file() const { return folder_ / "prefs.sqlite3"; }
    fs::path folder_;
};

using Names = std::vector<std::string>;

// Every acknowledged flush, and the closing, leave nothing of the save to a later sync; what
// opening writes (its probe) may wait for one, since it writes nothing a player made.
TEST_F(KeyValueStoreSyncTest, AcknowledgedWritesAndTheClosedFileAreSynced) {
    const SyncWatch watch;
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run) + (run == 0 ? ", a new file" : ", the file of the run before"));
        {
            const auto store = KeyValueStore::open(file());
            ASSERT_TRUE(store->isPersistent()) << store->problem();
            EXPECT_EQ(store->getInt("stars"), run);
            store->setInt("stars", run + 1);
            ASSERT_TRUE(store->flush());
            EXPECT_EQ(SyncWatch::unsynced(), Names{}) << "after a flush";
            {
                const KeyValueStore::FlushTogether together(*store);
                store->setString("unlocked", std::string(5000, 'y'));  // more than a page
                store->setInt("coins", 10 * run);
            }
            EXPECT_EQ(SyncWatch::unsynced(), Names{}) << "after writes flushed together";
            EXPECT_TRUE(store->flush()) << "nothing pending";
            EXPECT_EQ(SyncWatch::unsynced(), Names{});
        }
        EXPECT_EQ(SyncWatch::unsynced(), Names{}) << "after closing";
        {
            const auto store = KeyValueStore::open(file());
            EXPECT_EQ(store->getInt("stars"), run + 1);
        }
        EXPECT_EQ(SyncWatch::unsynced(), Names{}) << "after opening and closing without a write";
    }
}

// A process that only reads a save (a battle that changes nothing, prefs get) neither writes nor
// waits for a sync: opening a file already set up only takes the write lock, to show it can.
TEST_F(KeyValueStoreSyncTest, OpeningAndClosingASaveAlreadySetUpWritesAndSyncsNothing) {
    const SyncWatch watch;
    {
        const auto store = KeyValueStore::open(file());
        store->setInt("stars", 3);
        ASSERT_TRUE(store->flush());
    }
    const FileActivity made = SyncWatch::counted();
    EXPECT_GT(made.writes, 0) << "the watch sees the first open's set-up and the flush";
    EXPECT_GT(made.syncs, 0);
    for (int run = 0; run < 2; ++run) {
        {
            const auto store = KeyValueStore::open(file());
            ASSERT_TRUE(store->isPersistent()) << store->problem();
            EXPECT_EQ(store->getInt("stars"), 3);
            store->setInt("stars", 3);  // the value it already holds
            EXPECT_TRUE(store->flush());
        }
        EXPECT_EQ(SyncWatch::counted().writes, made.writes) << "run " << run;
        EXPECT_EQ(SyncWatch::counted().syncs, made.syncs) << "run " << run;
    }
}

}  // namespace
}  // namespace engine
