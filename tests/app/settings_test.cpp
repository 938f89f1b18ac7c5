// The player's settings through the game: the settings panel's choices kept in
// $XDG_CONFIG_HOME/stick-legion/settings.ini from one run to the next, a damaged file reported and
// replaced by the defaults with the saved progress untouched, and a run whose settings cannot be
// written that plays on.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Json.h"
#include "support/RunProgram.h"

using app::Json;
using test_support::ProgramResult;
using test_support::runGame;
using test_support::TempDir;

namespace {

namespace fs = std::filesystem;

// Points XDG_CONFIG_HOME at a temporary folder for each test, so the runs it starts neither read
// nor change the settings of the user who runs the tests. Settings and saved progress live in two
// separate folders, and both last for the whole test, which lets one run see what an earlier one
// left.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied into a string at once, because the setenv that follows may
        // invalidate the pointer getenv returned.
        const char* before = std::getenv("XDG_CONFIG_HOME");
        saved_ = before ? std::optional<std::string>(before) : std::nullopt;
        setConfigHome(config_.path());
    }
    void TearDown() override {
        // A variable that was unset before must be unset again; setting it to an empty string
        // would not be the same state.
        if (saved_) setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
    }
    void setConfigHome(const fs::path& folder) { setenv("XDG_CONFIG_HOME", folder.c_str(), 1); }
    fs::path settingsFile() const { return config_.path() / "stick-legion" / "settings.ini"; }

    // A headless run of the script on the data folder; its dumps, one a line.
    ProgramResult play(const std::vector<std::string>& script) {
        const auto file = data_.path() / "script.txt";
        std::ofstream out(file);
        for (const auto& line : script) out << line << '\n';
        // Closing flushes the script to disk before the game, a separate process, opens it.
        out.close();
        return runGame({"play", "--headless", "--data-dir", data_.str(), "--seed", "3", "--script", file.string()});
    }
    // Parses the whole output as one JSON value, so the script must have dumped exactly once. A
    // run with two dumps has to be split at the line end first.
    static std::string label(const ProgramResult& result, const char* name) {
        return Json::parse(result.out)["labels"][name].get<std::string>();
    }
    // A file that cannot be opened reads as an empty string, so a missing settings file shows up
    // as a failed search in the caller.
    static std::string text(const fs::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TempDir config_;
    TempDir data_;
    // Empty when the variable was not set before the test, which TearDown needs to tell from a
    // variable set to nothing.
    std::optional<std::string> saved_;
};

// The first run on a new data folder has to accept the policy before it opens the settings panel.
const std::vector<std::string> kOpenSettings = {"frames 4", "press acceptPrivacyPolicy", "press showSettingsMenu"};
// A later run: the policy accepted already.
const std::vector<std::string> kReopenSettings = {"frames 4", "press showSettingsMenu"};

// Takes the opening script by value, so the shared constants stay as they are.
std::vector<std::string> then(std::vector<std::string> script, const std::vector<std::string>& more) {
    script.insert(script.end(), more.begin(), more.end());
    return script;
}

TEST_F(SettingsTest, ThePanelsChoicesAreKeptForTheNextRun) {
    // Each volume press moves by 10 from the default of 100: two presses leave effects at 80, one
    // leaves music at 90. The sound toggle turns it off, and one step of the window size reaches
    // 1600x900.
    const auto first = play(
        then(kOpenSettings, {"press changeEffectsVolume -1", "press changeEffectsVolume -1",
                             "press changeMusicVolume -1", "press toggleSound", "press changeWindowSize 1", "quit"}));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string written = text(settingsFile());
    for (const char* line :
         {"effects_volume = 80", "music_volume = 90", "sound = off", "window = 1600x900", "display = window"}) {
        EXPECT_NE(written.find(line), std::string::npos) << line << " in\n" << written;
    }

    // The same two folders serve again, so the labels can only show these values if the second
    // process read them from the file.
    const auto second = play(then(kReopenSettings, {"dump"}));
    ASSERT_EQ(second.exitCode, 0) << second.err;
    // An empty error output shows that the file the first run wrote is read back without a
    // complaint.
    EXPECT_EQ(second.err, "");
    EXPECT_EQ(label(second, "text_EffectsVolume"), "80%");
    EXPECT_EQ(label(second, "text_MusicVolume"), "90%");
    EXPECT_EQ(label(second, "text_Sound"), "Off");
    EXPECT_EQ(label(second, "text_WindowSize"), "1600 x 900");
}

TEST_F(SettingsTest, ADamagedFileIsReportedAndReplacedByTheDefaultsWithTheProgressUntouched) {
    // This run stores the accepted policy, which the shorter kReopenSettings script below relies
    // on.
    ASSERT_EQ(play({"frames 4", "press acceptPrivacyPolicy"}).exitCode, 0);
    ASSERT_EQ(runGame({"prefs", "--data-dir", data_.str(), "set", "NO_PLAYERCOINS", "1234"}).exitCode, 0);
    // An output stream does not create folders, so the path has to exist before the damaged file
    // is written.
    fs::create_directories(settingsFile().parent_path());
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the game starts. The first line is a valid setting on purpose: the run must still
    // show 100% and not 60%, which proves that one bad line discards the whole file.
    std::ofstream(settingsFile()) << "effects_volume = 60\n\x01\x02 not a setting\n";

    const auto result = play(then(kReopenSettings, {"dump"}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("settings file is damaged"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(settingsFile().string()), std::string::npos) << result.err;
    EXPECT_EQ(label(result, "text_EffectsVolume"), "100%") << "the defaults";
    EXPECT_EQ(Json::parse(result.out)["coins"].get<int>(), 1234);
    EXPECT_NE(text(settingsFile()).find("effects_volume = 100"), std::string::npos);

    // Read again through the prefs command, to check the stored value as well as the one the game
    // showed.
    const auto coins = runGame({"prefs", "--data-dir", data_.str(), "get", "NO_PLAYERCOINS"});
    EXPECT_EQ(coins.out, "1234\n");
    const auto next = play({"frames 4"});
    EXPECT_EQ(next.err, "") << "the replaced file reads cleanly";
}

TEST_F(SettingsTest, SettingsThatCannotBeWrittenAreReportedAndTheRunPlaysOn) {
    // A plain file stands where the configuration folder should be, so no folder can be made
    // beneath it. Unlike removed write permission, this also stops a test that runs as root.
    const fs::path blocked = config_.path() / "a-file";
    std::ofstream(blocked) << "not a folder";
    setConfigHome(blocked);
    const auto result =
        play(then(kOpenSettings, {"press changeEffectsVolume -1", "press toggleSound", "dump", "press hideSettingsMenu",
                                  "press toStageSelectScreen", "frames 2", "dump"}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("settings cannot be kept"), std::string::npos) << result.err;
    // The first and the last match are at the same place only if the message occurs once. The
    // script changes two settings, so a report for every failed write would be caught here.
    EXPECT_EQ(result.err.find("cannot be kept"), result.err.rfind("cannot be kept")) << "said once";
    // The script dumps twice, one JSON object a line. The part before the line end is the settings
    // panel, the part after it the later scene.
    const std::size_t split = result.out.find('\n');
    ASSERT_NE(split, std::string::npos) << result.out;
    EXPECT_EQ(Json::parse(result.out.substr(0, split))["labels"]["text_EffectsVolume"].get<std::string>(), "90%")
        << "the change lasts the run";
    // Reaching the stage selection after the failed write shows that the run went on to follow its
    // script.
    EXPECT_EQ(Json::parse(result.out.substr(split + 1))["scene"].get<std::string>(), "3_SCENE_SelectStage");
}

}  // namespace
