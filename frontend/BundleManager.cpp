/*
 * Keeps downloaded bundles in one static map keyed by address, shared by the whole program. The
 * download routine waits for the loader's cache, then for the request, and records the bundle only
 * when the request reports no error. Lookups never start a download, and an entry stays until it
 * is unloaded.
 */
#include "frontend/BundleManager.h"

#include <stdexcept>

#include "engine/content/ContentBundle.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Engine.h"

namespace com::FarrowTK {

namespace {

// Disposes of the download request however the routine ends: finished, failed or abandoned.
class RequestDisposal {
public:
    explicit RequestDisposal(std::shared_ptr<engine::BundleRequest> request) : request_(std::move(request)) {}
    ~RequestDisposal() { request_->dispose(); }
    RequestDisposal(const RequestDisposal&) = delete;
    RequestDisposal& operator=(const RequestDisposal&) = delete;

private:
    std::shared_ptr<engine::BundleRequest> request_;
};

}  // namespace

bool BundleManager::isDownloadedBundle(const std::string& inUrl) { return dictBundleRefs.count(inUrl) != 0; }

std::shared_ptr<engine::ContentBundle> BundleManager::getBundle(const std::string& inUrl) {
    // Uses find rather than operator[], which would insert an empty entry and make the address
    // count as downloaded.
    auto it = dictBundleRefs.find(inUrl);
    return it == dictBundleRefs.end() ? nullptr : it->second.bundle;
}

// Both strings are taken by value so that they live in the routine's frame across its waits.
engine::Routine BundleManager::downloadBundle(std::string inUrl, std::string inHashValue) {
    if (isDownloadedBundle(inUrl)) {
        // An address already present still costs one frame, and its hash is not compared.
        co_await engine::waitForOneFrame();
        co_return;
    }
    auto& loader = engine::Engine::current().system<engine::ContentLoader>();
    while (!loader.isCacheReady()) co_await engine::waitForOneFrame();

    const auto request = loader.downloadAsync(inUrl, engine::Hash128::parse(inHashValue), 0);
    // Being a local of the routine, this also runs when the throw below unwinds or the suspended
    // routine is destroyed.
    const RequestDisposal disposal(request);
    engine::BundleRequest* pending = request.get();  // a plain pointer: see ContentLoader.h
    co_await engine::waitUntilTrue([pending] { return pending->isDone(); });
    if (!request->error().empty()) throw std::runtime_error("webRequest download error:" + request->error());
    // The address is checked again in here, since another routine may have added it during the
    // waits; the duplicate then ends this routine with an exception.
    addBundle(request->bundle(), inUrl);
}

void BundleManager::addBundle(std::shared_ptr<engine::ContentBundle> inBundle, const std::string& inUrl) {
    if (isDownloadedBundle(inUrl)) {
        throw std::invalid_argument("An item with the same key has already been added. Key: " + inUrl);
    }
    dictBundleRefs.emplace(inUrl, BundleRef{std::move(inBundle), inUrl});
}

void BundleManager::Unload(const std::string& inUrl, bool inAllObjects) {
    auto it = dictBundleRefs.find(inUrl);
    if (it == dictBundleRefs.end()) return;
    // The entry may hold a null bundle, as addBundle accepts one. Other holders of the pointer
    // keep the object, but its content has been unloaded for them too.
    if (it->second.bundle) it->second.bundle->unload(inAllObjects);
    it->second.bundle.reset();
    dictBundleRefs.erase(it);
}

}  // namespace com::FarrowTK
