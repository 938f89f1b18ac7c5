#include "battle/HealthbarTracker.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace com::FarrowTK {

void HealthbarTracker::LateUpdate() {
    if (!engine().drawn()) {
        Component::LateUpdate();  // nothing shows the bar: no more late updates
        return;
    }
    engine::GameObject* point = followPoint.get();
    if (!point) return;
    // The anchor is normally a direct child of the unit: its world position without building the
    // parent's matrix (a hundred bars follow their units every frame).
    const engine::Transform& anchor = point->transform();
    const engine::Transform* unitRoot = anchor.parent();
    const engine::Vec3 at =
        unitRoot && !unitRoot->parent()
            ? unitRoot->localPosition() + unitRoot->localRotation() * (unitRoot->localScale() * anchor.localPosition())
            : anchor.position();
    transform().setPosition(at);
}

}  // namespace com::FarrowTK
