#pragma once
// On a pooled effect (muzzle flash, impact, melee hit): restarts the effect's particle systems
// each time the pool hands it out, so the flash shows at every use.

#include "engine/core/Component.h"

namespace com::FarrowTK {

class PlayParticlesOnSpawn : public engine::Component {
public:
    PlayParticlesOnSpawn();
};

}  // namespace com::FarrowTK
