/*
 * Reads a JSON text into a tree of Json values and gives typed access to them. parseJson runs a
 * recursive descent parser that moves one offset through the text and fills the values' fields
 * directly, and the first mistake throws a JsonError naming the offset. Numbers are kept as
 * written and converted only when an accessor asks for them. Accessors throw when the value is of
 * another kind, whereas looking up an absent member gives a null value, so a wrong path shows up
 * at the accessor that ends it.
 */
#include "support/Json.h"

#include <charconv>
#include <system_error>

namespace test_support {

namespace {

// Bounds the recursion of parseValue, so deeply nested input ends in an error and not in an
// exhausted stack. The outermost value has depth 0, and depth 64 is still accepted.
constexpr int kMaxDepth = 64;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Returns -1 for a character that is no hex digit, which the caller must check before using the
// result.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes one code point as one to four bytes, six bits in each byte after the first. 0x20AC takes
// the three-byte branch: 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C give E2 82 AC. Surrogates are not
// checked here; parseCodePoint refuses lone ones beforehand.
void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

class JsonParser {
public:
    explicit JsonParser(std::string_view text) : text_(text) {}

    // Only white space may follow the value, so "1 2" is refused at the second number.
    Json document() {
        Json value = parseValue(0);
        skipSpace();
        if (at_ != text_.size()) fail("text after the value");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw JsonError("JSON: " + what + " at offset " + std::to_string(at_));
    }

    bool atEnd() const { return at_ >= text_.size(); }

    void skipSpace() {
        while (!atEnd() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t')) ++at_;
    }

    // Skips white space even when the character does not match, so after a false the offset may
    // have moved, though never past anything but space.
    bool take(char c) {
        skipSpace();
        if (!atEnd() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    void expect(char c) {
        if (!take(c)) fail(std::string("expected '") + c + "'");
    }

    // Does not look at what follows the literal. In "truex" the word is taken, and the x is then
    // refused by whoever expects a comma, a bracket or the end.
    bool word(std::string_view literal) {
        if (text_.substr(at_, literal.size()) != literal) return false;
        at_ += literal.size();
        return true;
    }

    Json parseValue(int depth) {
        if (depth > kMaxDepth) fail("nested too deeply");
        skipSpace();
        if (atEnd()) fail("missing value");
        Json value;
        const char c = text_[at_];
        if (c == '{') {
            ++at_;
            value.kind_ = Json::Kind::Object;
            if (take('}')) return value;
            do {
                skipSpace();
                const std::size_t keyAt = at_;
                std::string key = parseString();
                if (value.has(key)) {
                    at_ = keyAt;
                    fail("second member \"" + key + "\"");
                }
                expect(':');
                Json member = parseValue(depth + 1);
                value.members_.emplace_back(std::move(key), std::move(member));
            } while (take(','));
            expect('}');
        } else if (c == '[') {
            ++at_;
            value.kind_ = Json::Kind::Array;
            if (take(']')) return value;
            do value.items_.push_back(parseValue(depth + 1));
            while (take(','));
            expect(']');
        } else if (c == '"') {
            value.kind_ = Json::Kind::String;
            value.text_ = parseString();
        } else if (word("true")) {
            value.kind_ = Json::Kind::Bool;
            value.flag_ = true;
        } else if (word("false")) {
            // Leaves flag_ untouched, relying on a new Json having it false.
            value.kind_ = Json::Kind::Bool;
        } else if (word("null")) {
            value.kind_ = Json::Kind::Null;
        } else if (c == '-' || isDigit(c)) {
            value.kind_ = Json::Kind::Number;
            value.text_ = parseNumber();
        } else {
            fail("unexpected character");
        }
        return value;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, kept as written.
    std::string parseNumber() {
        const std::size_t start = at_;
        const auto digits = [&] {
            const std::size_t first = at_;
            while (!atEnd() && isDigit(text_[at_])) ++at_;
            if (at_ == first) fail("digit expected in a number");
        };
        if (text_[at_] == '-') ++at_;
        // A leading zero stands alone. For "012" the number ends after the 0, and the caller then
        // fails on the 1.
        if (!atEnd() && text_[at_] == '0') {
            ++at_;
        } else {
            digits();
        }
        if (!atEnd() && text_[at_] == '.') {
            ++at_;
            digits();
        }
        if (!atEnd() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (!atEnd() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
            digits();
        }
        return std::string(text_.substr(start, at_ - start));
    }

    unsigned parseHex4() {
        // Checked once for all four digits, so the loop can index without testing for the end.
        if (at_ + 4 > text_.size()) fail("short \\u escape");
        unsigned code = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexValue(text_[at_]);
            if (digit < 0) fail("bad \\u escape");
            code = code * 16 + static_cast<unsigned>(digit);
            ++at_;
        }
        return code;
    }

    // The code point of a \u escape (the "\u" already read), a surrogate pair taken whole.
    unsigned parseCodePoint() {
        const unsigned first = parseHex4();
        if (first >= 0xDC00 && first <= 0xDFFF) fail("low surrogate without a high one");
        if (first < 0xD800 || first > 0xDBFF) return first;
        if (!word("\\u")) fail("high surrogate without a low one");
        const unsigned second = parseHex4();
        if (second < 0xDC00 || second > 0xDFFF) fail("high surrogate without a low one");
        // Each half carries ten bits. D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
    }

    std::string parseString() {
        if (atEnd() || text_[at_] != '"') fail("expected a string");
        ++at_;
        std::string out;
        while (true) {
            if (atEnd()) fail("unterminated string");
            const char c = text_[at_];
            // Without the cast, bytes from 0x80 up would be negative where char is signed, and
            // UTF-8 text would be refused as control characters. Such bytes are copied through
            // unchanged.
            if (static_cast<unsigned char>(c) < 0x20) fail("control character in a string");
            ++at_;
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (atEnd()) fail("unterminated escape");
            switch (text_[at_++]) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': appendUtf8(out, parseCodePoint()); break;
                // Steps back so that the reported offset is that of the unknown escape character.
                // fail does not return, so no break is needed.
                default: --at_; fail("bad escape");
            }
        }
    }

    // Only a view: the caller's text has to live as long as the parser. The finished values hold
    // their own copies.
    std::string_view text_;
    std::size_t at_ = 0;
};

// Always throws, and callers rely on that: the accessors go straight on to use the value after
// calling it.
void Json::wrongKind(const char* wanted) const {
    std::string found;
    switch (kind_) {
        case Kind::Null: found = "null"; break;
        case Kind::Bool: found = flag_ ? "true" : "false"; break;
        case Kind::Number: found = "the number " + text_; break;
        case Kind::String: found = "the string \"" + text_ + "\""; break;
        case Kind::Array: found = "an array"; break;
        case Kind::Object: found = "an object"; break;
    }
    throw JsonError(std::string("JSON: expected ") + wanted + ", found " + found);
}

bool Json::boolean() const {
    if (kind_ != Kind::Bool) wrongKind("true or false");
    return flag_;
}

long long Json::integer() const {
    if (kind_ != Kind::Number) wrongKind("an integer");
    long long value = 0;
    const auto [end, error] = std::from_chars(text_.data(), text_.data() + text_.size(), value);
    // Both checks are needed. A number too large for long long sets the error, while "1.0" or
    // "1e2" converts only its leading 1 and is caught because the end was not reached.
    if (error != std::errc() || end != text_.data() + text_.size()) wrongKind("an integer");
    return value;
}

double Json::number() const {
    if (kind_ != Kind::Number) wrongKind("a number");
    double value = 0;
    const auto [end, error] = std::from_chars(text_.data(), text_.data() + text_.size(), value);
    // A number can be well formed and still not fit a double, such as 1e999; it is refused here
    // and not turned into infinity.
    if (error != std::errc() || end != text_.data() + text_.size()) wrongKind("a number in range");
    return value;
}

const std::string& Json::text() const {
    if (kind_ != Kind::String) wrongKind("a string");
    return text_;
}

const std::vector<Json>& Json::items() const {
    if (kind_ != Kind::Array) wrongKind("an array");
    return items_;
}

const std::vector<std::pair<std::string, Json>>& Json::members() const {
    if (kind_ != Kind::Object) wrongKind("an object");
    return members_;
}

// Numbers come back exactly as written, so 1.50 keeps its last zero. The result does not tell the
// string "null" from a null value.
std::string Json::scalar() const {
    switch (kind_) {
        case Kind::Null: return "null";
        case Kind::Bool: return flag_ ? "true" : "false";
        case Kind::Number:
        case Kind::String: return text_;
        case Kind::Array:
        case Kind::Object: break;
    }
    wrongKind("a scalar");
}

const Json& Json::operator[](std::string_view key) const {
    // One shared null value serves every failed lookup, so the returned reference stays valid and
    // lookups can be chained through absent members. Values that are no object have no members and
    // end here too. Use has to tell an absent member from one that is null.
    static const Json missing;
    for (const auto& [name, value] : members_) {
        if (name == key) return value;
    }
    return missing;
}

bool Json::has(std::string_view key) const {
    for (const auto& member : members_) {
        if (member.first == key) return true;
    }
    return false;
}

Json parseJson(std::string_view text) { return JsonParser(text).document(); }

}  // namespace test_support
