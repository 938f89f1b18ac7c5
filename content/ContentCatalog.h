#pragma once
// Registers every scene and every resource template of the game with an engine.

namespace engine {
class Engine;
}

namespace content {

void registerGameContent(engine::Engine& engine);

}  // namespace content
