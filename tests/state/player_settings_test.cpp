// The player's settings: their file form read back, values that are no setting refused, the
// window sizes the panel steps through, and the SettingsStore keeping them (kept from run to run,
// a damaged file replaced by the defaults, a file that cannot be written).

#include "state/PlayerSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "engine/core/Engine.h"
#include "state/SettingsStore.h"

namespace com::FarrowTK {
namespace {

namespace fs = std::filesystem;

TEST(PlayerSettings, TheFileFormReadsBackAndMissingKeysKeepTheirDefaults) {
    PlayerSettings changed;
    changed.effectsVolume = 30;
    changed.musicVolume = 0;
    changed.soundOn = false;
    changed.fullScreen = true;
    changed.window = {1920, 1080};
    std::string problem;
    // Whole objects are compared, so a changed field dropped by either direction of the conversion
    // would come back as its default and fail here.
    EXPECT_EQ(PlayerSettings::fromValues(changed.toValues(), problem), changed);
    EXPECT_EQ(PlayerSettings::fromValues({}, problem), PlayerSettings());
    // An unknown key is skipped, not refused, so settings holding extra keys can still be read.
    const auto partial = PlayerSettings::fromValues({{"sound", "off"}, {"from_a_later_version", "x"}}, problem);
    ASSERT_TRUE(partial);
    EXPECT_FALSE(partial->soundOn);
    EXPECT_EQ(partial->effectsVolume, PlayerSettings().effectsVolume);
}

TEST(PlayerSettings, AValueThatIsNoSettingIsRefusedNamingIt) {
    // The rows cover values just outside the volume range, texts that are no plain whole number
    // (including the exponent form 1e2), unknown words, and windows with a part missing or one too
    // many. 100x100 is well formed and still refused.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"effects_volume", "101"}, {"effects_volume", "-1"}, {"effects_volume", "loud"}, {"effects_volume", ""},
        {"music_volume", "1e2"},   {"sound", "yes"},         {"display", "big"},         {"window", "1280"},
        {"window", "100x100"},     {"window", "1280x720x3"}, {"window", "x720"},
    };
    for (const auto& [key, value] : bad) {
        // A fresh text for each row, so a key named by an earlier refusal cannot satisfy the
        // check.
        std::string problem;
        EXPECT_FALSE(PlayerSettings::fromValues({{key, value}}, problem)) << key << " = " << value;
        EXPECT_NE(problem.find(key), std::string::npos) << problem;
    }
}

TEST(PlayerSettings, TheWindowStepsThroughTheOfferedSizesAndStopsAtTheEnds) {
    PlayerSettings settings;
    EXPECT_EQ(settings.steppedWindow(1), (WindowSize{1600, 900}));
    EXPECT_EQ(settings.steppedWindow(-1), (WindowSize{1024, 576}));
    settings.window = {1500, 1000};  // a size of its own steps to its neighbours
    // Sizes are not ordered by width: 1600x900 is wider than 1500x1000 yet counts as the smaller
    // one. Its height (900 against 1000) and its area (1,440,000 against 1,500,000 pixels) are
    // both below, so stepping up skips it and reaches 1920x1080.
    EXPECT_EQ(settings.steppedWindow(1), (WindowSize{1920, 1080}));
    EXPECT_EQ(settings.steppedWindow(-1), (WindowSize{1600, 900}));
    settings.window = PlayerSettings::kWindowSizes.back();
    EXPECT_EQ(settings.steppedWindow(1), settings.window);
    settings.window = PlayerSettings::kWindowSizes.front();
    EXPECT_EQ(settings.steppedWindow(-1), settings.window);
}

// What the window would be told.
class RecordingOutput : public SettingsOutput {
public:
    // One entry is added per call, so the lengths of the two vectors count the calls and their
    // contents give the order.
    void applySound(const PlayerSettings& settings) override { sound.push_back(settings.soundOn); }
    void applyDisplay(const PlayerSettings& settings) override { display.push_back(settings.window); }
    std::vector<bool> sound;
    std::vector<WindowSize> display;
};

// Gives each test a folder of its own under the temporary directory, with a random name so that
// runs side by side do not meet, and removes it with everything in it afterwards.
class SettingsStoreTest : public ::testing::Test {
protected:
    SettingsStoreTest()
        : folder_(fs::temp_directory_path() / ("settings-store-" + std::to_string(std::random_device{}()))) {
        fs::create_directories(folder_);
    }
    ~SettingsStoreTest() override { fs::remove_all(folder_); }

    // The constructor does not create the stick-legion folder, so the store has to create it on
    // its first write.
    fs::path file() const { return folder_ / "stick-legion" / "settings.ini"; }
    // A file that cannot be opened reads as an empty text, so a missing file shows up as a failed
    // comparison.
    std::string text(const fs::path& path) const {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    engine::Engine engine_;
    fs::path folder_;
    std::ostringstream report_;
};

TEST_F(SettingsStoreTest, AChangeIsWrittenAtOnceAndReadInTheNextRun) {
    {
        // The block ends the first store before the second opens, so the next run can learn the
        // values from the file alone. The file is checked while this store still lives, which
        // shows that change writes it and not the destructor.
        SettingsStore store(engine_);
        store.open(file(), report_);
        EXPECT_FALSE(fs::exists(file())) << "nothing is written before a change";
        PlayerSettings next = store.current();
        next.effectsVolume = 40;
        next.fullScreen = true;
        store.change(next);
        EXPECT_NE(text(file()).find("effects_volume = 40"), std::string::npos) << text(file());
    }
    SettingsStore nextRun(engine_);
    nextRun.open(file(), report_);
    EXPECT_EQ(nextRun.current().effectsVolume, 40);
    EXPECT_TRUE(nextRun.current().fullScreen);
    EXPECT_EQ(report_.str(), "");
}

TEST_F(SettingsStoreTest, TheOutputHearsWhatChangedOnly) {
    SettingsStore store(engine_);
    store.open(file(), report_);
    auto output = std::make_shared<RecordingOutput>();
    store.setOutput(output);
    ASSERT_EQ(output->sound.size(), 1u) << "the sound is set as the output arrives";
    PlayerSettings next = store.current();
    next.soundOn = false;
    store.change(next);
    store.change(next);  // no change, nothing to carry out
    next.window = {1024, 576};
    store.change(next);
    // The true comes from setOutput and the false from the first change; the repeated change and
    // the window change add nothing. The display hears of the window only, and nothing when the
    // output arrives.
    EXPECT_EQ(output->sound, (std::vector<bool>{true, false}));
    EXPECT_EQ(output->display, (std::vector<WindowSize>{{1024, 576}}));
}

TEST_F(SettingsStoreTest, ADamagedFileIsReportedKeptAsideAndReplacedByTheDefaults) {
    // One text has a line that is no setting at all, the other a well-formed line with a volume
    // out of range. Either one makes the whole file count as damaged.
    for (const std::string damaged : {"effects_volume = 80\n%%%% garbage\n", "effects_volume = 500\n"}) {
        fs::create_directories(file().parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the store opens it. In the second round it overwrites the defaults left by the first,
        // and the copy kept aside must be replaced too.
        std::ofstream(file()) << damaged;
        report_.str("");
        SettingsStore store(engine_);
        store.open(file(), report_);
        EXPECT_EQ(store.current(), PlayerSettings());
        EXPECT_NE(report_.str().find("damaged"), std::string::npos) << report_.str();
        EXPECT_NE(report_.str().find(file().string()), std::string::npos) << report_.str();
        EXPECT_EQ(text(fs::path(file()) += ".damaged"), damaged) << "the player's file is kept aside";
        std::string problem;
        EXPECT_EQ(PlayerSettings::fromValues(engine::SettingsFile::read(file()).values, problem), PlayerSettings())
            << "the defaults are written in its place";
    }
}

TEST_F(SettingsStoreTest, AFileThatCannotBeWrittenIsReportedOnceAndTheSettingsLastTheRun) {
    // An ordinary file stands where a folder is needed, so the settings file below it can be
    // neither found nor created.
    std::ofstream(folder_ / "not-a-folder") << "x";
    const fs::path blocked = folder_ / "not-a-folder" / "settings.ini";
    SettingsStore store(engine_);
    store.open(blocked, report_);
    EXPECT_EQ(report_.str(), "") << "a missing file is no problem";
    PlayerSettings next = store.current();
    for (int volume : {50, 60}) {
        next.effectsVolume = volume;
        store.change(next);
    }
    EXPECT_EQ(store.current().effectsVolume, 60);
    const std::string said = report_.str();
    EXPECT_NE(said.find("cannot be kept"), std::string::npos) << said;
    // The first and the last occurrence are at the same place only if the phrase appears once,
    // although both changes failed to be written.
    EXPECT_EQ(said.find("cannot be kept"), said.rfind("cannot be kept")) << "reported once: " << said;
}

TEST_F(SettingsStoreTest, AnUnreadableFileIsReportedAndTheDefaultsUsed) {
    // Makes a folder at the path of the settings file itself: something exists there, but it
    // cannot be read as a file. That is a different case from a missing file, which is not
    // reported.
    fs::create_directories(file());
    SettingsStore store(engine_);
    store.open(file(), report_);
    EXPECT_EQ(store.current(), PlayerSettings());
    EXPECT_NE(report_.str().find("unreadable"), std::string::npos) << report_.str();
}

}  // namespace
}  // namespace com::FarrowTK
