#pragma once
// A small cache of downloaded content bundles, by address. No screen uses it: the boot scene
// loads its two bundles directly.

#include <map>
#include <memory>
#include <string>

#include "engine/routines/Routine.h"

namespace engine {
class ContentBundle;
}

namespace com::FarrowTK {

struct BundleRef {
    std::shared_ptr<engine::ContentBundle> bundle;
    std::string url;
};

class BundleManager {
public:
    static inline std::map<std::string, BundleRef> dictBundleRefs;

    static bool isDownloadedBundle(const std::string& inUrl);
    static std::shared_ptr<engine::ContentBundle> getBundle(const std::string& inUrl);
    // Downloads the bundle at inUrl (version hash as hexadecimal text) and records it. A failed
    // download ends the routine with the error "webRequest download error:" and the reason.
    static engine::Routine downloadBundle(std::string inUrl, std::string inHashValue);
    // Throws std::invalid_argument, the dictionary's duplicate-key error, when inUrl is present.
    static void addBundle(std::shared_ptr<engine::ContentBundle> inBundle, const std::string& inUrl);
    static void Unload(const std::string& inUrl, bool inAllObjects);
};

}  // namespace com::FarrowTK
