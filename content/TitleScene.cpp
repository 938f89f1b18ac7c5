#include "content/TitleScene.h"

#include <string>

#include "content/FrontendUi.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISceneLoader.h"
#include "engine/ui/UIView.h"
#include "frontend/FrontendNames.h"
#include "frontend/TitleController.h"

namespace content {

namespace {

using com::FarrowTK::TitleController;
using engine::GameObject;
using engine::Vec2;

constexpr Vec2 kTop{0.5f, 0.0f};
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kBottom{0.5f, 1.0f};

GameObject* viewObject(const engine::Ref<engine::UIView>& view) { return &view->gameObject(); }

void buildTitleAndMenu(FrontendUi& ui, GameObject* root, TitleController& c) {
    c.title = ui.view("title", root, true);
    GameObject* title = viewObject(c.title);
    ui.label("text_Title", title, "STICK LEGION", kTop, Vec2(0.0f, 130.0f), Vec2(900.0f, 110.0f), 96.0f);
    ui.label("text_Subtitle", title, "Stick soldiers against the zombie horde", kTop, Vec2(0.0f, 215.0f),
             Vec2(900.0f, 40.0f), 30.0f);
    ui.button("btnPlay", title, "toStageSelectScreen", "Play", kCentre, Vec2(0.0f, 20.0f), Vec2(320.0f, 80.0f));
    c.menuTraining = &ui.button("menuTraining", title, "toTrainingScreen", "Training", kCentre, Vec2(0.0f, 115.0f),
                                Vec2(320.0f, 72.0f))
                          ->gameObject();
    c.menuSandbox = &ui.button("menuSandbox", title, "toSandboxSelectScreen", "Sandbox", kCentre, Vec2(0.0f, 200.0f),
                               Vec2(320.0f, 72.0f))
                         ->gameObject();

    c.bottomElements = ui.view("bottomElements", root, true);
    GameObject* bar = ui.object("bottomBar", viewObject(c.bottomElements), kBottom, Vec2(0.0f, -50.0f),
                                Vec2(FrontendUi::kScreenWidth, 100.0f));
    ui.button("btnSettings", bar, "showSettingsMenu", "Settings", Vec2(0.0f, 0.5f), Vec2(160.0f, 0.0f),
              Vec2(220.0f, 64.0f));
    c.menuRate =
        &ui.button("menuRate", bar, "goRateGame", "Rate", Vec2(1.0f, 0.5f), Vec2(-160.0f, 0.0f), Vec2(220.0f, 64.0f))
             ->gameObject();
}

// A row of the settings panel: its name on the left, its control on the right of the centre.
constexpr float kRowLabelX = -190.0f;
constexpr float kRowControlX = 150.0f;

void rowName(FrontendUi& ui, GameObject* panel, const std::string& name, const std::string& text, float y) {
    ui.label(name, panel, text, kTop, Vec2(kRowLabelX, y), Vec2(300.0f, 56.0f), 32.0f)->alignment =
        engine::TextAlignment::Left;
}

// "-  value  +" : two step buttons around the value's label.
engine::Ref<engine::UILabel> stepper(FrontendUi& ui, GameObject* panel, const std::string& name,
                                     const std::string& operation, float y) {
    ui.button("btn" + name + "Down", panel, operation, "-", kTop, Vec2(kRowControlX - 120.0f, y), Vec2(64.0f, 56.0f))
        ->argument = "-1";
    ui.button("btn" + name + "Up", panel, operation, "+", kTop, Vec2(kRowControlX + 120.0f, y), Vec2(64.0f, 56.0f))
        ->argument = "1";
    return ui.label("text_" + name, panel, "", kTop, Vec2(kRowControlX, y), Vec2(170.0f, 56.0f), 30.0f);
}

// A button whose caption is the value's label.
engine::Ref<engine::UILabel> toggle(FrontendUi& ui, GameObject* panel, const std::string& name,
                                    const std::string& operation, float y) {
    GameObject* button =
        &ui.button("btn" + name, panel, operation, "", kTop, Vec2(kRowControlX, y), Vec2(304.0f, 56.0f))->gameObject();
    return ui.label("text_" + name, button, "", kCentre, Vec2(0.0f), Vec2(290.0f, 56.0f), 30.0f);
}

void buildSettingsPanel(FrontendUi& ui, GameObject* root, TitleController& c) {
    c.settingsMenu = ui.view("settingsMenu", root, false);
    GameObject* settings = ui.panel("settingsPanel", viewObject(c.settingsMenu), Vec2(780.0f, 660.0f));
    ui.label("text_Settings", settings, "Settings", kTop, Vec2(0.0f, 50.0f), Vec2(560.0f, 60.0f), 44.0f);
    rowName(ui, settings, "text_EffectsVolumeName", "Effects Volume", 125.0f);
    c.text_EffectsVolume = stepper(ui, settings, "EffectsVolume", "changeEffectsVolume", 125.0f);
    rowName(ui, settings, "text_MusicVolumeName", "Music Volume", 192.0f);
    c.text_MusicVolume = stepper(ui, settings, "MusicVolume", "changeMusicVolume", 192.0f);
    rowName(ui, settings, "text_SoundName", "Sound", 259.0f);
    c.text_Sound = toggle(ui, settings, "Sound", "toggleSound", 259.0f);
    rowName(ui, settings, "text_DisplayName", "Display", 326.0f);
    c.text_Display = toggle(ui, settings, "Display", "toggleFullScreen", 326.0f);
    rowName(ui, settings, "text_WindowSizeName", "Window Size", 393.0f);
    c.text_WindowSize = stepper(ui, settings, "WindowSize", "changeWindowSize", 393.0f);

    ui.button("btnCredits", settings, "showCredits", "Credits", kTop, Vec2(-250.0f, 490.0f), Vec2(230.0f, 64.0f));
    ui.button("btnSettingsPrivacyPolicy", settings, "goPrivacyPolicy", "Privacy Policy", kTop, Vec2(0.0f, 490.0f),
              Vec2(230.0f, 64.0f));
    ui.button("btnSettingsTermsOfService", settings, "goTermsOfService", "Terms of Service", kTop, Vec2(250.0f, 490.0f),
              Vec2(230.0f, 64.0f));
    ui.button("btnCloseSettings", settings, "hideSettingsMenu", "Back", kBottom, Vec2(0.0f, -60.0f));
}

void buildPanels(FrontendUi& ui, GameObject* root, TitleController& c) {
    c.loadingText = ui.view("loadingText", root, false);
    ui.label("text_Loading", viewObject(c.loadingText), "Loading...", kCentre, Vec2(0.0f), Vec2(600.0f, 80.0f), 56.0f);

    buildSettingsPanel(ui, root, c);

    c.credits = ui.view("credits", root, false);
    GameObject* credits = ui.panel("creditsPanel", viewObject(c.credits), Vec2(760.0f, 560.0f));
    ui.label("text_CreditsTitle", credits, "Credits", kTop, Vec2(0.0f, 50.0f), Vec2(680.0f, 60.0f), 44.0f);
    ui.label("text_Credits", credits, "Stick Legion\nGame design, programming and art: FarrowTK\nThanks for playing!",
             kCentre, Vec2(0.0f, -10.0f), Vec2(680.0f, 260.0f), 30.0f);
    ui.button("btnCloseCredits", credits, "hideCredits", "Back", kBottom, Vec2(0.0f, -60.0f));

    c.acceptPolicy = ui.view("acceptPolicy", root, false);
    GameObject* policy = ui.panel("acceptPolicyPanel", viewObject(c.acceptPolicy), Vec2(820.0f, 560.0f));
    ui.label("text_AcceptPolicyTitle", policy, "Before you play", kTop, Vec2(0.0f, 50.0f), Vec2(740.0f, 60.0f), 44.0f);
    ui.label("text_AcceptPolicy", policy, "Please read and accept our Privacy Policy and Terms of Service to continue.",
             kTop, Vec2(0.0f, 150.0f), Vec2(740.0f, 100.0f), 30.0f);
    ui.button("btnPrivacyPolicy", policy, "goPrivacyPolicy", "Privacy Policy", kCentre, Vec2(-180.0f, 40.0f),
              Vec2(320.0f, 64.0f));
    ui.button("btnTermsOfService", policy, "goTermsOfService", "Terms of Service", kCentre, Vec2(180.0f, 40.0f),
              Vec2(320.0f, 64.0f));
    ui.button("btnAcceptPolicy", policy, "acceptPrivacyPolicy", "Accept", kBottom, Vec2(0.0f, -70.0f),
              Vec2(320.0f, 80.0f));

    c.sandboxLocked = ui.view("sandboxLocked", root, false);
    GameObject* locked = ui.panel("sandboxLockedPanel", viewObject(c.sandboxLocked), Vec2(640.0f, 400.0f));
    ui.label("text_SandboxLockedTitle", locked, "Sandbox Locked", kTop, Vec2(0.0f, 50.0f), Vec2(560.0f, 60.0f), 44.0f);
    ui.label("text_SandboxLocked", locked, "Defeat the boss of world 1 to unlock the sandbox.", kCentre,
             Vec2(0.0f, -10.0f), Vec2(560.0f, 100.0f), 30.0f);
    ui.button("btnHideSandboxLocked", locked, "hideSandboxLocked", "OK", kBottom, Vec2(0.0f, -60.0f));
}

}  // namespace

void buildTitleScene(engine::Engine& engine) {
    FrontendUi ui(engine);
    GameObject* root = ui.filling("TitleController", nullptr);
    auto* controller = root->addComponent<TitleController>();
    controller->currSceneLoader = engine::Ref<engine::UISceneLoader>(root->addComponent<engine::UISceneLoader>());
    buildTitleAndMenu(ui, root, *controller);
    buildPanels(ui, root, *controller);
}

void registerTitleScene(engine::Engine& engine) {
    engine.registerScene(std::string(com::FarrowTK::FrontendNames::kTitleScene), buildTitleScene);
}

}  // namespace content
