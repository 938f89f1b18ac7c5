#pragma once
// Marks the point of a unit (one of its children) that its floating health bar follows.

#include "engine/core/Component.h"

namespace com::FarrowTK {

class HealthbarAnchor : public engine::Component {};

}  // namespace com::FarrowTK
