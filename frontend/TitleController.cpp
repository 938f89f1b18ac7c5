/*
 * Runs the title screen: it registers named operations for the buttons, prepares first-run state
 * and moves between the menu, the panels and the next scenes. The constructor registers the
 * operations, Awake binds the buttons, and Start resets the mode flags before starting the routine
 * that checks the stored policy answer. Panels replace one another by switching views, with
 * showMenu hiding or restoring the title and bottom bar together. Edits to the settings go through
 * changeSettings, which passes a changed copy to the SettingsStore and then redraws the labels
 * from it.
 */
#include "frontend/TitleController.h"

#include <algorithm>

#include "build_settings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISceneLoader.h"
#include "engine/ui/UIView.h"
#include "engine/ui/ViewSteps.h"
#include "frontend/LinkOpener.h"
#include "state/Constants.h"
#include "state/GameMgr.h"
#include "state/SettingsStore.h"
#include "state/SharedNames.h"

namespace com::FarrowTK {

namespace {

// "1" or "-1" (the panel's buttons); anything else is no step.
int steps(const std::string& argument) {
    // The match is exact, so texts such as "+1" or "01" give 0 and leave the setting where it was.
    if (argument == "1") return 1;
    if (argument == "-1") return -1;
    return 0;
}

// The clamp keeps the result from 0 to kMaxVolume: "1" at the maximum stays at the maximum, and
// "-1" at 0 stays at 0.
int steppedVolume(int volume, const std::string& argument) {
    return std::clamp(volume + steps(argument) * PlayerSettings::kVolumeStep, 0, PlayerSettings::kMaxVolume);
}

void deactivate(const engine::Ref<engine::GameObject>& object) { engine::setActive(object, false); }

}  // namespace

// The names are the keys by which the operations are found, so renaming a method does not require
// changing its string, but changing a string breaks whatever refers to it. The lambdas hold this,
// so they must not outlive the controller.
TitleController::TitleController() {
    addOperation("toStageSelectScreen", [this] { toStageSelectScreen(); });
    addOperation("toTrainingScreen", [this] { toTrainingScreen(); });
    addOperation("toSandboxSelectScreen", [this] { toSandboxSelectScreen(); });
    addOperation("hideSandboxLocked", [this] { hideSandboxLocked(); });
    addOperation("showSettingsMenu", [this] { showSettingsMenu(); });
    addOperation("hideSettingsMenu", [this] { hideSettingsMenu(); });
    addOperation("showCredits", [this] { showCredits(); });
    addOperation("hideCredits", [this] { hideCredits(); });
    addOperation("acceptPrivacyPolicy", [this] { acceptPrivacyPolicy(); });
    addOperation("getAcceptPrivacyPolicy", [this] { getAcceptPrivacyPolicy(); });
    addOperation("goRateGame", [this] { goRateGame(); });
    addOperation("goPrivacyPolicy", [this] { goPrivacyPolicy(); });
    addOperation("goTermsOfService", [this] { goTermsOfService(); });
    addOperation("changeEffectsVolume", [this](const std::string& steps) { changeEffectsVolume(steps); });
    addOperation("changeMusicVolume", [this](const std::string& steps) { changeMusicVolume(steps); });
    addOperation("toggleSound", [this] { toggleSound(); });
    addOperation("toggleFullScreen", [this] { toggleFullScreen(); });
    addOperation("changeWindowSize", [this](const std::string& steps) { changeWindowSize(steps); });
}

// Binding happens here, after the constructor has registered the operations that the buttons refer
// to.
void TitleController::Awake() { bindButtons(); }

void TitleController::Start() {
    GameMgr& manager = GameMgr::Instance();
    // Zero and negative values both count as a first opening; the block below stores 1, so later
    // openings skip it.
    if (manager.getGameFirstEntry() <= 0) {
        // The very first opening on this installation: a bare menu and the starting coins.
        deactivate(menuSandbox);
        deactivate(menuTraining);
        deactivate(menuRate);
        // The coins are set before the first-entry mark. If the run stopped between the two calls,
        // the next opening would set the same fixed 50 again instead of leaving the player without
        // them.
        manager.saveNo_PlayerCoins(kStartingCoins);
        manager.setGameFirstEntry(1);
    }
    // Both mode flags are cleared on each start of the title, so an earlier training or sandbox
    // choice does not carry over. toStageSelectScreen relies on this, as it sets neither flag
    // itself.
    manager.setGameTrainingModeSelectStage(false);
    manager.setGameSandboxModeSelectStage(false);
    engine().scheduler().run(_showTitle(), engine::Segment::Update, &gameObject());
}

engine::Routine TitleController::_showTitle() {
    // Any stored text other than exactly "YES" counts as not accepted; the menu then stays hidden
    // until acceptPrivacyPolicy shows it again.
    if (getAcceptPrivacyPolicy() != kAccepted) {
        showMenu(false);
        engine::setShown(acceptPolicy, true);
    }
    // The co_await makes this function a coroutine. Nothing follows it, so the routine ends once
    // the frame has passed.
    co_await engine::waitForOneFrame();
}

void TitleController::showMenu(bool shown) {
    engine::setShown(title, shown);
    engine::setShown(bottomElements, shown);
}

void TitleController::load(std::string_view scene) {
    // Without a loader set in the scene the request does nothing. The view is copied into a string
    // for the loader.
    if (engine::UISceneLoader* loader = currSceneLoader.get()) loader->loadScene(std::string(scene));
}

void TitleController::toStageSelectScreen() {
    showMenu(false);
    engine::setShown(loadingText, true);
    load(SharedNames::kSelectStageScene);
}

void TitleController::toTrainingScreen() {
    showMenu(false);
    engine::setShown(loadingText, true);
    // The flag is set before the load so that the next scene can already read it from the game
    // manager.
    GameMgr::Instance().setGameTrainingModeSelectStage(true);
    load(SharedNames::kTrainingScene);
}

void TitleController::toSandboxSelectScreen() {
    showMenu(false);
    GameMgr& manager = GameMgr::Instance();
    // Zero or less means locked. This path returns before the mode flag is set or a scene is
    // loaded, and the menu stays hidden behind the notice until hideSandboxLocked.
    if (manager.getGameSandboxModeUnlocked() <= 0) {
        engine::setShown(sandboxLocked, true);
        return;
    }
    engine::setShown(loadingText, true);
    manager.setGameSandboxModeSelectStage(true);
    load(SharedNames::kSandboxScene);
}

void TitleController::hideSandboxLocked() {
    showMenu(true);
    engine::setShown(sandboxLocked, false);
}

void TitleController::showSettingsMenu() {
    showMenu(false);
    // The labels are filled before the panel appears, so it opens with the current values.
    showSettings();
    engine::setShown(settingsMenu, true);
}

void TitleController::hideSettingsMenu() {
    showMenu(true);
    engine::setShown(settingsMenu, false);
}

// Credits open from the settings panel and take its place; the main menu stays hidden, and
// hideCredits leads back to the settings rather than to the menu.
void TitleController::showCredits() {
    engine::setShown(settingsMenu, false);
    engine::setShown(credits, true);
}

void TitleController::hideCredits() {
    engine::setShown(credits, false);
    engine::setShown(settingsMenu, true);
}

void TitleController::showSettings() {
    const PlayerSettings& settings = engine().system<SettingsStore>().current();
    engine::setText(text_EffectsVolume, std::to_string(settings.effectsVolume) + "%");
    engine::setText(text_MusicVolume, std::to_string(settings.musicVolume) + "%");
    engine::setText(text_Sound, settings.soundOn ? "On" : "Off");
    engine::setText(text_Display, settings.fullScreen ? "Full Screen" : "Window");
    engine::setText(text_WindowSize,
                    std::to_string(settings.window.width) + " x " + std::to_string(settings.window.height));
}

void TitleController::changeSettings(const std::function<void(PlayerSettings&)>& edit) {
    SettingsStore& store = engine().system<SettingsStore>();
    // The edit works on a copy, so the store learns of the new values through change alone.
    // showSettings then reads the store again, and the labels show what it holds rather than what
    // was asked for. The edit runs before this method returns, which is why callers may capture
    // their arguments by reference.
    PlayerSettings next = store.current();
    edit(next);
    store.change(next);
    showSettings();
}

void TitleController::changeEffectsVolume(const std::string& argument) {
    changeSettings([&](PlayerSettings& s) { s.effectsVolume = steppedVolume(s.effectsVolume, argument); });
}

void TitleController::changeMusicVolume(const std::string& argument) {
    changeSettings([&](PlayerSettings& s) { s.musicVolume = steppedVolume(s.musicVolume, argument); });
}

void TitleController::toggleSound() {
    changeSettings([](PlayerSettings& s) { s.soundOn = !s.soundOn; });
}

void TitleController::toggleFullScreen() {
    changeSettings([](PlayerSettings& s) { s.fullScreen = !s.fullScreen; });
}

void TitleController::changeWindowSize(const std::string& argument) {
    // steppedWindow receives -1, 0 or 1; the choice of the next size is left to PlayerSettings.
    changeSettings([&](PlayerSettings& s) { s.window = s.steppedWindow(steps(argument)); });
}

void TitleController::acceptPrivacyPolicy() {
    engine::KeyValueStore& store = engine().prefs();
    store.setString(Constants::ACCEPT_PRIVACY_POLICY, kAccepted);
    // The answer is flushed at once, before the menu opens, instead of waiting for a later save.
    store.flush();
    engine::setShown(acceptPolicy, false);
    showMenu(true);
}

// Returns the stored text itself, not a yes or no; _showTitle compares it with kAccepted. When run
// as a button operation the result is dropped.
std::string TitleController::getAcceptPrivacyPolicy() {
    return engine().prefs().getString(Constants::ACCEPT_PRIVACY_POLICY);
}

void TitleController::goRateGame() { LinkOpener::open(build_settings::kLinkStorePage); }
void TitleController::goPrivacyPolicy() { LinkOpener::open(build_settings::kLinkPrivacyPolicy); }
void TitleController::goTermsOfService() { LinkOpener::open(build_settings::kLinkTermsOfService); }

}  // namespace com::FarrowTK
