// The title screen: the first opening (starting coins, bare menu), the privacy gate, the way to
// the other screens, the sandbox lock, settings and credits, links, and the scene's layout.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "build_settings.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISystem.h"
#include "state/SharedNames.h"
#include "frontend/LinkOpener.h"
#include "frontend/TitleController.h"
#include "state/GameMgr.h"
#include "state/SettingsStore.h"
#include "FrontendFixture.h"

using com::FarrowTK::GameMgr;
using com::FarrowTK::LinkOpener;
using com::FarrowTK::TitleController;
namespace names = com::FarrowTK::SharedNames;
using Views = std::vector<std::string>;

namespace {

// Each test calls start() itself instead of relying on SetUp, because some need their own store
// and others restart the engine in a loop. The usual order is start(), then the stored values,
// then openTitle(), since the stored values must be in place before the title is built.
class TitleTest : public ::testing::Test {
protected:
    // The old engine is quit and destroyed before the next is made. Assigning straight to engine_
    // would build the new engine while the old one was still alive, and both would share the one
    // GameMgr instance.
    void start(std::unique_ptr<engine::KeyValueStore> store = nullptr) {
        if (engine_) engine_->quit();
        engine_.reset();
        engine_ = frontend_test::makeGameEngine(std::move(store));
        // The screens the title leads to, as empty stand-ins.
        for (auto scene : {names::kSelectStageScene, names::kTrainingScene, names::kSandboxScene}) {
            engine_->registerScene(std::string(scene), [](engine::Engine&) {});
        }
        // What the boot scene leaves behind: a started game manager that survives scene loads.
        GameMgr& manager = GameMgr::Instance();
        // manager() dereferences the instance without a null check, so the tests depend on this
        // object outliving the scene changes in openTitle().
        engine_->dontDestroyOnLoad(&manager.gameObject());
        manager.startGameMgr();
    }
    // The looping tests quit and reset the engine themselves, so engine_ may already be null here.
    void TearDown() override {
        if (engine_) engine_->quit();
    }

    // Builds the title scene and runs its first frame.
    TitleController& openTitle() {
        // The load builds the scene at once and the step gives it one frame. Take a new reference
        // from each openTitle(), because the returned controller belongs to the scene just loaded.
        engine_->loadSceneNow(std::string(names::kTitleScene));
        engine_->step();
        return *engine_->find("TitleController")->getComponent<TitleController>();
    }
    // Views is a vector, so comparisons with it check the order of the visible views as well as
    // their names.
    Views visibleViews() { return ui().visibleViews(); }
    engine::UISystem& ui() { return engine_->system<engine::UISystem>(); }
    GameMgr& manager() { return *GameMgr::instanceOrNull(); }
    engine::KeyValueStore& prefs() { return engine_->prefs(); }
    void acceptPolicyBeforehand() { prefs().setString("ACCEPT_PRIVACY_POLICY", "YES"); }

    // Owns the running engine, and with it the systems and preferences that the helpers above
    // return by reference. Those references end with the next start().
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace

// The policy is accepted first because the gate would hide the whole menu, and the missing entries
// would then prove nothing about the first opening.
TEST_F(TitleTest, TheFirstOpeningGrantsFiftyCoinsOnceAndHidesTheLaterMenuEntries) {
    start();
    acceptPolicyBeforehand();
    TitleController& first = openTitle();
    EXPECT_EQ(manager().getNo_PlayerCoins(), 50);
    EXPECT_EQ(prefs().getInt("FIRST_GAME_ENTRY"), 1);
    EXPECT_EQ(manager().gameFirstEntry, 1);
    for (auto* entry : {first.menuSandbox.get(), first.menuTraining.get(), first.menuRate.get()}) {
        ASSERT_NE(entry, nullptr);
        EXPECT_FALSE(entry->activeInHierarchy()) << entry->name();
    }
    // The two checks belong together: the visible stage button shows that the menu is up, so the
    // training button is missing for its own reason.
    EXPECT_EQ(ui().findVisibleButton("toTrainingScreen"), nullptr);
    EXPECT_NE(ui().findVisibleButton("toStageSelectScreen"), nullptr);

    // 123 tells the possible mistakes apart: a second grant that sets the coins would give 50, and
    // one that adds them would give 173.
    manager().saveNo_PlayerCoins(123);
    TitleController& second = openTitle();
    EXPECT_EQ(manager().getNo_PlayerCoins(), 123) << "the starting coins come only once";
    for (auto* entry : {second.menuSandbox.get(), second.menuTraining.get(), second.menuRate.get()}) {
        EXPECT_TRUE(entry->activeInHierarchy()) << entry->name();
    }
}

TEST_F(TitleTest, OnlyTheExactTextYesOpensThePrivacyGate) {
    struct Case {
        const char* stored;  // nullptr: nothing stored
        bool gate;
    };
    for (const Case& c : {Case{nullptr, true}, Case{"yes", true}, Case{"", true}, Case{" YES", true},
                          Case{"YES ", true}, Case{"NO", true}, Case{"YES", false}}) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        start();
        // The absent case skips the write, which keeps "nothing stored" distinct from the stored
        // empty text tested by another case.
        if (c.stored) prefs().setString("ACCEPT_PRIVACY_POLICY", c.stored);
        openTitle();
        EXPECT_EQ(visibleViews(), (c.gate ? Views{"acceptPolicy"} : Views{"title", "bottomElements"}));
        if (c.gate) {
            EXPECT_EQ(ui().findVisibleButton("toStageSelectScreen"), nullptr) << "no scene can be entered";
        }
        engine_->quit();
    }
    // The last pass has already quit this engine, and dropping it keeps TearDown from quitting it
    // again.
    engine_.reset();
}

// Uses a store on disk, so that a second reader can see what has really been written.
TEST_F(TitleTest, AcceptingThePolicyIsStoredDurablyAndTheGateNeverReturns) {
    frontend_test::TempFolder folder;
    const auto file = folder.path() / "prefs.sqlite3";
    start(engine::KeyValueStore::open(file));
    openTitle();
    EXPECT_EQ(ui().press("acceptPrivacyPolicy"), engine::UISystem::PressResult::Clicked);
    EXPECT_EQ(visibleViews(), (Views{"title", "bottomElements"}));
    {
        // The file is opened a second time while the game still runs. A value held back until quit
        // would be missing here. The block closes this reader before the title is opened again.
        const auto reader = engine::KeyValueStore::open(file);
        EXPECT_EQ(reader->getString("ACCEPT_PRIVACY_POLICY"), "YES") << "flushed at once";
    }
    TitleController& again = openTitle();
    EXPECT_EQ(visibleViews(), (Views{"title", "bottomElements"}));
    EXPECT_EQ(again.getAcceptPrivacyPolicy(), "YES");
}

TEST_F(TitleTest, MenuEntriesLoadTheirScreensAndMarkTheirRoute) {
    struct Case {
        const char* operation;
        int sandboxUnlocked;
        std::string_view scene;
        bool training, sandbox;
    };
    for (const Case& c : {Case{"toStageSelectScreen", 0, names::kSelectStageScene, false, false},
                          Case{"toTrainingScreen", 0, names::kTrainingScene, true, false},
                          Case{"toSandboxSelectScreen", 1, names::kSandboxScene, false, true}}) {
        SCOPED_TRACE(c.operation);
        start();
        acceptPolicyBeforehand();
        // Without this the title would count as a first opening, which hides the training and
        // sandbox entries, and their buttons could not be pressed.
        prefs().setInt("FIRST_GAME_ENTRY", 1);
        // start() has already started the manager, so it is started again after the stored value
        // changes.
        manager().startGameMgr();
        if (c.sandboxUnlocked) manager().setGameSandboxModeUnlocked(c.sandboxUnlocked);
        openTitle();
        ASSERT_EQ(ui().press(c.operation), engine::UISystem::PressResult::Clicked);
        EXPECT_EQ(visibleViews(), Views{"loadingText"});
        // The press only requests the load: the title stays active, showing its loading text,
        // until the next step() makes the change.
        EXPECT_EQ(engine_->pendingSceneName(), c.scene);
        EXPECT_EQ(manager().gameTrainingModeSelectStage, c.training);
        EXPECT_EQ(manager().gameSandboxModeSelectStage, c.sandbox);
        engine_->step();
        EXPECT_EQ(engine_->activeSceneName(), c.scene);

        // Coming back to the title clears the route's flag.
        openTitle();
        EXPECT_FALSE(manager().gameTrainingModeSelectStage);
        EXPECT_FALSE(manager().gameSandboxModeSelectStage);
        engine_->quit();
    }
    engine_.reset();
}

TEST_F(TitleTest, TheLockedSandboxShowsItsNoticeAndLoadsNothing) {
    // -1 is tried beside 0 so that a lock test that merely asks for a non-zero value would fail.
    for (int unlocked : {0, -1}) {
        SCOPED_TRACE(unlocked);
        start();
        acceptPolicyBeforehand();
        prefs().setInt("FIRST_GAME_ENTRY", 1);
        prefs().setInt("SANDBOX_MODE_UNLOCKED", unlocked);
        manager().startGameMgr();
        TitleController& title = openTitle();
        // Called directly instead of through the button, so the lock is tested in the operation
        // itself.
        title.toSandboxSelectScreen();
        EXPECT_EQ(visibleViews(), Views{"sandboxLocked"});
        EXPECT_EQ(engine_->pendingSceneName(), "");
        EXPECT_FALSE(manager().gameSandboxModeSelectStage);
        // A load requested late would take effect in this frame, so the scene name is checked
        // after it.
        engine_->step();
        EXPECT_EQ(engine_->activeSceneName(), names::kTitleScene);

        ASSERT_EQ(ui().press("hideSandboxLocked"), engine::UISystem::PressResult::Clicked);
        EXPECT_EQ(visibleViews(), (Views{"title", "bottomElements"}));
        engine_->quit();
    }
    engine_.reset();
}

TEST_F(TitleTest, SettingsAndCreditsOpenAndCloseInTurn) {
    start();
    acceptPolicyBeforehand();
    openTitle();
    // The order matters: each press needs a button that the step before made visible. Closing the
    // credits leads back to the settings, not to the title.
    const std::vector<std::pair<const char*, Views>> steps = {
        {"showSettingsMenu", {"settingsMenu"}},
        {"showCredits", {"credits"}},
        {"hideCredits", {"settingsMenu"}},
        {"hideSettingsMenu", {"title", "bottomElements"}},
    };
    for (const auto& [operation, views] : steps) {
        SCOPED_TRACE(operation);
        ASSERT_EQ(ui().press(operation), engine::UISystem::PressResult::Clicked);
        EXPECT_EQ(visibleViews(), views);
    }
}

TEST_F(TitleTest, TheSettingsPanelChangesThePlayersSettingsAndShowsThem) {
    start();
    acceptPolicyBeforehand();
    openTitle();
    ui().press("showSettingsMenu");
    // A missing label yields "(none)", which fails the comparison with readable text instead of an
    // access to an empty optional.
    auto label = [&](const char* name) { return ui().labelText(name).value_or("(none)"); };
    EXPECT_EQ(label("text_EffectsVolume"), "100%");
    EXPECT_EQ(label("text_MusicVolume"), "100%");
    EXPECT_EQ(label("text_Sound"), "On");
    EXPECT_EQ(label("text_Display"), "Window");
    EXPECT_EQ(label("text_WindowSize"), "1280 x 720");

    struct Step {
        const char* operation;
        const char* argument;
        const char* label;
        const char* shows;
    };
    // Volumes move by 10 points and stop at 100. The window goes from 1280 x 720 up to 1600 x 900,
    // back down to 1024 x 576, and stays there on one more press instead of wrapping round.
    const std::vector<Step> steps = {
        {"changeEffectsVolume", "-1", "text_EffectsVolume", "90%"},
        {"changeEffectsVolume", "1", "text_EffectsVolume", "100%"},
        {"changeEffectsVolume", "1", "text_EffectsVolume", "100%"},
        {"changeMusicVolume", "-1", "text_MusicVolume", "90%"},
        {"toggleSound", nullptr, "text_Sound", "Off"},
        {"toggleFullScreen", nullptr, "text_Display", "Full Screen"},
        {"changeWindowSize", "1", "text_WindowSize", "1600 x 900"},
        {"changeWindowSize", "-1", "text_WindowSize", "1280 x 720"},
        {"changeWindowSize", "-1", "text_WindowSize", "1024 x 576"},
        {"changeWindowSize", "-1", "text_WindowSize", "1024 x 576"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.operation);
        // The toggles are pressed with no argument at all, which is not the same as an empty one.
        const auto argument = step.argument ? std::optional<std::string>(step.argument) : std::nullopt;
        ASSERT_EQ(ui().press(step.operation, argument), engine::UISystem::PressResult::Clicked);
        EXPECT_EQ(label(step.label), step.shows);
    }
    // The steps above leave the effects volume at 100, so ten presses reach 0 and the last two
    // test the floor.
    for (int i = 0; i < 12; ++i) ui().press("changeEffectsVolume", "-1");
    EXPECT_EQ(label("text_EffectsVolume"), "0%") << "the volume stops at silence";

    // Reads the values from the store itself, since labels alone could look right while the
    // setting was not kept.
    const com::FarrowTK::PlayerSettings& kept = engine_->system<com::FarrowTK::SettingsStore>().current();
    EXPECT_EQ(kept.effectsVolume, 0);
    EXPECT_EQ(kept.musicVolume, 90);
    EXPECT_FALSE(kept.soundOn);
    EXPECT_TRUE(kept.fullScreen);
    EXPECT_EQ(kept.window, (com::FarrowTK::WindowSize{1024, 576}));
    EXPECT_FALSE(prefs().hasKey("effects_volume")) << "settings are no part of the saved progress";
}

// The policy is left unaccepted so that the panel's own links can be pressed first. The first
// entry is marked as done because the rate button is hidden on a first opening.
TEST_F(TitleTest, LinksOpenTheBuildsAddresses) {
    start();
    prefs().setInt("FIRST_GAME_ENTRY", 1);
    manager().startGameMgr();
    TitleController& title = openTitle();
    ui().press("goPrivacyPolicy");  // from the acceptance panel
    ui().press("goTermsOfService");
    ui().press("acceptPrivacyPolicy");
    ui().press("goRateGame");
    // Invoked by name, which needs no visible button now that the acceptance panel is closed.
    title.invoke("goPrivacyPolicy");
    // The results of the presses are not checked above, but a press that failed would leave its
    // address out of this list. The comparison also needs the record to be empty when the test
    // begins.
    EXPECT_EQ(LinkOpener::recorded(),
              (std::vector<std::string>{build_settings::kLinkPrivacyPolicy, build_settings::kLinkTermsOfService,
                                        build_settings::kLinkStorePage, build_settings::kLinkPrivacyPolicy}));
}

TEST_F(TitleTest, EveryButtonCallsAnOperationAndLiesOnTheScreen) {
    start();
    TitleController& title = openTitle();
    const engine::ScreenRect screen{0.0f, 0.0f, 1280.0f, 720.0f};
    std::set<std::string> bound;
    // The gate is showing, so most buttons are hidden at this point, and Which::All brings them in
    // too.
    for (engine::UIButton* button : ui().elements<engine::UIButton>(engine::UISystem::Which::All)) {
        bound.insert(button->operation);
        SCOPED_TRACE(button->name());
        EXPECT_TRUE(title.hasOperation(button->operation)) << button->operation;
        EXPECT_TRUE(button->onClick) << "bound when the scene was made";
        const engine::ScreenRect rect = engine::RectLayout::screenRect(button->gameObject(), screen);
        EXPECT_GT(rect.width, 0.0f);
        EXPECT_GE(rect.x, 0.0f);
        EXPECT_GE(rect.y, 0.0f);
        EXPECT_LE(rect.x + rect.width, 1280.0f);
        EXPECT_LE(rect.y + rect.height, 720.0f);
    }
    // Equality works both ways: a new operation on a button fails the test just as a lost one
    // does. Buttons that share an operation count once in the set.
    EXPECT_EQ(bound, (std::set<std::string>{"toStageSelectScreen", "toTrainingScreen", "toSandboxSelectScreen",
                                            "hideSandboxLocked", "showSettingsMenu", "hideSettingsMenu", "showCredits",
                                            "hideCredits", "acceptPrivacyPolicy", "goRateGame", "goPrivacyPolicy",
                                            "goTermsOfService", "changeEffectsVolume", "changeMusicVolume",
                                            "toggleSound", "toggleFullScreen", "changeWindowSize"}))
        << "every operation of the screen has its button";
    for (const char* field :
         {"title", "bottomElements", "loadingText", "settingsMenu", "credits", "acceptPolicy", "sandboxLocked"}) {
        EXPECT_NE(ui().findView(field), nullptr) << field;
    }
}
