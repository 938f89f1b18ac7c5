// The tests' JSON reader on what the game's own output seldom shows: escapes beyond ASCII, text
// that is not JSON, and values asked for as a kind they are not.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/Json.h"

namespace {

using test_support::Json;
using test_support::JsonError;
using test_support::parseJson;

TEST(JsonReader, DecodesStringEscapesToUtf8) {
    struct Case {
        const char* json;
        std::string text;
    };
    const std::vector<Case> cases = {
        {R"("a\"b\\c\/d")", "a\"b\\c/d"},
        {R"("\b\f\n\r\t")", "\b\f\n\r\t"},
        {R"("\u0041\u001f")", "A\x1f"},
        {R"("\u0000x")", std::string("\0x", 2)},
        {R"("\u00e9\u00E9")", "\xC3\xA9\xC3\xA9"},     // two bytes, either case of hex
        {R"("\u20ac")", "\xE2\x82\xAC"},               // three bytes
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},     // a surrogate pair: one code point
        {R"("\udbff\udfff")", "\xF4\x8F\xBF\xBF"},     // the last code point
        {"\"caf\xC3\xA9 \xFF\"", "caf\xC3\xA9 \xFF"},  // bytes as written, even invalid UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(parseJson(c.json).text(), c.text);
    }
}

TEST(JsonReader, RefusesTextThatIsNotJson) {
    const std::vector<std::string> bad = {
        "",
        "   ",
        "{",
        "[1,]",
        "[1 2]",
        R"({"a":1,})",
        R"({"a" 1})",
        R"({a:1})",
        R"({"a":1,"a":2})",  // a key twice: which one a test sees would be a guess
        "1 2",
        "01",
        "1.",
        ".5",
        "+1",
        "-",
        "1e",
        "nan",
        "tru",
        "True",
        "'a'",
        "\"open",
        "\"tab\there\"",  // control characters must be escaped
        R"("\x")",
        R"("\u12")",
        R"("\u12g4")",
        R"("\ud800")",        // a high surrogate alone
        R"("\ud800\u0041")",  // followed by no low one
        R"("\udc00")",        // a low surrogate alone
        std::string(100, '[') + std::string(100, ']'),
    };
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(parseJson(text), JsonError);
    }
}

// Each accessor either gives the value (as text here) or throws for a value of another kind.
TEST(JsonReader, AccessorsGiveOnlyTheirOwnKind) {
    enum class Ask { Integer, Number, Boolean, Text, Scalar, Items, Members };
    struct Case {
        const char* json;
        Ask ask;
        std::optional<std::string> result;  // nullopt: JsonError
    };
    const std::vector<Case> cases = {
        {"-42", Ask::Integer, "-42"},
        {"9223372036854775807", Ask::Integer, "9223372036854775807"},
        {"9223372036854775808", Ask::Integer, std::nullopt},
        {"1.0000", Ask::Integer, std::nullopt},
        {"1e2", Ask::Integer, std::nullopt},
        {R"("3")", Ask::Integer, std::nullopt},
        {"null", Ask::Integer, std::nullopt},
        {"true", Ask::Integer, std::nullopt},
        {"-2.5e1", Ask::Number, "-25.000000"},
        {"7", Ask::Number, "7.000000"},
        {"1e999", Ask::Number, std::nullopt},
        {R"("1")", Ask::Number, std::nullopt},
        {"false", Ask::Boolean, "false"},
        {"0", Ask::Boolean, std::nullopt},
        {"null", Ask::Boolean, std::nullopt},
        {R"("")", Ask::Text, ""},
        {"1", Ask::Text, std::nullopt},
        {"null", Ask::Text, std::nullopt},
        {"1.2500", Ask::Scalar, "1.2500"},
        {R"("x")", Ask::Scalar, "x"},
        {"true", Ask::Scalar, "true"},
        {"null", Ask::Scalar, "null"},
        {"[]", Ask::Scalar, std::nullopt},
        {"{}", Ask::Scalar, std::nullopt},
        {"[1,[2]]", Ask::Items, "2"},
        {"{}", Ask::Items, std::nullopt},
        {R"({"a":[]})", Ask::Members, "1"},
        {"[]", Ask::Members, std::nullopt},
    };
    const auto read = [](const Json& value, Ask ask) -> std::string {
        switch (ask) {
            case Ask::Integer: return std::to_string(value.integer());
            case Ask::Number: return std::to_string(value.number());
            case Ask::Boolean: return value.boolean() ? "true" : "false";
            case Ask::Text: return value.text();
            case Ask::Scalar: return value.scalar();
            case Ask::Items: return std::to_string(value.items().size());
            case Ask::Members: return std::to_string(value.members().size());
        }
        return {};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.json) + " asked as kind " + std::to_string(static_cast<int>(c.ask)));
        const Json value = parseJson(c.json);
        if (c.result) {
            EXPECT_EQ(read(value, c.ask), *c.result);
        } else {
            EXPECT_THROW(read(value, c.ask), JsonError);
        }
    }
}

TEST(JsonReader, KeepsMembersInOrderAndGivesNullForMissingOnes) {
    const Json json = parseJson(" {\"b\" : 1,\n\"a\":{\"c\":[true,null]}, \"\":\"empty\"}\r\n");
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.members()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "a", ""}));
    EXPECT_TRUE(json["a"]["c"].items()[1].isNull());
    EXPECT_TRUE(json["a"]["c"].items()[0].boolean());
    EXPECT_EQ(json[""].text(), "empty");
    EXPECT_TRUE(json.has("a"));
    EXPECT_FALSE(json.has("c")) << "only direct members count";
    EXPECT_TRUE(json["missing"].isNull());
    EXPECT_TRUE(json["b"]["x"].isNull()) << "a member of a number is missing, not an error";
    EXPECT_THROW(json["missing"].integer(), JsonError) << "a missing number is not 0";
}

}  // namespace
