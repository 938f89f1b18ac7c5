#pragma once
// The sandbox set-up scene "6_SCENE_Sandbox": the soldier rows and the zombie rows side by side
// with their army sizes, the play button, the top bar and the shared shop, exchange and video
// panels.

namespace engine {
class Engine;
}

namespace content {

void buildSandboxScene(engine::Engine& engine);
void registerSandboxScene(engine::Engine& engine);

}  // namespace content
