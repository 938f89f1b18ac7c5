/*
 * Parses JSON text by recursive descent into a tree of Json values and converts single values on
 * request. One Reader walks the text with a single position, and each grammar step either moves
 * that position on or throws a JsonError naming the offset. Numbers stay as written until
 * integer() or number() converts them, so large values lose nothing in parsing.
 */
#include "reliability/JsonReader.h"

#include <charconv>
#include <cstdlib>

namespace reliability {

namespace {

class Reader {
public:
    explicit Reader(const std::string& text) : text_(text) {}

    Json document() {
        Json value = parseValue(0);
        skipSpace();
        // For "1 2" the value ends at offset 1, the space is skipped, and offset 2 is not the size
        // 3, so this throws.
        if (at_ != text_.size()) fail("text after the value");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw JsonError("JSON: " + what + " at offset " + std::to_string(at_));
    }

    void skipSpace() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t')) {
            ++at_;
        }
    }

    // White space is skipped even without a match, but the character is consumed just on a match,
    // so a caller can try another one next.
    bool take(char c) {
        skipSpace();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    void expect(char c) {
        if (!take(c)) fail(std::string("expected '") + c + "'");
    }

    // Matches a prefix: "truex" yields true and leaves the x, which the caller then rejects. Near
    // the end of the text the compared piece is shorter and so unequal.
    bool word(const char* literal) {
        const std::string w(literal);
        if (text_.compare(at_, w.size(), w) != 0) return false;
        at_ += w.size();
        return true;
    }

    // Code 0xE9 takes the second branch: 0xC0 | 3 gives 0xC3, and 0x80 | 0x29 gives 0xA9. Four hex
    // digits reach 0xFFFF at most, so no branch writes more than three bytes.
    static void appendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    std::string parseString() {
        expect('"');
        std::string out;
        while (true) {
            if (at_ >= text_.size()) fail("unterminated string");
            const char c = text_[at_++];
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) fail("unterminated escape");
            const char e = text_[at_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    if (at_ + 4 > text_.size()) fail("short \\u escape");
                    unsigned code = 0;
                    const auto [ptr, ec] = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, code, 16);
                    // from_chars stops quietly at the first character that is no hex digit: "00g1"
                    // reads as 0 with ptr after two digits, so the end must be checked too.
                    if (ec != std::errc() || ptr != text_.data() + at_ + 4) fail("bad \\u escape");
                    at_ += 4;
                    appendUtf8(out, code);
                    break;
                }
                default: fail("bad escape");
            }
        }
    }

    Json parseValue(int depth) {
        // The outermost value has depth 0; a value at depth 65 throws, which bounds the recursion
        // on the stack.
        if (depth > 64) fail("nested too deeply");
        skipSpace();
        if (at_ >= text_.size()) fail("missing value");
        Json value;
        const char c = text_[at_];
        if (c == '{') {
            ++at_;
            value.kind = Json::Kind::Object;
            // The loop below needs at least one member, so an empty object returns here. After a
            // comma another key is required: {"a":1,} fails at the closing brace.
            if (take('}')) return value;
            do {
                skipSpace();
                std::string key = parseString();
                expect(':');
                // When a key is repeated, the last value stays.
                value.members[key] = parseValue(depth + 1);
            } while (take(','));
            expect('}');
        } else if (c == '[') {
            ++at_;
            value.kind = Json::Kind::Array;
            if (take(']')) return value;
            do {
                value.items.push_back(parseValue(depth + 1));
            } while (take(','));
            expect(']');
        } else if (c == '"') {
            value.kind = Json::Kind::String;
            value.text = parseString();
        } else if (word("true")) {
            value.kind = Json::Kind::Bool;
            value.flag = true;
        } else if (word("false")) {
            value.kind = Json::Kind::Bool;
        } else if (word("null")) {
            value.kind = Json::Kind::Null;
        } else {
            // Gathers number characters without judging their order. "1.5" is kept as text, and
            // later number() accepts it while integer() throws because from_chars stops at the
            // point.
            const std::size_t start = at_;
            while (at_ < text_.size() && std::string_view("+-0123456789.eE").find(text_[at_]) != std::string_view::npos) ++at_;
            if (start == at_) fail("unexpected character");
            value.kind = Json::Kind::Number;
            value.text = text_.substr(start, at_ - start);
        }
        return value;
    }

    // A reference, not a copy: the text must outlive the Reader, as it does in parseJson(), where
    // the Reader lasts for one expression.
    const std::string& text_;
    std::size_t at_ = 0;
};

}  // namespace

const Json& Json::operator[](const std::string& key) const {
    // One shared null serves each missing key, so chained lookups such as a["b"]["c"] work when
    // "b" is absent.
    static const Json null;
    const auto it = members.find(key);
    return it == members.end() ? null : it->second;
}

long long Json::integer() const {
    long long value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A value beyond the range of long long sets ec and throws as well, instead of being clamped.
    if (kind != Kind::Number || ec != std::errc() || ptr != text.data() + text.size()) {
        throw JsonError("JSON: not an integer: " + scalar());
    }
    return value;
}

double Json::number() const {
    if (kind != Kind::Number) throw JsonError("JSON: not a number: " + scalar());
    return std::strtod(text.c_str(), nullptr);
}

// Arrays and objects give just a placeholder, which suits error messages. A null and the string
// "null" look the same here, so kind must be checked to tell them apart.
std::string Json::scalar() const {
    switch (kind) {
        case Kind::Null: return "null";
        case Kind::Bool: return flag ? "true" : "false";
        case Kind::Number:
        case Kind::String: return text;
        case Kind::Array: return "[array]";
        case Kind::Object: return "{object}";
    }
    return {};
}

Json parseJson(const std::string& text) { return Reader(text).document(); }

}  // namespace reliability
