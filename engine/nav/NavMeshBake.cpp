/*
 * Stores navigation tiles together with the geometry they were built from, and gives them back
 * when that geometry matches. One list of floats, taken from the source in a fixed order, yields
 * the hash in the file name, the words written and the words compared on reading. A mismatch or
 * damage gives an empty result, not an error message.
 */
#include "engine/nav/NavMeshBake.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/content/ContentLoader.h"

namespace engine {

namespace {

constexpr char kMagic[8] = {'S', 'L', 'N', 'A', 'V', 'T', '0', '1'};

// The geometry as the floats it is compared by, in a fixed order.
std::vector<float> geometryWords(const NavMeshSource& s) {
    // Six words for ground and agent, then six per box: two boxes make 18 words, 72 bytes. A
    // geometry field left out here would let different geometries share a tile.
    std::vector<float> words = {s.minX, s.maxX, s.minZ, s.maxZ, s.agentRadius, s.agentHeight};
    for (const NavBox& box : s.obstacles) {
        for (int i = 0; i < 3; ++i) words.push_back(box.min[i]);
        for (int i = 0; i < 3; ++i) words.push_back(box.max[i]);
    }
    return words;
}

std::uint64_t fnv1a(const void* bytes, std::size_t size, std::uint64_t hash = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= p[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

template <class T>
void put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class T>
bool take(const std::string& in, std::size_t& at, T& value) {
    // As at stays within the input, the subtraction cannot wrap; a short input leaves at and value
    // unchanged.
    if (in.size() - at < sizeof value) return false;
    std::memcpy(&value, in.data() + at, sizeof value);
    at += sizeof value;
    return true;
}

}  // namespace

std::string bakedTileName(const NavMeshSource& source) {
    const std::vector<float> words = geometryWords(source);
    char hex[17];
    // Sixteen digits and the terminator fill hex. Two geometries with the same hash are still told
    // apart by the words in the file.
    std::snprintf(hex, sizeof hex, "%016llx",
                  static_cast<unsigned long long>(fnv1a(words.data(), words.size() * sizeof(float))));
    return std::string("navmesh-") + hex + ".tile";
}

std::filesystem::path bakedTileFolder() { return ContentLoader::defaultDataFolder() / "navmesh"; }

bool writeBakedTile(const std::filesystem::path& file, const NavMeshSource& source,
                    const std::vector<unsigned char>& tile, std::string& error) {
    const std::vector<float> words = geometryWords(source);
    // Without obstacles, 56 bytes precede the tile: 8 of magic, 8 of count, 24 of words, 8 of size
    // and 8 of checksum. readBakedTile takes them in this order.
    std::string out(kMagic, sizeof kMagic);
    put(out, static_cast<std::uint64_t>(words.size()));
    out.append(reinterpret_cast<const char*>(words.data()), words.size() * sizeof(float));
    put(out, static_cast<std::uint64_t>(tile.size()));
    put(out, fnv1a(tile.data(), tile.size()));
    out.append(reinterpret_cast<const char*>(tile.data()), tile.size());
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(out.data(), static_cast<std::streamsize>(out.size()));
    // Closing flushes, so the one check after it covers failures to open, write and flush.
    stream.close();
    if (!stream) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

std::vector<unsigned char> readBakedTile(const std::filesystem::path& file, const NavMeshSource& source) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return {};
    const std::string in((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (in.size() < sizeof kMagic || std::memcmp(in.data(), kMagic, sizeof kMagic) != 0) return {};
    std::size_t at = sizeof kMagic;
    const std::vector<float> words = geometryWords(source);
    std::uint64_t wordCount = 0;
    if (!take(in, at, wordCount) || wordCount != words.size()) return {};
    for (const float word : words) {
        float stored = 0.0f;
        if (!take(in, at, stored) || std::memcmp(&stored, &word, sizeof word) != 0) return {};
    }
    std::uint64_t size = 0;
    std::uint64_t checksum = 0;
    // The tile must fill the rest exactly, so cut-off files and trailing bytes are both refused.
    if (!take(in, at, size) || !take(in, at, checksum) || size == 0 || in.size() - at != size) return {};
    std::vector<unsigned char> tile(in.begin() + static_cast<std::ptrdiff_t>(at), in.end());
    if (fnv1a(tile.data(), tile.size()) != checksum) return {};
    return tile;
}

}  // namespace engine
