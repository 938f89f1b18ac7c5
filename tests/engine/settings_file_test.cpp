// The settings file: key = value lines read back as written, damaged and unreadable files told
// apart from a missing one, and a write that replaces the file whole or leaves it as it was.

#include "engine/storage/SettingsFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public ::testing::Test {
protected:
    SettingsFileTest()
        : folder_(fs::temp_directory_path() / ("settings-file-" + std::to_string(std::random_device{}()))) {
        fs::create_directories(folder_);
    }
    ~SettingsFileTest() override { fs::remove_all(folder_); }

    fs::path file() const { return folder_ / "config" / "settings.ini"; }
    void writeText(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path folder_;
};

TEST_F(SettingsFileTest, WrittenValuesReadBackAndTheFolderIsMade) {
    const SettingsFile::Values values = {{"effects_volume", "70"}, {"window", "1600x900"}, {"name", "a b c"}};
    std::string problem;
    ASSERT_TRUE(SettingsFile::write(file(), values, "heading", problem)) << problem;
    const auto contents = SettingsFile::read(file());
    EXPECT_EQ(contents.status, SettingsFile::Status::Read);
    EXPECT_EQ(contents.values, values);
    EXPECT_FALSE(fs::exists(fs::path(file()) += ".new")) << "the temporary file is renamed into place";
}

TEST_F(SettingsFileTest, CommentsBlankLinesAndSpacesAroundTheSignAreAllowed) {
    writeText(file(), "# top\n\n  sound=off  \r\nwindow = 1024x576 # a comment\n\t\n");
    const auto contents = SettingsFile::read(file());
    ASSERT_EQ(contents.status, SettingsFile::Status::Read);
    EXPECT_EQ(contents.values, (SettingsFile::Values{{"sound", "off"}, {"window", "1024x576"}}));
}

TEST_F(SettingsFileTest, AMissingFileIsNotAProblem) {
    const auto contents = SettingsFile::read(file());
    EXPECT_EQ(contents.status, SettingsFile::Status::Missing);
    EXPECT_TRUE(contents.problem.empty());
}

TEST_F(SettingsFileTest, ALineThatIsNoSettingMakesTheFileDamaged) {
    const std::vector<std::string> texts = {"sound = on\njust words\n", "= 5\n", std::string("sound = o\0n\n", 12),
                                            std::string("\x89PNG\r\n\x1a\n\0\0\0", 11)};
    for (const std::string& text : texts) {
        writeText(file(), text);
        const auto contents = SettingsFile::read(file());
        EXPECT_EQ(contents.status, SettingsFile::Status::Damaged) << text;
        EXPECT_TRUE(contents.values.empty());
        EXPECT_NE(contents.problem.find("line"), std::string::npos) << contents.problem;
    }
}

TEST_F(SettingsFileTest, AFolderInThePlaceOfTheFileIsUnreadable) {
    fs::create_directories(file());
    const auto contents = SettingsFile::read(file());
    EXPECT_EQ(contents.status, SettingsFile::Status::Unreadable);
    EXPECT_NE(contents.problem.find(file().string()), std::string::npos);
}

TEST_F(SettingsFileTest, AFailedWriteSaysWhyAndLeavesTheOldFile) {
    // A file where the folder should be: no folder can be made, whoever runs the test.
    writeText(folder_ / "blocked", "a file");
    std::string problem;
    EXPECT_FALSE(SettingsFile::write(folder_ / "blocked" / "settings.ini", {{"a", "1"}}, "h", problem));
    EXPECT_NE(problem.find("blocked"), std::string::npos) << problem;

    // A folder in the way of the rename: the old contents stay and no temporary file is left.
    ASSERT_TRUE(SettingsFile::write(file(), {{"a", "1"}}, "h", problem));
    fs::remove(file());
    fs::create_directories(file() / "inside");
    EXPECT_FALSE(SettingsFile::write(file(), {{"a", "2"}}, "h", problem));
    EXPECT_FALSE(fs::exists(fs::path(file()) += ".new"));
    EXPECT_TRUE(fs::is_directory(file()));
}

}  // namespace
}  // namespace engine
