#pragma once
// The stage-selection scene "3_SCENE_SelectStage": the map of the first chapter's ten stage
// buttons, the army view with the enemy preview and the five soldier rows, the top bar, the
// shared shop, exchange and video panels, the Tonberry announcement and the camera with its
// glitch effect.

namespace engine {
class Engine;
}

namespace content {

void buildSelectStageScene(engine::Engine& engine);
void registerSelectStageScene(engine::Engine& engine);

}  // namespace content
