#pragma once
// A content bundle: a file of named assets (models, clips, palettes...) shipped in the read-only
// data folder and loaded as a whole.
//
// File layout (text header lines end in '\n'; payloads are raw bytes of the stated length):
//
//     STICK-LEGION-BUNDLE 1
//     name <bundle name>
//     assets <count>
//     asset <name> <type> <byte length>
//     <payload bytes>
//     ...                                  (one "asset" line and payload per asset)
//     crc32 <8 lower-case hex digits>
//
// The CRC-32 (the zlib/PNG polynomial) covers every byte before the "crc32" line; nothing may
// follow that line. Names and types are 1-128 printable ASCII characters without spaces; asset
// names are unique. A payload is usually text of "key=value" lines ('#' starts a comment line),
// read with BundleAsset::properties().

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class BundleAsset {
public:
    BundleAsset(std::string name, std::string type, std::string data)
        : name_(std::move(name)), type_(std::move(type)), data_(std::move(data)) {}

    const std::string& name() const { return name_; }
    const std::string& type() const { return type_; }
    // The payload; empty once its bundle was unloaded together with its loaded assets.
    const std::string& data() const { return data_; }
    bool isLoaded() const { return loaded_; }
    // The payload's "key=value" lines (surrounding spaces trimmed; blank, '#' and lines without
    // '=' skipped; a repeated key keeps its last value).
    std::map<std::string, std::string> properties() const;

private:
    friend class ContentBundle;
    void release() {
        data_.clear();
        data_.shrink_to_fit();
        loaded_ = false;
    }

    std::string name_;
    std::string type_;
    std::string data_;
    bool loaded_ = true;
};

class ContentBundle {
public:
    static constexpr std::string_view kMagic = "STICK-LEGION-BUNDLE";
    static constexpr int kVersion = 1;
    static constexpr std::uintmax_t kMaxFileBytes = 64u * 1024u * 1024u;
    static constexpr std::size_t kMaxAssets = 4096;
    static constexpr std::size_t kMaxNameLength = 128;

    struct AssetSource {
        std::string name;
        std::string type;
        std::string data;
    };

    // The bundle the bytes hold, or null with the reason in *error (when given).
    static std::shared_ptr<ContentBundle> parse(std::string_view bytes, std::string* error = nullptr);
    // Reads and parses the file; null (with the reason) when it is missing, too large or damaged.
    static std::shared_ptr<ContentBundle> loadFile(const std::filesystem::path& file, std::string* error = nullptr);
    // The bytes of a file of at most kMaxFileBytes; nothing (with the reason) when it cannot be read.
    static std::optional<std::string> readFileBytes(const std::filesystem::path& file, std::string* error = nullptr);
    // The file bytes of a bundle of those assets; throws std::invalid_argument for a bad name,
    // type or a repeated asset name.
    static std::string serialize(const std::string& name, const std::vector<AssetSource>& assets);

    ContentBundle(std::string name, std::vector<std::shared_ptr<BundleAsset>> assets);

    const std::string& name() const { return name_; }
    // The asset of that name, or null when there is none or the bundle has been unloaded.
    std::shared_ptr<const BundleAsset> asset(std::string_view name) const;
    bool contains(std::string_view name) const { return asset(name) != nullptr; }
    // Asset names in file order (none once unloaded).
    std::vector<std::string> assetNames() const;
    std::size_t assetCount() const { return assets_.size(); }

    // Drops the bundle's assets. With unloadAllLoadedObjects, assets already handed out are
    // emptied as well; without it they stay usable by whoever holds them.
    void unload(bool unloadAllLoadedObjects);
    bool isLoaded() const { return loaded_; }

private:
    std::string name_;
    std::vector<std::shared_ptr<BundleAsset>> assets_;
    bool loaded_ = true;
};

// CRC-32 of the zlib/PNG polynomial (0xEDB88320 reflected), as zlib.crc32 computes it.
std::uint32_t crc32(std::string_view bytes, std::uint32_t previous = 0);

}  // namespace engine
