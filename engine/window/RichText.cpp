/*
 * Splits a label's text into lines and runs that share a colour, weight and size. splitText walks
 * the text once, gathers characters in a pending string and turns them into a run when the style
 * or the line changes. Nested colours and sizes live on stacks whose bottom entry is the label's
 * own style; parseColor reads the colour values.
 */
#include "engine/window/RichText.h"

#include <cctype>
#include <cstdlib>
#include <map>

namespace engine {

namespace {

// Accepts a listed name, or # with 6 or 8 hex digits, bare or in quotes; otherwise returns false
// and leaves out untouched. #FF8000 gives 1.0, 128 / 255 = 0.50 and 0, with alpha 1.
bool parseColor(const std::string& value, Color& out) {
    static const std::map<std::string, Color> named = {
        {"white", {1.0f, 1.0f, 1.0f, 1.0f}},   {"black", {0.0f, 0.0f, 0.0f, 1.0f}},
        {"red", {1.0f, 0.2f, 0.2f, 1.0f}},     {"green", {0.3f, 0.9f, 0.3f, 1.0f}},
        {"yellow", {1.0f, 0.92f, 0.2f, 1.0f}}, {"orange", {1.0f, 0.6f, 0.1f, 1.0f}},
        {"blue", {0.3f, 0.5f, 1.0f, 1.0f}},    {"grey", {0.6f, 0.6f, 0.6f, 1.0f}},
        {"gray", {0.6f, 0.6f, 0.6f, 1.0f}},    {"cyan", {0.3f, 0.9f, 1.0f, 1.0f}},
    };
    std::string v = value;
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() - 2);
    if (auto it = named.find(v); it != named.end()) {
        out = it->second;
        return true;
    }
    if (v.empty() || v[0] != '#' || (v.size() != 7 && v.size() != 9)) return false;
    for (std::size_t i = 1; i < v.size(); ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(v[i]))) return false;
    }
    auto byte = [&](std::size_t at) {
        return static_cast<float>(std::strtol(v.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
    };
    out = Color(byte(1), byte(3), byte(5), v.size() == 9 ? byte(7) : 1.0f);
    return true;
}

}  // namespace

std::vector<TextLine> splitText(const std::string& text, const Color& base, bool rich) {
    std::vector<TextLine> lines(1);
    std::vector<Color> colors{base};
    std::vector<float> sizes{0.0f};
    int bold = 0;
    std::string pending;
    // A run takes the style in force when it is flushed, so a tag must flush before it changes a
    // stack or the bold count.
    auto flush = [&] {
        if (pending.empty()) return;
        lines.back().push_back(TextRun{pending, colors.back(), bold > 0, sizes.back()});
        pending.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\n') {
            flush();
            lines.emplace_back();
            continue;
        }
        if (rich && ch == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::string::npos) {
                const std::string tag = text.substr(i + 1, close - i - 1);
                bool known = true;
                Color c;
                if (tag.rfind("color=", 0) == 0 && parseColor(tag.substr(6), c)) {
                    flush();
                    // Tag colours fade with the label: alpha 0.5 under a base alpha of 0.5 gives
                    // 0.25.
                    c.a *= base.a;
                    colors.push_back(c);
                } else if (tag == "/color") {
                    flush();
                    // The base colour stays at the bottom, so a stray closing tag changes nothing
                    // and back() has an entry.
                    if (colors.size() > 1) colors.pop_back();
                } else if (tag == "b") {
                    flush();
                    ++bold;
                } else if (tag == "/b") {
                    flush();
                    bold = bold > 0 ? bold - 1 : 0;
                } else if (tag == "i" || tag == "/i") {
                    flush();
                } else if (tag.rfind("size=", 0) == 0) {
                    flush();
                    sizes.push_back(static_cast<float>(std::atof(tag.substr(5).c_str())));
                } else if (tag == "/size") {
                    flush();
                    if (sizes.size() > 1) sizes.pop_back();
                } else {
                    known = false;
                }
                if (known) {
                    i = close;
                    continue;
                }
            }
        }
        // For an unknown tag, a bad colour or an unclosed bracket, just the bracket is added here
        // and the scan goes on at the next character, so a known tag further inside is still
        // found.
        pending += ch;
    }
    flush();
    return lines;
}

}  // namespace engine
