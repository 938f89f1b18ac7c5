/*
 * Registers a handler for the pool's OnSpawned message that walks the object and its descendants,
 * parent first, and plays each particle system, inactive children included.
 */
#include "battle/PlayParticlesOnSpawn.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

namespace com::FarrowTK {

namespace {
void playAll(engine::GameObject& object) {
    for (engine::ParticleSystem* fx : object.getComponents<engine::ParticleSystem>()) fx->play();
    for (engine::Transform* child : object.transform().children()) playAll(child->gameObject());
}
}  // namespace

PlayParticlesOnSpawn::PlayParticlesOnSpawn() {
    onMessage("OnSpawned", [this] { playAll(gameObject()); });
}

}  // namespace com::FarrowTK
