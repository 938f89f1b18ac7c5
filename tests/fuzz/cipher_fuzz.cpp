// Fuzz target: the decipher path of stored values, as the game reads a save it did not write.
//
// The first input byte chooses what the rest is:
//   even: a stored text, read as every enciphered key is read (Decrypt<std::string>,
//         Decrypt<std::int32_t>, DecryptString, and the stored-int parse of the deciphered text);
//   odd:  a deciphered document, enciphered here with the build's key (Triple DES done by this
//         file, not by Cryptography), so that any document reaches the XML reading.
// Beyond not crashing, what is read must hold up: a text or number read back enciphers to a text
// that reads back the same, a document of UTF-8 deciphers to itself, and the stored-int parse
// accepts exactly an optional sign and digits (white space around) in 32-bit range.

#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "state/Cryptography.h"
#include "state/GameMgr.h"

namespace {

using com::FarrowTK::Cryptography;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

// One byte per character of the key text: its code below 128, else '?' (the cipher's key rule).
std::string asciiBytes(const std::string& key) {
    std::string bytes;
    for (std::size_t at = 0; at < key.size();) {
        const auto lead = static_cast<unsigned char>(key[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        bytes += lead < 0x80 ? static_cast<char>(lead) : '?';
        at += length;
    }
    return bytes;
}

std::string base64(const std::vector<unsigned char>& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - at);
        std::uint32_t group = std::uint32_t{bytes[at]} << 16;
        if (count > 1) group |= std::uint32_t{bytes[at + 1]} << 8;
        if (count > 2) group |= bytes[at + 2];
        text += alphabet[(group >> 18) & 0x3F];
        text += alphabet[(group >> 12) & 0x3F];
        text += count > 1 ? alphabet[(group >> 6) & 0x3F] : '=';
        text += count > 2 ? alphabet[group & 0x3F] : '=';
    }
    return text;
}

// Two-key Triple DES, CBC, PKCS #7; key and IV from the MD5 digest of the key's ASCII bytes.
std::string encipherDocument(const std::string& document, const std::string& key) {
    const std::string password = asciiBytes(key);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int digestLength = 0;
    EVP_Digest(password.data(), password.size(), digest.data(), &digestLength, EVP_md5(), nullptr);
    const std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)> cipher(
        EVP_CIPHER_fetch(nullptr, "DES-EDE-CBC", nullptr), EVP_CIPHER_free);
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                              EVP_CIPHER_CTX_free);
    if (!cipher || !ctx || EVP_EncryptInit_ex2(ctx.get(), cipher.get(), digest.data(), digest.data(), nullptr) != 1) {
        fail("the test's own Triple DES cannot be set up");
    }
    std::vector<unsigned char> out(document.size() + 16);
    int written = 0, last = 0;
    EVP_EncryptUpdate(ctx.get(), out.data(), &written, reinterpret_cast<const unsigned char*>(document.data()),
                      static_cast<int>(document.size()));
    EVP_EncryptFinal_ex(ctx.get(), out.data() + written, &last);
    out.resize(static_cast<std::size_t>(written + last));
    return base64(out);
}

bool isUtf8(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            at += 1;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else return false;
        if (text.size() - at < length) return false;
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        at += length;
    }
    return true;
}

// What the stored-int parse must accept: white space, an optional sign, digits, white space.
std::optional<long long> expectedStoredInt(const std::string& text) {
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t at = 0, end = text.size();
    while (at < end && space(text[at])) ++at;
    while (end > at && space(text[end - 1])) --end;
    bool negative = false;
    if (at < end && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    if (at == end) return std::nullopt;
    long long value = 0;
    for (; at < end; ++at) {
        if (text[at] < '0' || text[at] > '9') return std::nullopt;
        value = value * 10 + (text[at] - '0');
        if (value > 1LL << 32) return std::nullopt;
    }
    value = negative ? -value : value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return value;
}

void checkRead(const Cryptography& crypto, const std::string& stored) {
    const std::optional<std::string> document = crypto.DecryptString(stored);
    const std::optional<std::string> text = crypto.Decrypt<std::string>(stored);
    const std::optional<std::int32_t> number = crypto.Decrypt<std::int32_t>(stored);
    if ((text || number) && !document) fail("a value was read from a text that does not decipher");
    if (text && number) fail("one document read as both a text and a number");
    // A carriage return reads back as a line feed (XML line ends), so such a text cannot round-trip.
    if (text && text->find('\r') == std::string::npos) {
        const std::string again = crypto.Encrypt<std::string>(*text);
        if (again.empty() || crypto.Decrypt<std::string>(again) != text)
            fail("a text read back does not encipher to itself");
    }
    if (number && crypto.Decrypt<std::int32_t>(crypto.Encrypt<std::int32_t>(*number)) != number) {
        fail("a number read back does not encipher to itself");
    }
    if (document) {
        const std::optional<int> parsed = com::FarrowTK::parseStoredInt(*document);
        const std::optional<long long> expected = expectedStoredInt(*document);
        if (parsed.has_value() != expected.has_value() || (parsed && *parsed != *expected)) {
            fail("the stored-int parse accepts or refuses the wrong text");
        }
    }
    if (text) {
        const std::optional<int> parsed = com::FarrowTK::parseStoredInt(*text);
        const std::optional<long long> expected = expectedStoredInt(*text);
        if (parsed.has_value() != expected.has_value() || (parsed && *parsed != *expected)) {
            fail("the stored-int parse accepts or refuses the wrong text");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Cryptography crypto(com::FarrowTK::cipherKey());
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        checkRead(crypto, rest);
        return 0;
    }
    const std::string stored = encipherDocument(rest, crypto.Key());
    const std::optional<std::string> document = crypto.DecryptString(stored);
    if (isUtf8(rest) ? document != rest : document.has_value()) fail("a document does not decipher to itself");
    checkRead(crypto, stored);
    return 0;
}
