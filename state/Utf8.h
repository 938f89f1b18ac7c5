// Compile-time UTF-8 decoding, enough to check texts fixed at build time (the cipher key pieces)
// and to walk a text code point by code point.
#pragma once

#include <cstddef>
#include <string_view>

namespace com::FarrowTK::utf8 {

// One decoded code point; length is the number of bytes it took, 0 when the bytes at the position
// are not well-formed UTF-8 (stray continuation byte, truncated or overlong sequence, surrogate,
// value above U+10FFFF).
struct Decoded {
    char32_t codePoint = 0;
    std::size_t length = 0;
};

constexpr Decoded decodeAt(std::string_view text, std::size_t pos) noexcept {
    if (pos >= text.size()) return {};
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byteAt(pos);
    if (lead < 0x80) return {lead, 1};

    std::size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;  // below this the sequence is overlong
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1Fu;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0Fu;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07u;
        smallest = 0x10000;
    } else {
        return {};
    }
    if (text.size() - pos < length) return {};
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byteAt(pos + i);
        if ((next & 0xC0) != 0x80) return {};
        value = (value << 6) | (next & 0x3Fu);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {};
    return {value, length};
}

// Printable: not a C0 or C1 control character and not DEL. Space counts as printable.
constexpr bool isPrintable(char32_t codePoint) noexcept {
    return (codePoint >= 0x20 && codePoint < 0x7F) || codePoint >= 0xA0;
}

struct Summary {
    bool wellFormed = true;
    std::size_t codePoints = 0;
    std::size_t outsideAscii = 0;  // code points above U+007F
    bool allPrintable = true;
};

constexpr Summary summarize(std::string_view text) noexcept {
    Summary summary;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const Decoded decoded = decodeAt(text, pos);
        if (decoded.length == 0) {
            summary.wellFormed = false;
            summary.allPrintable = false;
            return summary;
        }
        ++summary.codePoints;
        if (decoded.codePoint > 0x7F) ++summary.outsideAscii;
        if (!isPrintable(decoded.codePoint)) summary.allPrintable = false;
        pos += decoded.length;
    }
    return summary;
}

}  // namespace com::FarrowTK::utf8
