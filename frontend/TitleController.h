#pragma once
// The title screen, the hub of the game: the title with the main menu and the bottom bar, held
// back until the privacy policy has been accepted; the starting coins on the very first opening;
// the sandbox kept closed until unlocked; the settings panel with credits; the way to the stage
// selection, training and sandbox screens; links to the store page, privacy policy and terms.

#include <string>

#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"
#include "engine/ui/ScreenController.h"

namespace engine {
class GameObject;
class UISceneLoader;
class UIView;
}  // namespace engine

namespace com::FarrowTK {

class TitleController : public engine::ScreenController {
public:
    static constexpr int kStartingCoins = 50;
    static constexpr const char* kAccepted = "YES";

    TitleController();

    // --- fields (set in the scene) ---
    engine::Ref<engine::UISceneLoader> currSceneLoader;
    engine::Ref<engine::UIView> title;
    engine::Ref<engine::UIView> bottomElements;
    engine::Ref<engine::UIView> loadingText;
    engine::Ref<engine::UIView> settingsMenu;
    engine::Ref<engine::UIView> credits;
    engine::Ref<engine::UIView> acceptPolicy;
    engine::Ref<engine::UIView> sandboxLocked;
    engine::Ref<engine::GameObject> menuSandbox;
    engine::Ref<engine::GameObject> menuTraining;
    engine::Ref<engine::GameObject> menuRate;

    void Awake() override;
    void Start() override;  // the opening sequence
    engine::Routine _showTitle();

    // --- operations bound to the scene's buttons ---
    void toStageSelectScreen();
    void toTrainingScreen();
    void toSandboxSelectScreen();
    void hideSandboxLocked();
    void showSettingsMenu();
    void hideSettingsMenu();
    void showCredits();
    void hideCredits();
    void acceptPrivacyPolicy();
    std::string getAcceptPrivacyPolicy();
    void goRateGame();
    void goPrivacyPolicy();
    void goTermsOfService();

private:
    void showMenu(bool shown);
    void load(std::string_view scene);
};

}  // namespace com::FarrowTK
