// The tools' JSON text: members in the order added, fractional numbers at four decimals, and text
// that no input can make the writer refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/Json.h"

namespace {

using app::Json;
using app::jsonText;

TEST(JsonText, WritesMembersInOrderAndNumbersAsTheReportsHaveThem) {
    Json value = Json::object();
    value["stage"] = "1_BOSS";
    value["seed"] = 7u;
    value["won"] = true;
    value["gameTime"] = 31.25;
    value["frames"] = -3;
    value["none"] = nullptr;
    value["list"] = Json::array({1, 2.5, "x"});
    value["nested"] = Json{{"b", 1}, {"a", 2}};
    EXPECT_EQ(jsonText(value), R"({"stage":"1_BOSS","seed":7,"won":true,"gameTime":31.2500,"frames":-3,"none":null,)"
                               R"("list":[1,2.5000,"x"],"nested":{"b":1,"a":2}})");
}

TEST(JsonText, NeverRefusesAValue) {
    struct Case {
        Json value;
        std::string text;
    };
    const std::vector<Case> cases = {
        {Json(std::numeric_limits<double>::quiet_NaN()), "null"},
        {Json(std::numeric_limits<double>::infinity()), "null"},
        {Json("a\"b\\c\n\t\x01"), R"("a\"b\\c\n\t\u0001")"},
        {Json("caf\xC3\xA9"), "\"caf\xC3\xA9\""},              // UTF-8 as written
        {Json("bad \xFF byte"), "\"bad \xEF\xBF\xBD byte\""},  // a byte that is not UTF-8 becomes U+FFFD
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(jsonText(c.value), c.text);
    }
}

TEST(JsonText, ReadsBackWhatItWrites) {
    const Json value = Json{{"stage", "1_3"}, {"coins", 777}, {"labels", Json{{"txt", "é"}}}};
    EXPECT_EQ(Json::parse(jsonText(value)), value);
    EXPECT_FALSE(Json::accept("{\"a\":}"));
}

}  // namespace
