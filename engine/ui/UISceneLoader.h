#pragma once
// A scene loader: loads a scene in place of the current one, asynchronously — the request is
// made at once and the new scene replaces the current one at the end of the frame. A later
// request in the same frame replaces an earlier one.

#include <string>

#include "engine/core/Component.h"

namespace engine {

class UISceneLoader : public Component {
public:
    UISceneLoader() = default;
    explicit UISceneLoader(std::string scene) : targetScene(std::move(scene)) {}

    std::string targetScene;

    // Loads `targetScene` / the named scene. False (and nothing requested) for an unknown scene.
    bool loadScene();
    bool loadScene(const std::string& name);
    // A request of this loader is waiting for the end of the frame.
    bool isLoading() const;
    const std::string& requestedScene() const { return requested_; }

private:
    std::string requested_;
};

}  // namespace engine
