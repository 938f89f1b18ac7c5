#pragma once
// The unit's health model: counts its health, drives the floating bar at each hit (shrink, chunk,
// shake) and starts the unit's death when the health runs out. The only place a death is decided.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
struct Material;
}  // namespace engine

namespace com::FarrowTK {

class UnitController;

class TK_HB_Unit_Health : public engine::Component {
public:
    int maxHealth = 0;
    int currentHealth = 0;
    engine::Ref<engine::GameObject> healthBarHolder;
    UnitController* _unitController = nullptr;
    bool unitDead = false;
    engine::Material* m_Material = nullptr;

    void Start() override;
    // Full health: both the maximum and the current count (the bar is left as it is).
    void setMaxHealth(int inVal);
    void TakeDamage(int damageTaken);

private:
    void copyUnitHealth();
    bool initialised_ = false;
};

}  // namespace com::FarrowTK
