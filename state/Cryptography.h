#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace com::FarrowTK {

// The cipher of stored values. A value is written as an XML document (the form of .NET's
// XmlSerializer), the document's UTF-8 bytes are enciphered with two-key Triple DES in CBC mode
// whose key and IV come from the MD5 digest of the key text, and the result is written as Base64.
// Deciphering runs the chain backwards. Nothing throws and nothing is logged: enciphering fails to
// the empty text, deciphering to std::nullopt.
//
// Key text is UTF-8. For the digest every code point becomes one byte: its code below 128, else
// '?'; a byte that does not start a well-formed UTF-8 sequence also becomes one '?'. So a key and
// the same key with its non-ASCII characters replaced by '?' encipher alike.
//
// Value forms: std::string and std::int32_t. A text holds any characters XML 1.0 allows; other
// characters (most controls below U+0020, U+FFFE, U+FFFF) or malformed UTF-8 cannot be enciphered.
// As with every XML reader, a line end "\r\n" or a lone "\r" reads back as "\n"; all other text,
// spaces included, reads back unchanged.
//
// Triple DES and MD5 are OpenSSL's own block routines, called directly: OpenSSL's algorithm
// providers (their start-up, configuration file and lookups) are never started, and its error
// queue is never touched. The key and IV are derived once, when the object is made; a
// Cryptography is never changed afterwards and can be copied cheaply.
class Cryptography {
public:
    Cryptography();
    explicit Cryptography(std::string keyText);

    const std::string& Key() const noexcept { return key; }

    // The enciphered text of the value; the empty text if it cannot be enciphered.
    template <typename T>
    std::string Encrypt(const T& toEncrypt) const = delete;

    // The value enciphered in the text; std::nullopt if the text is not Base64, does not decipher
    // with this key, or does not hold a document of type T.
    template <typename T>
    std::optional<T> Decrypt(const std::string& toDecrypt) const = delete;

    // The deciphered document text. std::nullopt if the text is not strict Base64 (RFC 4648
    // alphabet, '=' padding, no whitespace, canonical) or the deciphered bytes are not UTF-8. A
    // cipher that fails to decipher (other key, damaged) gives the empty text, as an enciphered
    // empty document does; Decrypt<T> reads either as no value.
    std::optional<std::string> DecryptString(const std::string& toDecrypt) const;

private:
    using Bytes = std::vector<std::uint8_t>;

    static constexpr std::string_view DEFAULT_KEY = "Stick\u00A7Legion\u00B5TK\u00E9";

    // UTF-8, encipher with `key`, Base64; the empty text on failure.
    std::string EncryptString(const std::string& toEncrypt) const;

    struct Transform;  // the key schedules and IV derived from `key`; defined in Cryptography.cpp

    std::string key;
    std::shared_ptr<const Transform> transform;
};

template <>
std::string Cryptography::Encrypt<std::string>(const std::string& toEncrypt) const;
template <>
std::string Cryptography::Encrypt<std::int32_t>(const std::int32_t& toEncrypt) const;
template <>
std::optional<std::string> Cryptography::Decrypt<std::string>(const std::string& toDecrypt) const;
template <>
std::optional<std::int32_t> Cryptography::Decrypt<std::int32_t>(const std::string& toDecrypt) const;

}  // namespace com::FarrowTK
