#pragma once
// Reads the JSON the game's commands print (play dumps, prefs dump, battle reports) back into
// values a test can walk. Strict on both ends: text that is not JSON is refused, and asking a
// value for what it is not (a number from a string, text from null) throws instead of handing
// back a quiet 0 or "" that a check could mistake for the game's answer.

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test_support {

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Json {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }

    // Each throws JsonError when the value is of another kind.
    bool boolean() const;
    long long integer() const;  // a number written without fraction or exponent
    double number() const;
    const std::string& text() const;  // a string's text
    const std::vector<Json>& items() const;
    // An object's members in the order written (a key appears once).
    const std::vector<std::pair<std::string, Json>>& members() const;

    // A scalar as text: a string's text, a number as written, true/false, null. Throws for an
    // array or an object.
    std::string scalar() const;

    // The member, or a null value when there is none or this is not an object.
    const Json& operator[](std::string_view key) const;
    bool has(std::string_view key) const;

private:
    friend class JsonParser;
    [[noreturn]] void wrongKind(const char* wanted) const;

    Kind kind_ = Kind::Null;
    bool flag_ = false;
    std::string text_;  // a string's text, or a number as written
    std::vector<Json> items_;
    std::vector<std::pair<std::string, Json>> members_;
};

// One JSON value filling the text (white space around it allowed); throws JsonError naming the
// offset of the first fault.
Json parseJson(std::string_view text);

}  // namespace test_support
