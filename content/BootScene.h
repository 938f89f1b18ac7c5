#pragma once
// The boot scene "1_SCENE_Logo", the first scene of the build: the object "AdmobAdMgr" with the
// advertising manager, and the logo screen whose LogoController starts the game and whose scene
// loader targets the title scene.

namespace engine {
class Engine;
}

namespace content {

void buildBootScene(engine::Engine& engine);
void registerBootScene(engine::Engine& engine);

}  // namespace content
