#pragma once
// The root part of the health-bar object: knows the unit the bar belongs to, the point it follows
// (each frame the bar moves to that point's position), the life-bar mesh, the break effect and the
// holder whose horizontal scale shows the remaining health.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class MeshRenderer;
class ParticleSystem;
}  // namespace engine

namespace com::FarrowTK {

class HealthbarTracker : public engine::Component {
public:
    engine::Ref<engine::GameObject> unit;
    engine::Ref<engine::GameObject> followPoint;  // empty: the bar stays where it is
    engine::MeshRenderer* lifeBar = nullptr;      // parts of the bar's own hierarchy
    engine::ParticleSystem* breakFX = nullptr;
    engine::GameObject* holder = nullptr;

    void LateUpdate() override;
};

}  // namespace com::FarrowTK
