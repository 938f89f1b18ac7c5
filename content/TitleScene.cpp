/*
 * Builds the title screen as a tree of views under one root object that also carries the
 * controller. The builders store views, labels and some button objects in the controller's fields
 * as they go, so the controller must exist before they run. Buttons point back to it by operation
 * name, given as a string. The title and the bottom bar start shown, while the loading notice,
 * settings, credits, policy and sandbox notices start hidden. Registering the scene hands the
 * engine the build function under the scene's name.
 */
#include "content/TitleScene.h"

#include <string>

#include "content/ScreenBuilder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISceneLoader.h"
#include "engine/ui/UIView.h"
#include "frontend/TitleController.h"
#include "state/SharedNames.h"

namespace content {

namespace {

using com::FarrowTK::TitleController;
using engine::GameObject;
using engine::Vec2;

// Dereferences the view, so a controller field has to be assigned from ui.view before it is passed
// here.
GameObject* viewObject(const engine::Ref<engine::UIView>& view) { return &view->gameObject(); }

// Fills the two views that are visible from the start. Operation names are strings, so renaming an
// operation of the controller means changing the matching text here by hand; the compiler will not
// notice a mismatch.
void buildTitleAndMenu(ScreenBuilder& ui, GameObject* root, TitleController& c) {
    c.title = ui.view("title", root, true);
    GameObject* title = viewObject(c.title);
    ui.label("text_Title", title,
             {.text = "STICK LEGION",
              .anchor = kTop,
              .offset = {0.0f, 130.0f},
              .size = {900.0f, 110.0f},
              .fontSize = 96.0f});
    ui.label("text_Subtitle", title,
             {.text = "Stick soldiers against the zombie horde",
              .anchor = kTop,
              .offset = {0.0f, 215.0f},
              .size = {900.0f, 40.0f},
              .fontSize = 30.0f});
    ui.button(
        "btnPlay", title,
        {.operation = "toStageSelectScreen", .caption = "Play", .offset = {0.0f, 20.0f}, .size = {320.0f, 80.0f}});
    // The controller keeps the button's whole object here, not the button component, so the
    // caption goes with it when the object is switched on or off. The sandbox and rate entries are
    // kept the same way, whereas Play and Settings are not kept at all.
    c.menuTraining = &ui.button("menuTraining", title,
                                {.operation = "toTrainingScreen",
                                 .caption = "Training",
                                 .offset = {0.0f, 115.0f},
                                 .size = {320.0f, 72.0f}})
                          ->gameObject();
    c.menuSandbox = &ui.button("menuSandbox", title,
                               {.operation = "toSandboxSelectScreen",
                                .caption = "Sandbox",
                                .offset = {0.0f, 200.0f},
                                .size = {320.0f, 72.0f}})
                         ->gameObject();

    // The bar has a view of its own beside the title, not inside it, so the two can be shown or
    // hidden independently.
    c.bottomElements = ui.view("bottomElements", root, true);
    GameObject* bar =
        ui.band("bottomBar", viewObject(c.bottomElements), {.anchorY = 1.0f, .offset = -50.0f, .height = 100.0f});
    ui.button("btnSettings", bar,
              {.operation = "showSettingsMenu", .caption = "Settings", .anchor = kLeft, .offset = {160.0f, 0.0f}});
    c.menuRate = &ui.button("menuRate", bar,
                            {.operation = "goRateGame", .caption = "Rate", .anchor = kRight, .offset = {-160.0f, 0.0f}})
                      ->gameObject();
}

// A row of the settings panel: its name on the left, its control on the right of the centre.
constexpr float kRowLabelX = -190.0f;
// Steppers and toggles are both centred here and span the same width. The step buttons sit at 30
// and 270 and are 64 wide, so they reach from -2 to 302; a toggle 304 wide covers exactly that
// range.
constexpr float kRowControlX = 150.0f;

// The text is set to the left of its box, so names of different length begin at the same place:
// -190 - 300 / 2 = -340. The box ends at -40, clear of the controls that begin at -2.
void rowName(ScreenBuilder& ui, GameObject* panel, const std::string& name, const std::string& text, float y) {
    ui.label(name, panel,
             {.text = text, .anchor = kTop, .offset = {kRowLabelX, y}, .size = {300.0f, 56.0f}, .fontSize = 32.0f})
        ->alignment = engine::TextAlignment::Left;
}

// "-  value  +" : two step buttons around the value's label.
engine::Ref<engine::UILabel> stepper(ScreenBuilder& ui, GameObject* panel, const std::string& name,
                                     const std::string& operation, float y) {
    // Both buttons call the same operation and differ only in the argument, "-1" or "1", so the
    // operation has to read the direction from that string.
    ui.button("btn" + name + "Down", panel,
              {.operation = operation,
               .argument = "-1",
               .caption = "-",
               .anchor = kTop,
               .offset = {kRowControlX - 120.0f, y},
               .size = {64.0f, 56.0f}});
    ui.button("btn" + name + "Up", panel,
              {.operation = operation,
               .argument = "1",
               .caption = "+",
               .anchor = kTop,
               .offset = {kRowControlX + 120.0f, y},
               .size = {64.0f, 56.0f}});
    // The label is created without text and returned, so that the caller can store it in the
    // controller field for this setting. Its 170 units fit between the inner edges of the buttons,
    // 62 and 238, with 3 to spare on either side.
    return ui.label("text_" + name, panel,
                    {.anchor = kTop, .offset = {kRowControlX, y}, .size = {170.0f, 56.0f}, .fontSize = 30.0f});
}

// A button whose caption is the value's label.
engine::Ref<engine::UILabel> toggle(ScreenBuilder& ui, GameObject* panel, const std::string& name,
                                    const std::string& operation, float y) {
    // The button gets no caption of its own. The returned label is its child and takes that place,
    // so the text can follow the setting while the button stays the same.
    GameObject* button =
        &ui.button("btn" + name, panel,
                   {.operation = operation, .anchor = kTop, .offset = {kRowControlX, y}, .size = {304.0f, 56.0f}})
             ->gameObject();
    return ui.label("text_" + name, button, {.size = {290.0f, 56.0f}, .fontSize = 30.0f});
}

// Lays out five setting rows, 67 apart from 125 to 393, with a gap of 11 between controls 56 high.
// A row's name and its control are separate calls that must be given the same y, or they drift
// apart. A new row would also need the buttons at 490 to move: the next step would be 460,
// reaching down to 488, while those buttons begin at 458.
void buildSettingsPanel(ScreenBuilder& ui, GameObject* root, TitleController& c) {
    c.settingsMenu = ui.view("settingsMenu", root, false);
    GameObject* settings = ui.popup(viewObject(c.settingsMenu), "settingsPanel", {.size = {780.0f, 660.0f}}).panel;
    ui.label("text_Settings", settings,
             {.text = "Settings", .anchor = kTop, .offset = {0.0f, 50.0f}, .size = {560.0f, 60.0f}, .fontSize = 44.0f});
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

    // The three buttons are 230 wide and 250 apart, which leaves gaps of 20 and a margin of 25 to
    // the edges of the 780 wide panel.
    ui.button("btnCredits", settings,
              {.operation = "showCredits",
               .caption = "Credits",
               .anchor = kTop,
               .offset = {-250.0f, 490.0f},
               .size = {230.0f, 64.0f}});
    ui.button("btnSettingsPrivacyPolicy", settings,
              {.operation = "goPrivacyPolicy",
               .caption = "Privacy Policy",
               .anchor = kTop,
               .offset = {0.0f, 490.0f},
               .size = {230.0f, 64.0f}});
    ui.button("btnSettingsTermsOfService", settings,
              {.operation = "goTermsOfService",
               .caption = "Terms of Service",
               .anchor = kTop,
               .offset = {250.0f, 490.0f},
               .size = {230.0f, 64.0f}});
    ui.button("btnCloseSettings", settings,
              {.operation = "hideSettingsMenu",
               .caption = "Back",
               .anchor = kBottom,
               .offset = {0.0f, -60.0f},
               .size = {260.0f, 64.0f}});
}

// Builds the views that start hidden. Those with a panel follow one pattern: store the view in the
// controller, put a pop-up under its object, then hang the widgets on the panel that the pop-up
// returns, so hiding the view hides them all.
void buildPanels(ScreenBuilder& ui, GameObject* root, TitleController& c) {
    c.loadingText = ui.view("loadingText", root, false);
    // This notice has no pop-up and no button, so the player has nothing in it to close it with.
    ui.label("text_Loading", viewObject(c.loadingText),
             {.text = "Loading...", .size = {600.0f, 80.0f}, .fontSize = 56.0f});

    buildSettingsPanel(ui, root, c);

    c.credits = ui.view("credits", root, false);
    GameObject* credits = ui.popup(viewObject(c.credits), "creditsPanel", {.size = {760.0f, 560.0f}}).panel;
    ui.label("text_CreditsTitle", credits,
             {.text = "Credits", .anchor = kTop, .offset = {0.0f, 50.0f}, .size = {680.0f, 60.0f}, .fontSize = 44.0f});
    ui.label("text_Credits", credits,
             {.text = "Stick Legion\nGame design, programming and art: FarrowTK\nThanks for playing!",
              .offset = {0.0f, -10.0f},
              .size = {680.0f, 260.0f},
              .fontSize = 30.0f});
    ui.button("btnCloseCredits", credits,
              {.operation = "hideCredits",
               .caption = "Back",
               .anchor = kBottom,
               .offset = {0.0f, -60.0f},
               .size = {260.0f, 64.0f}});

    // Unlike the settings and credits panels this one has no Back button; accepting is the one
    // choice besides opening the two documents. Those two buttons use the same operations as their
    // counterparts in the settings panel.
    c.acceptPolicy = ui.view("acceptPolicy", root, false);
    GameObject* policy = ui.popup(viewObject(c.acceptPolicy), "acceptPolicyPanel", {.size = {820.0f, 560.0f}}).panel;
    ui.label("text_AcceptPolicyTitle", policy,
             {.text = "Before you play",
              .anchor = kTop,
              .offset = {0.0f, 50.0f},
              .size = {740.0f, 60.0f},
              .fontSize = 44.0f});
    ui.label("text_AcceptPolicy", policy,
             {.text = "Please read and accept our Privacy Policy and Terms of Service to continue.",
              .anchor = kTop,
              .offset = {0.0f, 150.0f},
              .size = {740.0f, 100.0f},
              .fontSize = 30.0f});
    ui.button("btnPrivacyPolicy", policy,
              {.operation = "goPrivacyPolicy",
               .caption = "Privacy Policy",
               .offset = {-180.0f, 40.0f},
               .size = {320.0f, 64.0f}});
    ui.button("btnTermsOfService", policy,
              {.operation = "goTermsOfService",
               .caption = "Terms of Service",
               .offset = {180.0f, 40.0f},
               .size = {320.0f, 64.0f}});
    ui.button("btnAcceptPolicy", policy,
              {.operation = "acceptPrivacyPolicy",
               .caption = "Accept",
               .anchor = kBottom,
               .offset = {0.0f, -70.0f},
               .size = {320.0f, 80.0f}});

    // The notice only explains the lock and offers a way to close it. Nothing here tests whether
    // the sandbox is unlocked, so that decision belongs to whoever shows the view.
    c.sandboxLocked = ui.view("sandboxLocked", root, false);
    GameObject* locked = ui.popup(viewObject(c.sandboxLocked), "sandboxLockedPanel", {.size = {640.0f, 400.0f}}).panel;
    ui.label("text_SandboxLockedTitle", locked,
             {.text = "Sandbox Locked",
              .anchor = kTop,
              .offset = {0.0f, 50.0f},
              .size = {560.0f, 60.0f},
              .fontSize = 44.0f});
    ui.label("text_SandboxLocked", locked,
             {.text = "Defeat the boss of world 1 to unlock the sandbox.",
              .offset = {0.0f, -10.0f},
              .size = {560.0f, 100.0f},
              .fontSize = 30.0f});
    ui.button("btnHideSandboxLocked", locked,
              {.operation = "hideSandboxLocked",
               .caption = "OK",
               .anchor = kBottom,
               .offset = {0.0f, -60.0f},
               .size = {260.0f, 64.0f}});
}

}  // namespace

// The order matters: the root comes first, then the controller and its scene loader on that same
// object, and last the builders, which write into the controller and parent their views to the
// root.
void buildTitleScene(engine::Engine& engine) {
    ScreenBuilder ui(engine);
    GameObject* root = ui.filling("TitleController", nullptr);
    auto* controller = root->addComponent<TitleController>();
    controller->currSceneLoader = engine::Ref<engine::UISceneLoader>(root->addComponent<engine::UISceneLoader>());
    buildTitleAndMenu(ui, root, *controller);
    buildPanels(ui, root, *controller);
}

void registerTitleScene(engine::Engine& engine) {
    engine.registerScene(std::string(com::FarrowTK::SharedNames::kTitleScene), buildTitleScene);
}

}  // namespace content
