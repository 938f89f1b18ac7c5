#pragma once
// Reads the JSON the game's commands print (prefs dump, play dump, battle) back into values, so a
// test can compare whole saves and dumps.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace reliability {

struct Json {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool flag = false;
    std::string text;  // a string's text, or a number as written
    std::vector<Json> items;
    std::map<std::string, Json> members;

    bool isNull() const { return kind == Kind::Null; }
    // The member, or a null value when there is none (or this is not an object).
    const Json& operator[](const std::string& key) const;
    long long integer() const;  // a number without fraction; throws otherwise
    double number() const;
    // Scalars as text: a string's text, a number as written, true/false, null.
    std::string scalar() const;
};

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One JSON value filling the text (white space around it allowed); throws JsonError.
Json parseJson(const std::string& text);

}  // namespace reliability
