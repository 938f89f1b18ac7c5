// Whole numbers on the command line (--seed, counts, stored ints): one optional sign and digits,
// in range, or a usage error that says what was expected.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"

TEST(WholeNumberArgument, OneOptionalSignAndDigitsInRange) {
    struct Case {
        std::string text;
        std::optional<std::int64_t> value;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"0", 0},      {"+7", 7},      {"-7", -7},    {"100", 100},  {"-100", -100},
        {"101", {}},   {"+-5", {}},    {"-+5", {}},   {"++5", {}},   {"--5", {}},
        {"+", {}},     {"-", {}},      {"", {}},      {" 5", {}},    {"5 ", {}},
        {"5x", {}},    {"0x5", {}},    {"1e2", {}},   {"99999999999999999999", {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        if (c.value) {
            EXPECT_EQ(app::parseInteger(c.text, "the count", -100, 100), *c.value);
        } else {
            try {
                app::parseInteger(c.text, "the count", -100, 100);
                ADD_FAILURE() << "accepted";
            } catch (const app::UsageError& error) {
                EXPECT_NE(std::string(error.what()).find("the count must be a whole number from -100 to 100"),
                          std::string::npos)
                    << error.what();
            }
        }
    }
}
