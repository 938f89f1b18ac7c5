/*
 * Turns strings and 32-bit integers into Base64 text and back, through a small XML document
 * enciphered with Triple DES under keys derived from a password. Encrypt wraps the value in a
 * document, and EncryptString pads, enciphers and encodes it. Decrypt runs the same path backwards
 * through DecryptString and ElementText, checking at each stage what the previous one handed over.
 * The constructor derives the key schedules and the IV once, and later calls only read them, so
 * the same key and value give the same text each time. Failures reach the caller of Encrypt as an
 * empty string and the caller of Decrypt as std::nullopt, not as exceptions.
 */
#include "state/Cryptography.h"

// The block routines are deprecated in OpenSSL 3 in favour of the provider interface, whose start-up
// and algorithm lookups cost more than every stored value a battle reads.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/des.h>
#include <openssl/md5.h>

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstring>
#include <memory>
#include <utility>

namespace com::FarrowTK {
namespace {

// Written in front of each document by both Encrypt forms. Reading does not depend on it:
// ElementText does not ask the parser for declarations, so it never shows up among the parsed
// nodes.
constexpr std::string_view kDeclaration = R"(<?xml version="1.0" encoding="utf-8"?>)";

// ---- UTF-8 and XML characters ----

// Length of the well-formed UTF-8 sequence at text[at] and its code point; 0 if malformed
// (stray continuation byte, overlong form, surrogate, above U+10FFFF, cut short).
std::size_t DecodeUtf8(std::string_view text, std::size_t at, char32_t& codePoint) {
    // Requires at < text.size(), since the lead byte is read before any length check.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    // Only the second byte needs a narrower range for some leads. After E0 a byte below A0 would
    // be overlong, after ED one above 9F would be a surrogate, after F0 one below 90 would be
    // overlong, and after F4 one above 8F would pass U+10FFFF. Leads C0 and C1 could only start
    // overlong forms and are refused outright.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;  // allowed range of the second byte
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() - at < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
        // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC.
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    return length;
}

bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Well-formed UTF-8 of characters that XML 1.0 allows.
bool IsXmlText(std::string_view text) {
    // The empty text passes, so an empty string is a value that can be stored.
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(text, at, c);
        if (length == 0 || !IsXmlChar(c)) return false;
        at += length;
    }
    return true;
}

// Looser than IsXmlText: control characters such as U+0001 pass here and are refused later by
// ElementText.
bool IsUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(text, at, c);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

// The inverse of DecodeUtf8, without its checks: the caller must pass a valid code point, which
// ResolveReferences ensures through IsXmlChar. U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    const auto put = [&](unsigned value) { out.push_back(static_cast<char>(value)); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
}

// One byte per character of the key: its code below 128, '?' for any other character and for
// each byte that does not start a well-formed sequence.
std::string AsciiBytes(std::string_view key) {
    std::string bytes;
    for (std::size_t at = 0; at < key.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(key, at, c);
        bytes.push_back(length != 0 && c < 0x80 ? static_cast<char>(c) : '?');
        // A well-formed sequence is skipped whole and leaves one '?', so C3 A9 gives a single '?'.
        // A malformed byte advances by one, which also guarantees that the loop ends.
        at += length != 0 ? length : 1;
    }
    return bytes;
}

// ---- XML documents ----

std::optional<std::string> TextDocument(std::string_view value) {
    // Checked before anything is built, because XML has no way to write characters such as U+0001,
    // not even as references.
    if (!IsXmlText(value)) return std::nullopt;
    std::string document(kDeclaration);
    document += "<string>";
    // Going byte by byte is enough: bytes of multi-byte sequences are all 0x80 or above and cannot
    // match the markup characters. Escaping '>' as well keeps "]]>" out of the character data,
    // where XML forbids it.
    for (const char c : value) {
        switch (c) {
            case '&': document += "&amp;"; break;
            case '<': document += "&lt;"; break;
            case '>': document += "&gt;"; break;
            default: document.push_back(c);
        }
    }
    document += "</string>";
    return document;
}

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsXmlSpaceOnly(std::string_view text) {
    for (const char c : text) {
        if (!IsXmlSpace(c)) return false;
    }
    return true;
}

// Character data with its references resolved; std::nullopt for a bare '&', an entity other than
// the five predefined ones, or a character reference to a character XML does not allow.
std::optional<std::string> ResolveReferences(std::string_view data) {
    std::string text;
    for (std::size_t at = 0; at < data.size();) {
        if (data[at] != '&') {
            text.push_back(data[at++]);
            continue;
        }
        const std::size_t end = data.find(';', at);
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view name = data.substr(at + 1, end - at - 1);
        // Moves past the ';' before the replacement is appended, so resolved text is not scanned
        // again: "&amp;lt;" yields the four characters "&lt;", not '<'.
        at = end + 1;
        if (name == "amp") text.push_back('&');
        else if (name == "lt") text.push_back('<');
        else if (name == "gt") text.push_back('>');
        else if (name == "quot") text.push_back('"');
        else if (name == "apos") text.push_back('\'');
        else if (name.size() >= 2 && name[0] == '#') {
            // Only a lower-case 'x' marks hexadecimal, as XML requires. "&#x41;" and "&#65;" both
            // give 'A'.
            const bool hex = name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            std::uint32_t code = 0;
            const auto [ptr, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            // std::from_chars stops at the first character that is no digit, so ptr must have
            // reached the end, or "&#65z;" would pass as 65. A number too large for 32 bits comes
            // back as an error, and "&#x;" fails on its empty digits.
            if (digits.empty() || error != std::errc{} || ptr != digits.data() + digits.size() || !IsXmlChar(code)) {
                return std::nullopt;
            }
            AppendUtf8(text, code);
        } else {
            return std::nullopt;
        }
    }
    return text;
}

// The text content of the document's one element, which must be named `rootName` and hold
// character data only (comments and CDATA sections allowed). std::nullopt if the text is not
// such a well-formed document.
std::optional<std::string> ElementText(const std::string& document, std::string_view rootName) {
    // A fragment parse keeps text outside the element, so stray text can be refused below.
    constexpr unsigned kFlags = pugi::parse_cdata | pugi::parse_eol | pugi::parse_ws_pcdata | pugi::parse_fragment;
    // The flags leave out parse_escapes because pugixml lets unknown or broken references through
    // as plain text. They stay raw here so that ResolveReferences can refuse them. Whitespace-only
    // text is kept, or a stored value of just spaces would come back empty.
    pugi::xml_document parsed;
    if (!parsed.load_buffer(document.data(), document.size(), kFlags, pugi::encoding_utf8)) {
        return std::nullopt;
    }
    pugi::xml_node root;
    for (const pugi::xml_node node : parsed.children()) {
        if (node.type() == pugi::node_element) {
            // Fragment mode accepts several top-level elements, so a second one has to be refused
            // here.
            if (root) return std::nullopt;
            root = node;
        } else if (node.type() != pugi::node_pcdata || !IsXmlSpaceOnly(node.value())) {
            return std::nullopt;
        }
    }
    if (!root || root.name() != rootName) return std::nullopt;
    // A non-empty default namespace would make this a different element despite the matching name;
    // xmlns="" changes nothing and is accepted.
    if (const pugi::xml_attribute ns = root.attribute("xmlns"); ns && *ns.value() != '\0') {
        return std::nullopt;
    }
    std::string text;
    // A comment inside the element leaves no node but splits the text around it, so the pieces are
    // joined. Each piece is resolved alone, which means a reference cannot span a comment.
    for (const pugi::xml_node child : root.children()) {
        if (child.type() == pugi::node_pcdata) {
            const std::optional<std::string> resolved = ResolveReferences(child.value());
            if (!resolved) return std::nullopt;
            text += *resolved;
        } else if (child.type() == pugi::node_cdata) {
            // References have no meaning inside CDATA, so the content is taken as it stands.
            text += child.value();
        } else {
            return std::nullopt;
        }
    }
    // The parser does not check characters itself, so raw control characters and CDATA content are
    // first tested here.
    if (!IsXmlText(text)) return std::nullopt;
    return text;
}

// An xs:int: optional sign, decimal digits, surrounding whitespace allowed.
std::optional<std::int32_t> ParseXmlInt(std::string_view text) {
    while (!text.empty() && IsXmlSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsXmlSpace(text.back())) text.remove_suffix(1);
    // std::from_chars takes a leading '-' but not '+', so the plus is removed by hand. Without the
    // next test "+-5" would then be read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-') return std::nullopt;
    }
    std::int32_t value = 0;
    const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Refuses empty text, trailing characters as in "12a", and values outside 32 bits: 2147483647
    // is accepted, 2147483648 is not.
    if (text.empty() || error != std::errc{} || ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// ---- Base64 (RFC 4648, standard alphabet) ----

constexpr std::string_view kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives the index in kBase64Alphabet, or -1 for other characters, including '=', which the decoder
// handles itself.
int Base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::string Base64Encode(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - at);
        // Up to three bytes are packed from the top of a 24-bit group, with absent ones left zero.
        // The single byte 0x66 gives 0x660000, whose upper two digits are 25 and 32, so the text
        // is "Zg==".
        std::uint32_t group = std::uint32_t{bytes[at]} << 16;
        if (count > 1) group |= std::uint32_t{bytes[at + 1]} << 8;
        if (count > 2) group |= bytes[at + 2];
        text.push_back(kBase64Alphabet[(group >> 18) & 0x3F]);
        text.push_back(kBase64Alphabet[(group >> 12) & 0x3F]);
        text.push_back(count > 1 ? kBase64Alphabet[(group >> 6) & 0x3F] : '=');
        text.push_back(count > 2 ? kBase64Alphabet[group & 0x3F] : '=');
    }
    return text;
}

// Only the canonical encoding is accepted: whole groups of four, '=' only as the last one or two
// characters of the text, and zero bits under the padding.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
    // The empty text passes and decodes to no bytes; decipher then has nothing to work on.
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t at = 0; at < text.size(); at += 4) {
        const bool lastGroup = at + 4 == text.size();
        std::uint32_t group = 0;
        int padding = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const char c = text[at + i];
            int digit = 0;
            // A padding character counts as digit 0, so the group still receives its full 24 bits.
            // Once one has been seen, anything but another '=' is refused, as in "Zg=g".
            if (c == '=' && lastGroup && i >= 2) {
                ++padding;
            } else if (padding > 0 || (digit = Base64Digit(c)) < 0) {
                return std::nullopt;
            }
            group = (group << 6) | static_cast<std::uint32_t>(digit);
        }
        // Bits that belong to no output byte must be zero, so that each byte sequence has one
        // accepted spelling. "Zg==" gives 0x660000 and passes; "Zh==" gives 0x661000 and is
        // refused.
        if ((padding == 1 && (group & 0xFF) != 0) || (padding == 2 && (group & 0xFFFF) != 0)) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(group >> 16));
        if (padding < 2) bytes.push_back(static_cast<std::uint8_t>(group >> 8));
        if (padding < 1) bytes.push_back(static_cast<std::uint8_t>(group));
    }
    return bytes;
}

// ---- Two-key Triple DES in CBC mode with PKCS #7 padding ----

constexpr std::size_t kBlock = 8;

}  // namespace

// D = MD5 of the key's ASCII bytes, K1 = D[0..7], K2 = D[8..15], K3 = K1, IV = D[0..7].
struct Cryptography::Transform {
    // Expanded forms of K1 and K2, filled in by the constructor and only read afterwards.
    DES_key_schedule first{};
    DES_key_schedule second{};
    DES_cblock iv{};

    explicit Transform(const std::string& password) {
        const std::string bytes = AsciiBytes(password);
        std::array<unsigned char, MD5_DIGEST_LENGTH> digest{};
        MD5(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
        DES_cblock half{};
        std::memcpy(half, digest.data(), kBlock);
        // The unchecked form is needed because digest bytes are arbitrary and would generally fail
        // the odd-parity test of the checked one. DES ignores the parity bits.
        DES_set_key_unchecked(&half, &first);
        // Must come before half is overwritten with the second key, since the IV equals the first.
        std::memcpy(iv, half, kBlock);
        std::memcpy(half, digest.data() + kBlock, kBlock);
        DES_set_key_unchecked(&half, &second);
        // OPENSSL_cleanse is used because a plain memset on locals about to go out of scope may be
        // optimised away.
        OPENSSL_cleanse(digest.data(), digest.size());
        OPENSSL_cleanse(half, sizeof half);
    }

    // Whole blocks through the cipher, chained from the IV.
    void run(const std::uint8_t* input, std::uint8_t* output, std::size_t size, int direction) const {
        // The cipher call updates the IV it is given, so it works on a copy. Otherwise a second
        // call would continue the first one's chain instead of starting afresh. The size must be a
        // multiple of kBlock, and output must have room for that many bytes.
        DES_cblock chain{};
        std::memcpy(chain, iv, kBlock);
        DES_ede3_cbc_encrypt(input, output, static_cast<long>(size), const_cast<DES_key_schedule*>(&first),
                             const_cast<DES_key_schedule*>(&second), const_cast<DES_key_schedule*>(&first), &chain,
                             direction);
    }

    // The input with 1 to 8 bytes of padding, each holding the padding's length, enciphered.
    Bytes encipher(const Bytes& input) const {
        // Always 1 to 8: five bytes of input get three bytes of value 3, and eight bytes get a
        // whole extra block of value 8. The output is thus never empty, even for empty input.
        const std::size_t padding = kBlock - input.size() % kBlock;
        Bytes padded(input);
        padded.insert(padded.end(), padding, static_cast<std::uint8_t>(padding));
        Bytes output(padded.size());
        run(padded.data(), output.data(), padded.size(), DES_ENCRYPT);
        return output;
    }

    // Empty unless the input is whole blocks whose last one ends in well-formed padding.
    Bytes decipher(const Bytes& input) const {
        // The upper limit protects the cast to long in run.
        if (input.empty() || input.size() % kBlock != 0 || input.size() > static_cast<std::size_t>(LONG_MAX)) {
            return {};
        }
        Bytes output(input.size());
        run(input.data(), output.data(), input.size(), DES_DECRYPT);
        const std::size_t padding = output.back();
        // This range test must precede the loop: the output holds at least 8 bytes, so a padding
        // of at most 8 keeps the subtraction from wrapping around.
        if (padding == 0 || padding > kBlock) return {};
        for (std::size_t at = output.size() - padding; at < output.size(); ++at) {
            if (output[at] != padding) return {};
        }
        // Input that was only a full block of padding also ends up empty here, so the result alone
        // does not tell it from a refusal.
        output.resize(output.size() - padding);
        return output;
    }
};

// The checks in the body run at compile time. Bytes that are not continuation bytes count
// characters, and bytes from 0xC0 up count the multi-byte ones, each of which AsciiBytes hashes as
// one '?'. A change in either count stops the build instead of silently altering the derived keys.
Cryptography::Cryptography() : Cryptography(std::string(DEFAULT_KEY)) {
    constexpr auto count = [](bool (*counted)(unsigned char)) {
        int n = 0;
        for (const char c : DEFAULT_KEY) n += counted(static_cast<unsigned char>(c)) ? 1 : 0;
        return n;
    };
    static_assert(count([](unsigned char b) { return (b & 0xC0) != 0x80; }) == 16, "DEFAULT_KEY has 16 characters");
    static_assert(count([](unsigned char b) { return b >= 0xC0; }) == 3,
                  "DEFAULT_KEY has three characters outside 7-bit ASCII");
}

// The transform is built from the member key because keyText has already been moved from. This
// relies on key being declared before transform in the class, as members are initialised in
// declaration order.
Cryptography::Cryptography(std::string keyText)
    : key(std::move(keyText)), transform(std::make_shared<const Transform>(key)) {}

// An empty result means failure and nothing else, since even an empty value has a document around
// it and enciphers to at least one block.
template <>
std::string Cryptography::Encrypt<std::string>(const std::string& toEncrypt) const {
    try {
        const std::optional<std::string> document = TextDocument(toEncrypt);
        return document ? EncryptString(*document) : std::string();
    } catch (...) {
        return {};
    }
}

// Digits and a minus sign need no escaping, so the document is put together directly: 42 is stored
// as <int>42</int> after the declaration.
template <>
std::string Cryptography::Encrypt<std::int32_t>(const std::int32_t& toEncrypt) const {
    try {
        return EncryptString(std::string(kDeclaration) + "<int>" + std::to_string(toEncrypt) + "</int>");
    } catch (...) {
        return {};
    }
}

// The element name acts as a type tag: text produced from an integer has the root "int" and is
// refused here rather than returned as "42".
template <>
std::optional<std::string> Cryptography::Decrypt<std::string>(const std::string& toDecrypt) const {
    try {
        const std::optional<std::string> document = DecryptString(toDecrypt);
        return document ? ElementText(*document, "string") : std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

// Three stages may each give std::nullopt, and each is tested before the next one runs:
// deciphering, extracting the element's text, and parsing the number.
template <>
std::optional<std::int32_t> Cryptography::Decrypt<std::int32_t>(const std::string& toDecrypt) const {
    try {
        const std::optional<std::string> document = DecryptString(toDecrypt);
        const std::optional<std::string> text = document ? ElementText(*document, "int") : std::nullopt;
        return text ? ParseXmlInt(*text) : std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

// Enciphers the bytes as given, without wrapping or checking them. Exceptions are not caught here;
// both Encrypt forms do that.
std::string Cryptography::EncryptString(const std::string& toEncrypt) const {
    const Bytes enciphered = transform->encipher(Bytes(toEncrypt.begin(), toEncrypt.end()));
    return enciphered.empty() ? std::string() : Base64Encode(enciphered);
}

std::optional<std::string> Cryptography::DecryptString(const std::string& toDecrypt) const {
    try {
        const std::optional<Bytes> enciphered = Base64Decode(toDecrypt);
        if (!enciphered) return std::nullopt;
        const Bytes deciphered = transform->decipher(*enciphered);
        // When decipher refuses its input, the text is empty rather than std::nullopt. Decrypt
        // still reports failure, because ElementText refuses a document without an element.
        std::string text(deciphered.begin(), deciphered.end());
        if (!IsUtf8(text)) return std::nullopt;
        return text;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace com::FarrowTK
