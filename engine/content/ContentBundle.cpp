/*
 * Turns the bytes of a bundle file into assets in memory and back again. loadFile() reads the
 * file, and parse() checks the closing checksum before it walks the header lines and payloads with
 * BodyReader; serialize() writes the same layout from a list of sources. Reading reports failure
 * through a null or empty result and an optional error text, while serialize() throws. Assets are
 * held by shared pointers, so they can outlive their bundle, and unload() decides whether those
 * still held elsewhere keep their payload.
 */
#include "engine/content/ContentBundle.h"

#include <array>
#include <charconv>
#include <fstream>
#include <set>
#include <stdexcept>
#include <system_error>

namespace engine {

namespace {

constexpr std::string_view kCrcPrefix = "crc32 ";

// The CRC remainder of each byte value, which lets crc32() work a byte at a time instead of a bit
// at a time. The table is a function-local static, so it is built once on first use, and the
// language makes that safe when several threads arrive together.
const std::array<std::uint32_t, 256>& crcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            // One step per bit, lowest bit first. For n = 128 seven shifts leave 1, and the eighth
            // turns it into 0xEDB88320.
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Accepts '!' to '~' only. Bytes above 127 fail whether char is signed or not: as negative values
// they are below ' ', as positive ones above '~'. The space must stay excluded because it
// separates the words of a header line.
bool isWord(std::string_view text) {
    if (text.empty() || text.size() > ContentBundle::kMaxNameLength) return false;
    for (char c : text) {
        if (c <= ' ' || c > '~') return false;
    }
    return true;
}

// Returns false so that a caller can report and leave in one statement. A null `error` means that
// the caller does not want the text.
bool fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// The same for functions that return a pointer: nullptr_t converts to whichever shared_ptr type
// they return.
std::nullptr_t refuse(std::string* error, std::string why) {
    fail(error, std::move(why));
    return nullptr;
}

// Fills the digits from the right, so small values keep their leading zeros: 0x1F gives
// "0000001f". parse() compares the checksum as text and relies on this fixed width and lower case.
std::string hex8(std::uint32_t value) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(8, '0');
    for (int i = 7; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = digits[value & 0xFu];
        value >>= 4;
    }
    return text;
}

// Splits at every single space and keeps the empty words, so that sloppy spacing can be refused
// later: "a  b" gives "a", "", "b". The words are views into `line` and stay valid only as long as
// the bytes behind it.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t space = line.find(' ', at);
        const std::size_t end = space == std::string_view::npos ? line.size() : space;
        words.push_back(line.substr(at, end - at));  // an empty word marks a doubled space
        at = end + 1;
        if (space == std::string_view::npos) break;
    }
    // The loop stops once it has passed a final space, so the empty word after it is added here:
    // "a " gives "a" and "".
    if (!line.empty() && line.back() == ' ') words.emplace_back();
    return words;
}

// Checks for digits first, so signs, spaces and an empty text are refused before the conversion. A
// number too large for Int comes back from from_chars as an error rather than wrapping. Leading
// zeros are accepted within the 12 characters.
template <class Int>
bool parseNumber(std::string_view text, Int& value) {
    if (text.empty() || text.size() > 12) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// Reads the bundle body: everything before the checksum line.
class BodyReader {
public:
    explicit BodyReader(std::string_view body) : body_(body) {}

    // Hands out the line without its '\n' but steps past it. On failure the position does not
    // move; `what` only names the missing line in the error text.
    bool line(std::string_view& out, std::string* error, const char* what) {
        const std::size_t end = body_.find('\n', at_);
        if (end == std::string_view::npos)
            return fail(error, std::string("the file ends before its ") + what + " line");
        out = body_.substr(at_, end - at_);
        at_ = end + 1;
        return true;
    }
    bool bytes(std::size_t count, std::string_view& out) {
        // Compares against what is left instead of adding to at_, because a huge length from the
        // file could overflow the sum. at_ never passes the end, so the subtraction cannot wrap.
        if (body_.size() - at_ < count) return false;
        out = body_.substr(at_, count);
        at_ += count;
        return true;
    }
    bool atEnd() const { return at_ == body_.size(); }

private:
    std::string_view body_;
    std::size_t at_ = 0;
};

// Splits the line into `words` and checks the keyword, the exact word count and every word after
// the keyword. An empty line gives no words, so the count test has to come before words[0]. The
// empty words left by doubled or trailing spaces fail either the count or isWord(). Error texts
// quote at most 60 characters of the input.
bool expectKeyword(std::string_view line, std::string_view keyword, std::size_t wordCount,
                   std::vector<std::string_view>& words, std::string* error) {
    words = splitWords(line);
    if (words.size() != wordCount || words[0] != keyword) {
        return fail(error, "expected a \"" + std::string(keyword) + "\" line, found \"" +
                               std::string(line.substr(0, 60)) + "\"");
    }
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (!isWord(words[i])) {
            return fail(error, "bad word \"" + std::string(words[i].substr(0, 60)) + "\" in the \"" +
                                   std::string(keyword) + "\" line");
        }
    }
    return true;
}

}  // namespace

// The inversions at the start and end cancel between calls, so data can be summed in pieces:
// crc32(b, crc32(a)) equals crc32 of a followed by b. Empty input returns `previous`.
std::uint32_t crc32(std::string_view bytes, std::uint32_t previous) {
    const auto& table = crcTable();
    std::uint32_t c = previous ^ 0xFFFFFFFFu;
    for (char ch : bytes) c = table[(c ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Parses the payload anew on each call, so a caller that needs many values should keep the map.
// After the asset has been released the payload is empty, and so is the result.
std::map<std::string, std::string> BundleAsset::properties() const {
    auto trim = [](std::string_view text) {
        const auto first = text.find_first_not_of(" \t\r");
        if (first == std::string_view::npos) return std::string_view{};
        const auto last = text.find_last_not_of(" \t\r");
        return text.substr(first, last - first + 1);
    };
    std::map<std::string, std::string> result;
    std::string_view rest = data_;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        // On a last line without '\n', `end` is npos and substr takes the whole rest. Trimming
        // also removes the '\r' of CRLF files and lets an indented '#' start a comment.
        const std::string_view line = trim(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        // Only the first '=' separates, so "a=b=c" gives the key "a" and the value "b=c". A line
        // "a=" stores an empty value, while "=b" is skipped for its empty key.
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = trim(line.substr(0, eq));
        if (key.empty()) continue;
        result[std::string(key)] = std::string(trim(line.substr(eq + 1)));
    }
    return result;
}

ContentBundle::ContentBundle(std::string name, std::vector<std::shared_ptr<BundleAsset>> assets)
    : name_(std::move(name)), assets_(std::move(assets)) {}

std::shared_ptr<ContentBundle> ContentBundle::parse(std::string_view bytes, std::string* error) {
    // The checksum line comes last; check it before reading anything else.
    if (bytes.empty()) return refuse(error, "the file is empty");
    // The size test also protects the `size() - 2` below from wrapping.
    if (bytes.size() < 2 || bytes.back() != '\n')
        return refuse(error, "the file does not end with its checksum line (truncated?)");
    // The search starts just before the final '\n', so it finds the end of the line above the
    // checksum line. If there is none, the checksum line is the whole file and the body is empty.
    const std::size_t previousEnd = bytes.rfind('\n', bytes.size() - 2);
    const std::size_t crcStart = previousEnd == std::string_view::npos ? 0 : previousEnd + 1;
    const std::string_view crcLine = bytes.substr(crcStart, bytes.size() - 1 - crcStart);
    if (crcLine.substr(0, kCrcPrefix.size()) != kCrcPrefix || crcLine.size() != kCrcPrefix.size() + 8) {
        return refuse(error, "the file does not end with its checksum line (truncated?)");
    }
    // The body keeps the '\n' that ends its last line, and the checksum covers that byte too.
    const std::string_view body = bytes.substr(0, crcStart);
    const std::string expected = hex8(crc32(body));
    if (crcLine.substr(kCrcPrefix.size()) != expected) {
        return refuse(error, "checksum mismatch: the file says " + std::string(crcLine.substr(kCrcPrefix.size())) +
                                 ", its contents give " + expected + " (damaged file)");
    }

    BodyReader reader(body);
    std::string_view line;
    std::vector<std::string_view> words;
    if (!reader.line(line, error, "header")) return nullptr;
    words = splitWords(line);
    if (words.size() != 2 || words[0] != kMagic) return refuse(error, "not a content bundle (bad header)");
    // Compared as text, so "01" is refused as well.
    if (words[1] != std::to_string(kVersion)) {
        return refuse(error, "unsupported bundle version \"" + std::string(words[1].substr(0, 20)) + "\"");
    }
    if (!reader.line(line, error, "name") || !expectKeyword(line, "name", 2, words, error)) return nullptr;
    std::string name(words[1]);
    std::size_t count = 0;
    if (!reader.line(line, error, "assets") || !expectKeyword(line, "assets", 2, words, error)) return nullptr;
    // The limit is checked before the loop, so the count in the file cannot drive it beyond
    // kMaxAssets.
    if (!parseNumber(words[1], count) || count > kMaxAssets) {
        return refuse(error, "bad asset count \"" + std::string(words[1]) + "\"");
    }

    std::vector<std::shared_ptr<BundleAsset>> assets;
    std::set<std::string, std::less<>> seen;
    for (std::size_t i = 0; i < count; ++i) {
        if (!reader.line(line, error, "asset") || !expectKeyword(line, "asset", 4, words, error)) return nullptr;
        std::size_t length = 0;
        if (!parseNumber(words[3], length)) {
            return refuse(error, "bad length \"" + std::string(words[3]) + "\" of asset " + std::string(words[1]));
        }
        if (!seen.insert(std::string(words[1])).second) {
            return refuse(error, "asset " + std::string(words[1]) + " appears twice");
        }
        std::string_view payload, newline;
        // The order matters: the payload first, then the one '\n' that closes it and is not part
        // of the stated length. Since the length decides where the payload ends, it may contain
        // line ends or even text that looks like an "asset" line.
        if (!reader.bytes(length, payload) || !reader.bytes(1, newline) || newline != "\n") {
            return refuse(error, "asset " + std::string(words[1]) + " is cut short");
        }
        // The strings are copied here, so the assets do not depend on `bytes` after parse()
        // returns.
        assets.push_back(
            std::make_shared<BundleAsset>(std::string(words[1]), std::string(words[2]), std::string(payload)));
    }
    if (!reader.atEnd()) return refuse(error, "unexpected bytes after the last asset");
    return std::make_shared<ContentBundle>(std::move(name), std::move(assets));
}

std::optional<std::string> ContentBundle::readFileBytes(const std::filesystem::path& file, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        fail(error, "no bundle file at " + file.string());
        return std::nullopt;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        fail(error, "cannot read " + file.string() + ": " + ec.message());
        return std::nullopt;
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > kMaxFileBytes) {
        fail(error, file.string() + " is too large for a content bundle");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // read() fails unless it gets the full size measured above, so a file that shrank in between
    // is reported instead of being padded with zeros. An empty file passes and is refused later by
    // parse().
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        fail(error, "cannot read " + file.string());
        return std::nullopt;
    }
    return bytes;
}

std::shared_ptr<ContentBundle> ContentBundle::loadFile(const std::filesystem::path& file, std::string* error) {
    const std::optional<std::string> bytes = readFileBytes(file, error);
    if (!bytes) return nullptr;
    // parse() reports into a separate string so that the path can be put in front of its reason.
    std::string why;
    auto bundle = parse(*bytes, &why);
    if (!bundle) fail(error, file.string() + ": " + why);
    return bundle;
}

// The counterpart of parse(): the lines must keep the order and single spaces that it expects.
// Names and types go through the same isWord() test as on reading, since a space in one would
// change the word count of its line.
std::string ContentBundle::serialize(const std::string& name, const std::vector<AssetSource>& assets) {
    if (!isWord(name)) throw std::invalid_argument("bad bundle name \"" + name + "\"");
    if (assets.size() > kMaxAssets) throw std::invalid_argument("too many assets");
    std::string out = std::string(kMagic) + " " + std::to_string(kVersion) + "\n";
    out += "name " + name + "\n";
    out += "assets " + std::to_string(assets.size()) + "\n";
    std::set<std::string> seen;
    for (const AssetSource& asset : assets) {
        if (!isWord(asset.name)) throw std::invalid_argument("bad asset name \"" + asset.name + "\"");
        if (!isWord(asset.type)) throw std::invalid_argument("bad type \"" + asset.type + "\" of asset " + asset.name);
        if (!seen.insert(asset.name).second) throw std::invalid_argument("asset " + asset.name + " appears twice");
        out += "asset " + asset.name + " " + asset.type + " " + std::to_string(asset.data.size()) + "\n";
        out += asset.data;
        out += '\n';
    }
    // The right-hand side is worked out before anything is appended, so the checksum covers `out`
    // up to but not including its own line.
    out += std::string(kCrcPrefix) + hex8(crc32(out)) + "\n";
    return out;
}

// A linear search in file order. The returned pointer shares ownership, so the asset stays alive
// for its holder after the bundle is unloaded or destroyed.
std::shared_ptr<const BundleAsset> ContentBundle::asset(std::string_view name) const {
    if (!loaded_) return nullptr;
    for (const auto& asset : assets_) {
        if (asset->name() == name) return asset;
    }
    return nullptr;
}

std::vector<std::string> ContentBundle::assetNames() const {
    std::vector<std::string> names;
    if (!loaded_) return names;
    for (const auto& asset : assets_) names.push_back(asset->name());
    return names;
}

void ContentBundle::unload(bool unloadAllLoadedObjects) {
    if (unloadAllLoadedObjects) {
        // Must run before the clear() below, which drops the bundle's pointers to the assets.
        // Holders keep a valid object with its name and type, but its data becomes empty.
        for (const auto& asset : assets_) asset->release();
    }
    assets_.clear();
    // Nothing sets this back to true: an unloaded bundle stays empty, and using it again means
    // parsing a new one.
    loaded_ = false;
}

}  // namespace engine
