// The README's checked examples: every fenced block marked `console` in README.md is a piece of a
// session, `$ ` lines the commands and the lines under each the standard output it prints. Each
// block is run in a fresh scratch folder, which is also every `--data-dir` of the block (its
// commands share it, in order), with the executable of this build for `build/stick-legion` and the
// source tree's scripts for `tools/...`; each command must exit 0 and print exactly what is shown.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"

namespace fs = std::filesystem;

namespace {

const fs::path& sourceFolder() {
    static const fs::path folder = (fs::path(STICK_LEGION_TEST_DATA) / ".." / "..").lexically_normal();
    return folder;
}

struct Command {
    int line = 0;       // where it starts in README.md
    std::string text;   // as written, continuation lines joined
    std::string shown;  // the output shown under it
};

struct Example {
    int line = 0;
    std::vector<Command> commands;
};

// The `console` blocks of a Markdown text.
std::vector<Example> consoleExamples(const std::string& markdown) {
    std::vector<Example> examples;
    std::istringstream in(markdown);
    std::string line;
    int number = 0;
    bool inFence = false, checked = false, continued = false;
    while (std::getline(in, line)) {
        ++number;
        if (line.rfind("```", 0) == 0) {
            if (inFence) {
                inFence = false;
                continue;
            }
            inFence = true;
            checked = line.substr(3) == "console";
            continued = false;
            if (checked) examples.push_back(Example{number, {}});
            continue;
        }
        if (!inFence || !checked) continue;
        std::vector<Command>& commands = examples.back().commands;
        if (continued) {
            commands.back().text += "\n" + line;
        } else if (line.rfind("$ ", 0) == 0) {
            commands.push_back(Command{number, line.substr(2), ""});
        } else if (commands.empty()) {
            ADD_FAILURE() << "README.md line " << number << ": a console block starts with a `$ ` command";
            continue;
        } else {
            commands.back().shown += line + "\n";
            continue;
        }
        continued = !line.empty() && line.back() == '\\';
    }
    return examples;
}

// The words of a command line as a shell without expansions would split them: blanks separate,
// '...' and "..." quote, a backslash escapes the next character (and joins a continued line).
// Anything that needs a real shell (pipes, redirections, variables, several commands) is refused.
bool splitWords(const std::string& text, std::vector<std::string>& words, std::string& problem) {
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            if (text[++i] != '\n') {
                word += text[i];
                inWord = true;
            }
        } else if (c == '\'' || c == '"') {
            const std::size_t close = text.find(c, i + 1);
            if (close == std::string::npos) {
                problem = "an unclosed quote";
                return false;
            }
            word += text.substr(i + 1, close - i - 1);
            inWord = true;
            i = close;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else if (std::string_view("|&;<>$`*?").find(c) != std::string_view::npos) {
            problem = std::string("'") + c + "' needs a shell; a checked example runs one program";
            return false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    if (words.empty()) problem = "no command";
    return !words.empty();
}

void runExample(const Example& example) {
    SCOPED_TRACE("README.md line " + std::to_string(example.line));
    ASSERT_FALSE(example.commands.empty()) << "a console block holds at least one `$ ` command";
    const test_support::TempDir scratch;
    for (const Command& command : example.commands) {
        std::vector<std::string> words;
        std::string problem;
        ASSERT_TRUE(splitWords(command.text, words, problem)) << "line " << command.line << ": " << problem;
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (words[i] == "build/stick-legion") words[i] = STICK_LEGION_BINARY;
            if (i > 0 && words[i - 1] == "--data-dir") words[i] = scratch.str();
        }
        std::string program = words.front();
        if (program.rfind("tools/", 0) == 0) {
            program = (sourceFolder() / program).string();
        } else {
            ASSERT_EQ(program, STICK_LEGION_BINARY)
                << "line " << command.line << ": a checked example runs build/stick-legion or a script of tools/";
        }
        const auto result =
            test_support::runProgram(program, std::vector<std::string>(words.begin() + 1, words.end()), scratch.path());
        EXPECT_EQ(result.exitCode, 0) << "line " << command.line << ": " << command.text << "\n" << result.err;
        EXPECT_EQ(result.out, command.shown)
            << "line " << command.line << ": " << command.text << "\nprints (to put in README.md):\n"
            << result.out;
    }
}

}  // namespace

TEST(ReadmeExamples, EveryConsoleBlockPrintsWhatItShows) {
    std::ifstream file(sourceFolder() / "README.md");
    ASSERT_TRUE(file) << "no README.md in " << sourceFolder();
    std::ostringstream text;
    text << file.rdbuf();
    const std::vector<Example> examples = consoleExamples(text.str());
    EXPECT_FALSE(examples.empty()) << "README.md shows its examples in console blocks";
    for (const Example& example : examples) runExample(example);
}

TEST(ReadmeExamples, ABlockIsReadAsCommandsWithTheirOutput) {
    const auto examples = consoleExamples(
        "text\n```sh\nnot checked\n```\n```console\n$ build/stick-legion a \\\n  'b c'\nout 1\n\nout 2\n"
        "$ tools/x.py\n```\n");
    ASSERT_EQ(examples.size(), 1u);
    EXPECT_EQ(examples[0].line, 5);
    ASSERT_EQ(examples[0].commands.size(), 2u);
    EXPECT_EQ(examples[0].commands[0].line, 6);
    EXPECT_EQ(examples[0].commands[0].shown, "out 1\n\nout 2\n");
    EXPECT_EQ(examples[0].commands[1].shown, "");
    std::vector<std::string> words;
    std::string problem;
    ASSERT_TRUE(splitWords(examples[0].commands[0].text, words, problem)) << problem;
    EXPECT_EQ(words, (std::vector<std::string>{"build/stick-legion", "a", "b c"}));
    words.clear();
    EXPECT_FALSE(splitWords("build/stick-legion battle | head", words, problem));
    EXPECT_FALSE(splitWords("build/stick-legion 'open", words, problem));
}
