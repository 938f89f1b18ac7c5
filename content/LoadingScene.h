#pragma once
// The loading scene "1_SCENE_Loading": a "Loading..." notice with three stick figures, whose
// LoadingController opens the battle scene after 5 seconds.

namespace engine {
class Engine;
}

namespace content {

void buildLoadingScene(engine::Engine& engine);
void registerLoadingScene(engine::Engine& engine);

}  // namespace content
