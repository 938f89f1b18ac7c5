#include "frontend/TitleController.h"

#include "build_settings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/UISceneLoader.h"
#include "engine/ui/UIView.h"
#include "frontend/FrontendNames.h"
#include "frontend/LinkOpener.h"
#include "state/Constants.h"
#include "state/GameMgr.h"

namespace com::FarrowTK {

namespace {

void setShown(const engine::Ref<engine::UIView>& view, bool shown) {
    if (engine::UIView* v = view.get()) v->setVisible(shown);
}

void deactivate(const engine::Ref<engine::GameObject>& object) {
    if (engine::GameObject* o = object.get()) o->setActive(false);
}

}  // namespace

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
}

void TitleController::Awake() { bindButtons(); }

void TitleController::Start() {
    GameMgr& manager = GameMgr::Instance();
    if (manager.getGameFirstEntry() <= 0) {
        // The very first opening on this installation: a bare menu and the starting coins.
        deactivate(menuSandbox);
        deactivate(menuTraining);
        deactivate(menuRate);
        manager.saveNo_PlayerCoins(kStartingCoins);
        manager.setGameFirstEntry(1);
    }
    manager.setGameTrainingModeSelectStage(false);
    manager.setGameSandboxModeSelectStage(false);
    engine().scheduler().run(_showTitle(), engine::Segment::Update, &gameObject());
}

engine::Routine TitleController::_showTitle() {
    if (getAcceptPrivacyPolicy() != kAccepted) {
        showMenu(false);
        setShown(acceptPolicy, true);
    }
    co_await engine::waitForOneFrame();
}

void TitleController::showMenu(bool shown) {
    setShown(title, shown);
    setShown(bottomElements, shown);
}

void TitleController::load(std::string_view scene) {
    if (engine::UISceneLoader* loader = currSceneLoader.get()) loader->loadScene(std::string(scene));
}

void TitleController::toStageSelectScreen() {
    showMenu(false);
    setShown(loadingText, true);
    load(FrontendNames::kSelectStageScene);
}

void TitleController::toTrainingScreen() {
    showMenu(false);
    setShown(loadingText, true);
    GameMgr::Instance().setGameTrainingModeSelectStage(true);
    load(FrontendNames::kTrainingScene);
}

void TitleController::toSandboxSelectScreen() {
    showMenu(false);
    GameMgr& manager = GameMgr::Instance();
    if (manager.getGameSandboxModeUnlocked() <= 0) {
        setShown(sandboxLocked, true);
        return;
    }
    setShown(loadingText, true);
    manager.setGameSandboxModeSelectStage(true);
    load(FrontendNames::kSandboxScene);
}

void TitleController::hideSandboxLocked() {
    showMenu(true);
    setShown(sandboxLocked, false);
}

void TitleController::showSettingsMenu() {
    showMenu(false);
    setShown(settingsMenu, true);
}

void TitleController::hideSettingsMenu() {
    showMenu(true);
    setShown(settingsMenu, false);
}

void TitleController::showCredits() {
    setShown(settingsMenu, false);
    setShown(credits, true);
}

void TitleController::hideCredits() {
    setShown(credits, false);
    setShown(settingsMenu, true);
}

void TitleController::acceptPrivacyPolicy() {
    engine::KeyValueStore& store = engine().prefs();
    store.setString(Constants::ACCEPT_PRIVACY_POLICY, kAccepted);
    store.flush();
    setShown(acceptPolicy, false);
    showMenu(true);
}

std::string TitleController::getAcceptPrivacyPolicy() {
    return engine().prefs().getString(Constants::ACCEPT_PRIVACY_POLICY);
}

void TitleController::goRateGame() { LinkOpener::open(build_settings::kLinkStorePage); }
void TitleController::goPrivacyPolicy() { LinkOpener::open(build_settings::kLinkPrivacyPolicy); }
void TitleController::goTermsOfService() { LinkOpener::open(build_settings::kLinkTermsOfService); }

}  // namespace com::FarrowTK
