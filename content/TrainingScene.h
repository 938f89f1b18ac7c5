#pragma once
// The training scene "4_SCENE_Training": one panel per soldier kind (the first shown) with its
// unit price and, for each stat, its value, level, next price and upgrade button; the paging
// buttons; the top bar and the shared shop, exchange and video panels.

namespace engine {
class Engine;
}

namespace content {

void buildTrainingScene(engine::Engine& engine);
void registerTrainingScene(engine::Engine& engine);

}  // namespace content
