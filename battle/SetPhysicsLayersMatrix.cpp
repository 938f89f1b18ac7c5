/*
 * Names one layer as both sides of the pair, so only collisions within it are switched off.
 */
#include "battle/SetPhysicsLayersMatrix.h"

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

void SetPhysicsLayersMatrix::Awake() {
    engine().system<engine::Physics>().ignoreLayerCollision(kSelfIgnoringLayer, kSelfIgnoringLayer, true);
}
