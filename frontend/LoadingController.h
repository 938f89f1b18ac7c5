#pragma once
// The loading screen: a short timed screen that leads into the battle scene. Its per-frame step
// counts 5 seconds of game time down and then requests the battle scene, once.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/ScreenController.h"

namespace engine {
class Animator;
class GameObject;
class UISceneLoader;
}  // namespace engine

namespace com::FarrowTK {

class LoadingController : public engine::ScreenController {
public:
    static constexpr float kCountdownSeconds = 5.0f;
    static constexpr float kAfterRequest = 99999.0f;  // set once the load is requested

    // --- fields (set in the scene) ---
    engine::Ref<engine::UISceneLoader> currSceneLoader;
    std::vector<engine::Ref<engine::GameObject>> gameChar;
    std::vector<engine::Ref<engine::Animator>> danceAnim;
    float fakeTimer = 0.0f;

    void Start() override;
    void MyUpdate();
};

}  // namespace com::FarrowTK
