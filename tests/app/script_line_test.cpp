// Script lines read into commands on their own, without a game: words split at any white space,
// arguments keep the spaces inside them, comments and line ends are cut.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/driver/ScriptLine.h"

using app::ScriptLine;
using Command = ScriptLine::Command;

// Each row gives a line and the command it must become. Fields left out of a row keep the defaults
// below, so a bare command such as quit is also checked to carry no frames, operation or argument.
TEST(ScriptLine, LinesReadIntoTheirCommands) {
    struct Case {
        std::string line;
        Command command;
        long long frames = 0;
        std::string operation = {}, argument = {};
        bool hasArgument = false;
    };
    // Seconds become frames at 60 a second: wait 0.5 gives 30, and wait 1.0083 gives 60.498, which
    // rounds to 60. The call row shows that the gap before an argument and the blanks before a
    // comment are dropped, while the double-space line still yields "two words".
    const std::vector<Case> cases = {
        {"", Command::Nothing},
        {"   # only a comment", Command::Nothing},
        {"wait 0.5", Command::Frames, 30},
        {"wait 1.0083", Command::Frames, 60},  // rounded to whole frames
        {"frames 7\r", Command::Frames, 7},
        {"press selectStage 1_4", Command::Press, 0, "selectStage", "1_4", true},
        {"press toTitleScreen", Command::Press, 0, "toTitleScreen", "", false},
        {"call buy  two words  # and a comment", Command::Call, 0, "buy", "two words", true},
        {"press\top\targ\r", Command::Press, 0, "op", "arg", true},
        {"press\vop arg", Command::Press, 0, "op", "arg", true},  // any white space splits words
        {"\fdump", Command::Dump},
        {"quit", Command::Quit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.line + "\"");
        const ScriptLine parsed = app::parseScriptLine(c.line);
        EXPECT_EQ(parsed.command, c.command);
        EXPECT_EQ(parsed.frames, c.frames);
        EXPECT_EQ(parsed.operation, c.operation);
        EXPECT_EQ(parsed.argument, c.argument);
        // The flag tells a press without an argument from one with it, since both could hold an
        // empty string. It is compared for press rows alone.
        if (c.command == Command::Press) {
            EXPECT_EQ(parsed.hasArgument, c.hasArgument);
        }
    }
}

TEST(ScriptLine, SettingsAndAnswersOfTheServices) {
    EXPECT_TRUE(app::parseScriptLine("ad fill on").on);
    EXPECT_FALSE(app::parseScriptLine("ad fill off").on);
    EXPECT_EQ(app::parseScriptLine("ad fail-show on").command, Command::AdFailShow);
    EXPECT_EQ(app::parseScriptLine("ad close").command, Command::AdClose);
    EXPECT_EQ(app::parseScriptLine("store decline").command, Command::StoreDecline);
    EXPECT_EQ(app::parseScriptLine("screenshot a.png").argument, "a.png");
    // The number limits sit one step past the largest value: 86400 seconds at 60 frames a second
    // are 5184000 frames, so 86401 and 5184001 are refused. The other lines lack a word, have one
    // too many or use an unknown one.
    for (const char* bad : {"ad fill", "ad fill yes", "ad jump", "store", "store maybe", "wait", "wait nan", "wait inf",
                            "wait 86401", "frames -1", "frames 5184001", "press", "dump now", "jump"}) {
        EXPECT_THROW(app::parseScriptLine(bad), app::ScriptError) << bad;
    }
}
