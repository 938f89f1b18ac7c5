/*
 * Passes scene requests to the engine and remembers the last accepted name, so a loader counts as
 * loading only while that scene is the pending one.
 */
#include "engine/ui/UISceneLoader.h"

#include "engine/core/Engine.h"

namespace engine {

bool UISceneLoader::loadScene() { return loadScene(targetScene); }

bool UISceneLoader::loadScene(const std::string& name) {
    if (isDestroyed() || !engine().loadScene(name)) return false;
    requested_ = name;
    return true;
}

bool UISceneLoader::isLoading() const {
    return !requested_.empty() && !isDestroyed() && engine().pendingSceneName() == requested_;
}

}  // namespace engine
