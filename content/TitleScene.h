#pragma once
// The title scene "2_SCENE_Title" on a 1280x720 canvas: the title with the main menu (play,
// training, sandbox), the bottom bar (settings, rate), the loading notice, the settings panel,
// the credits, the privacy-policy acceptance panel and the sandbox-locked notice, all under the
// object carrying the TitleController.

namespace engine {
class Engine;
}

namespace content {

void buildTitleScene(engine::Engine& engine);
void registerTitleScene(engine::Engine& engine);

}  // namespace content
