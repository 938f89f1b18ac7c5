/*
 * Loads bundles on a worker thread and hands the results to the main thread at frame starts. A
 * call makes a BundleRequest and queues a Job; work() reads and parses the file and stores the
 * outcome in the Shared block that both sides hold. poll(), or finishAll() outside a frame loop,
 * moves that outcome into the request and marks it done. The worker never touches the request
 * itself, so its fields need no lock. mutex_ guards the queue and the stop flag, and each Shared
 * has its own mutex for its result.
 */
#include "engine/content/ContentLoader.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "engine/core/Engine.h"

namespace engine {

// What the worker hands back for one request.
struct BundleRequest::Shared {
    // Guards the three result fields below; `finished` is set together with the other two, so
    // whoever sees it true can take them.
    std::mutex mutex;
    std::condition_variable finishedSignal;
    bool finished = false;
    std::shared_ptr<ContentBundle> bundle;
    std::string error;

    void finish(std::shared_ptr<ContentBundle> loaded, std::string why) {
        {
            const std::lock_guard lock(mutex);
            bundle = std::move(loaded);
            error = std::move(why);
            finished = true;
        }
        // Signalled after the lock is released, so a woken waiter does not at once block on the
        // same mutex.
        finishedSignal.notify_all();
    }
};

// --- Hash128 -------------------------------------------------------------------------------

Hash128 Hash128::parse(std::string_view hex) {
    Hash128 hash;
    int digits = 0;
    for (char c : hex) {
        int value = -1;
        if (c >= '0' && c <= '9') value = c - '0';
        if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
        // Stops at a character that is not a hex digit and also at a 33rd digit, so extra digits
        // are ignored instead of pushing the first ones out.
        if (value < 0 || digits == 32) break;
        // Shifts the 128-bit value left by one digit. `high` must go first because it takes over
        // the top four bits of `low` before they are shifted out: after "1" and sixteen zeros,
        // high is 1 and low is 0.
        hash.high = (hash.high << 4) | (hash.low >> 60);
        hash.low = (hash.low << 4) | static_cast<std::uint64_t>(value);
        ++digits;
    }
    return hash;
}

std::string Hash128::toString() const {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(32, '0');
    // i counts hex digits from the lowest one, so each half is filled from its right end:
    // positions 15 down to 0 for `high`, 31 down to 16 for `low`.
    for (int i = 0; i < 16; ++i) {
        text[static_cast<std::size_t>(15 - i)] = digits[(high >> (4 * i)) & 0xFu];
        text[static_cast<std::size_t>(31 - i)] = digits[(low >> (4 * i)) & 0xFu];
    }
    return text;
}

// --- BundleRequest -------------------------------------------------------------------------

const std::string& BundleRequest::empty() {
    // Static, so that error() can return a reference to it that outlives the call.
    static const std::string nothing;
    return nothing;
}

// This may come before the load has finished. The flag then makes complete() leave the arriving
// bundle out of the request.
void BundleRequest::dispose() {
    disposed_ = true;
    bundle_.reset();
}

// --- ContentLoader -------------------------------------------------------------------------

ContentLoader::ContentLoader(Engine& engine) : engine_(engine), dataFolder_(defaultDataFolder()) {
    engine_.addFrameHook(FramePhase::Input, [this] { poll(); });
    // Started in the constructor body, when the mutex, queue and stop flag that work() uses have
    // all been constructed.
    worker_ = std::thread([this] { work(); });
    cacheReady_ = true;
}

// Drops the jobs not yet started and waits for the one in progress. Requests still pending at this
// point never turn done.
ContentLoader::~ContentLoader() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

std::filesystem::path ContentLoader::defaultDataFolder() {
    std::error_code error;
    // The Linux link to the running program. If it cannot be read, the data folder is looked for
    // in the current directory.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && executable.has_parent_path()) {
        // Beside the executable in a build folder; installed, in ../share/stick-legion from it.
        const std::filesystem::path beside = executable.parent_path() / "data";
        const std::filesystem::path installed = executable.parent_path().parent_path() / "share" / "stick-legion";
        // The installed folder is chosen only when it exists and the one beside the executable
        // does not; with neither present the result is still `beside`.
        if (!std::filesystem::is_directory(beside, error) && std::filesystem::is_directory(installed, error)) {
            return installed;
        }
        return beside;
    }
    return std::filesystem::current_path(error) / "data";
}

std::shared_ptr<BundleRequest> ContentLoader::loadAsync(const std::filesystem::path& file) {
    return enqueue(file, file.string(), {}, 0);
}

std::shared_ptr<BundleRequest> ContentLoader::downloadAsync(const std::string& url, Hash128 version,
                                                            std::uint32_t crc) {
    const std::size_t schemeEnd = url.find("://");
    // Without "://" the whole text is taken as a local path.
    if (schemeEnd == std::string::npos) {
        if (url.empty()) return failed(url, version, "empty address");
        return enqueue(url, url, version, crc);
    }
    std::string scheme = url.substr(0, schemeEnd);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme == "http" || scheme == "https") {
        return failed(url, version, "Cannot connect to destination host (this build has no network access)");
    }
    if (scheme != "file") return failed(url, version, "unsupported address scheme \"" + scheme + "\"");
    std::string path = url.substr(schemeEnd + 3);
    if (path.rfind("localhost/", 0) == 0) path.erase(0, 9);
    if (path.empty() || path.front() != '/') return failed(url, version, "a file address needs an absolute path");
    return enqueue(path, url, version, crc);
}

std::shared_ptr<BundleRequest> ContentLoader::enqueue(std::filesystem::path file, std::string source, Hash128 version,
                                                      std::uint32_t crc) {
    auto request = std::make_shared<BundleRequest>();
    request->shared_ = std::make_shared<BundleRequest::Shared>();
    request->source_ = std::move(source);
    request->version_ = version;
    request->issuedFrame_ = engine_.time().frameCount();
    {
        const std::lock_guard lock(mutex_);
        // The job gets only the shared block, not the request, which keeps the request's own
        // fields out of the worker's reach.
        jobs_.push_back(Job{std::move(file), crc, request->shared_});
    }
    wake_.notify_one();
    pending_.push_back(request);
    return request;
}

// The result is finished at once without the worker, but the request still goes through pending_.
// Callers therefore see it turn done at a frame start, like one that was really loaded.
std::shared_ptr<BundleRequest> ContentLoader::failed(std::string source, Hash128 version, std::string error) {
    auto request = std::make_shared<BundleRequest>();
    request->shared_ = std::make_shared<BundleRequest::Shared>();
    request->shared_->finish(nullptr, std::move(error));
    request->source_ = std::move(source);
    request->version_ = version;
    request->issuedFrame_ = engine_.time().frameCount();
    pending_.push_back(request);
    return request;
}

// Moves the worker's result into the request. Without `wait` an unfinished request is left as it
// is for a later poll.
void ContentLoader::complete(BundleRequest& request, bool wait) {
    BundleRequest::Shared& shared = *request.shared_;
    std::unique_lock lock(shared.mutex);
    // The predicate covers a result that arrived before the wait began, as well as spurious
    // wake-ups.
    if (wait) shared.finishedSignal.wait(lock, [&] { return shared.finished; });
    if (!shared.finished) return;
    if (!request.disposed_) request.bundle_ = std::move(shared.bundle);
    request.error_ = std::move(shared.error);
    request.done_ = true;
}

void ContentLoader::poll() {
    const std::int64_t frame = engine_.time().frameCount();
    for (const auto& request : pending_) {
        if (completion_ == Completion::NextFrame) {
            // A request made in frame 10 is skipped by a poll in frame 10 and completed by the one
            // in frame 11, which blocks if the worker is not ready.
            if (request->issuedFrame_ < frame) complete(*request, true);
        } else {
            complete(*request, false);
        }
    }
    // Removal waits until the loop is over, because erasing inside it would invalidate the
    // iteration. The remaining requests keep their order.
    std::erase_if(pending_, [](const std::shared_ptr<BundleRequest>& r) { return r->done_; });
}

// Waits whatever the completion mode is, and also takes requests made in the current frame.
void ContentLoader::finishAll() {
    for (const auto& request : pending_) complete(*request, true);
    pending_.clear();
}

// The worker's loop: takes jobs in the order they were queued until the destructor sets stopping_.
// The lock is held only to take a job, so the main thread can queue more during a slow read.
void ContentLoader::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        std::string error;
        std::shared_ptr<ContentBundle> bundle;
        if (const std::optional<std::string> bytes = ContentBundle::readFileBytes(job.file, &error)) {
            // This sum covers the whole file including its own checksum line, unlike the one
            // parse() verifies, so the two values differ in what they measure.
            if (job.crc != 0 && crc32(*bytes) != job.crc) {
                error = "CRC mismatch of " + job.file.string();
            } else {
                std::string why;
                bundle = ContentBundle::parse(*bytes, &why);
                if (!bundle) error = job.file.string() + ": " + why;
            }
        }
        // Failed jobs come through here as well, with a null bundle; otherwise a main thread
        // waiting in complete() would never wake.
        job.shared->finish(std::move(bundle), std::move(error));
    }
}

}  // namespace engine
