#include "content/ContentCatalog.h"

#include "engine/core/Engine.h"

namespace content {

void registerGameContent(engine::Engine& engine) {
    (void)engine;  // scenes and resources register here as they are built
}

}  // namespace content
