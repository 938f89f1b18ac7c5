#pragma once
// Asynchronous loading of content bundles on one worker thread, with completion polled from the
// main loop.
//
//     auto request = engine.system<ContentLoader>().loadAsync(path);
//     BundleRequest* pending = request.get();
//     co_await engine::waitUntilTrue([pending] { return pending->isDone(); });
//     std::shared_ptr<ContentBundle> bundle = request->bundle();   // null: missing or damaged
//
// (GCC 12 destroys a lambda written inside a co_await expression twice, so such a lambda must
// capture nothing with a destructor: a plain pointer, not the shared_ptr.)
//
// The worker only reads and parses files; a request turns done on the main thread, at the start
// of a frame (the Input phase). By default every request turns done at the start of the frame
// after the one it was made in, the main loop waiting there for the worker if it is not finished
// yet, so a headless run sees the same frames whatever the disk's speed (Completion::NextFrame).
// With Completion::WhenReady a request turns done at the first frame start after the worker has
// finished it, and the main loop never waits.
//
// Downloads: downloadAsync(url, version) fetches a bundle from a file:// address or a local path
// (read on the worker like a load); http and https addresses fail at once with an error text,
// since this build has no network access.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/content/ContentBundle.h"

namespace engine {

class Engine;

// A 128-bit version hash of a downloaded bundle, written as up to 32 hexadecimal digits.
struct Hash128 {
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    // Reads the leading hexadecimal digits (at most 32, the last one given being the lowest);
    // reading stops at the first other character, so "" and "zz" give the zero hash.
    static Hash128 parse(std::string_view hex);
    bool isValid() const { return high != 0 || low != 0; }
    std::string toString() const;  // 32 lower-case hex digits
    friend bool operator==(const Hash128&, const Hash128&) = default;
};

class ContentLoader;

class BundleRequest {
public:
    // Finished (successfully or not); changes only at the start of a frame, on the main thread.
    bool isDone() const { return done_; }
    // The loaded bundle once done; null while loading, after a failure, or once disposed.
    std::shared_ptr<ContentBundle> bundle() const { return done_ ? bundle_ : nullptr; }
    // Why no bundle was loaded (empty while loading and on success).
    const std::string& error() const { return done_ ? error_ : empty(); }
    const std::string& source() const { return source_; }
    const Hash128& version() const { return version_; }
    // Lets go of the result; the request stays done.
    void dispose();

private:
    friend class ContentLoader;
    struct Shared;
    static const std::string& empty();

    std::shared_ptr<Shared> shared_;  // written by the worker, taken over by the main thread
    std::string source_;
    Hash128 version_;
    std::int64_t issuedFrame_ = 0;
    bool done_ = false;
    bool disposed_ = false;
    std::shared_ptr<ContentBundle> bundle_;
    std::string error_;
};

class ContentLoader {
public:
    enum class Completion { NextFrame, WhenReady };

    explicit ContentLoader(Engine& engine);
    ~ContentLoader();
    ContentLoader(const ContentLoader&) = delete;
    ContentLoader& operator=(const ContentLoader&) = delete;

    // The read-only data folder the game's bundles live in; by default the folder "data" beside
    // the running executable, or, when there is none, ../share/stick-legion from it (installed).
    const std::filesystem::path& dataFolder() const { return dataFolder_; }
    void setDataFolder(std::filesystem::path folder) { dataFolder_ = std::move(folder); }
    static std::filesystem::path defaultDataFolder();

    Completion completion() const { return completion_; }
    void setCompletion(Completion completion) { completion_ = completion; }

    // Starts loading the bundle file; never throws for a bad file (the request fails instead).
    std::shared_ptr<BundleRequest> loadAsync(const std::filesystem::path& file);
    // Starts a download of the bundle at the address (file://, a local path, or http(s), which
    // fails). `crc` 0 means none; otherwise the file's own CRC-32 must match it.
    std::shared_ptr<BundleRequest> downloadAsync(const std::string& url, Hash128 version, std::uint32_t crc = 0);
    // Whether downloads can start (the download cache is set up once the worker runs).
    bool isCacheReady() const { return cacheReady_; }

    // Requests made and not yet done.
    std::size_t pendingCount() const { return pending_.size(); }
    // Blocks until every pending request has been finished by the worker and marks them done
    // (for tools and tests that load outside a frame loop).
    void finishAll();

private:
    struct Job {
        std::filesystem::path file;
        std::uint32_t crc = 0;
        std::shared_ptr<BundleRequest::Shared> shared;
    };

    void poll();
    std::shared_ptr<BundleRequest> enqueue(std::filesystem::path file, std::string source, Hash128 version,
                                           std::uint32_t crc);
    std::shared_ptr<BundleRequest> failed(std::string source, Hash128 version, std::string error);
    void complete(BundleRequest& request, bool wait);
    void work();

    Engine& engine_;
    std::filesystem::path dataFolder_;
    Completion completion_ = Completion::NextFrame;
    bool cacheReady_ = false;
    std::vector<std::shared_ptr<BundleRequest>> pending_;  // issue order

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace engine
