#pragma once
// The title screen, the hub of the game: the title with the main menu and the bottom bar, held
// back until the privacy policy has been accepted; the starting coins on the very first opening;
// the sandbox kept closed until unlocked; the settings panel with credits; the way to the stage
// selection, training and sandbox screens; links to the store page, privacy policy and terms.
// The settings panel also holds the player's settings of this installation (sound and display),
// kept by the SettingsStore apart from the saved progress.

#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"
#include "engine/ui/ScreenController.h"

namespace engine {
class GameObject;
class UILabel;
class UISceneLoader;
class UIView;
}  // namespace engine

namespace com::FarrowTK {

struct PlayerSettings;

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
    // The settings panel's values.
    engine::Ref<engine::UILabel> text_EffectsVolume;
    engine::Ref<engine::UILabel> text_MusicVolume;
    engine::Ref<engine::UILabel> text_Sound;
    engine::Ref<engine::UILabel> text_Display;
    engine::Ref<engine::UILabel> text_WindowSize;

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
    // The player's settings; steps are "1" (louder, larger) or "-1".
    void changeEffectsVolume(const std::string& steps);
    void changeMusicVolume(const std::string& steps);
    void toggleSound();
    void toggleFullScreen();
    void changeWindowSize(const std::string& steps);

private:
    void showMenu(bool shown);
    void load(std::string_view scene);
    void showSettings();
    void changeSettings(const std::function<void(PlayerSettings&)>& edit);
};

}  // namespace com::FarrowTK
