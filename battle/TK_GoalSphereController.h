#pragma once
// A goal sphere at one end of the field: a unit heading for spheres of this sphere's tag that
// enters it is sent back towards the other end. Units heading for the other end pass through.

#include "engine/core/Component.h"

namespace com::FarrowTK {

class TK_GoalSphereController : public engine::Component {
public:
    void OnTriggerEnter(engine::GameObject& other) override;
};

}  // namespace com::FarrowTK
