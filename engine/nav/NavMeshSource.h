#pragma once
// The battlefield geometry a navigation mesh is built from: a flat ground rectangle at y = 0 and
// optional box obstacles standing on it. Agents keep `agentRadius` of clearance from the edge of
// the ground and from every obstacle.

#include <vector>

#include "engine/core/Math.h"

namespace engine {

// An axis-aligned box; the ground under it is not walkable.
struct NavBox {
    Vec3 min{0.0f};
    Vec3 max{0.0f};
};

struct NavMeshSource {
    float minX = -20.0f;
    float maxX = 20.0f;
    float minZ = -12.0f;
    float maxZ = 12.0f;
    std::vector<NavBox> obstacles;
    float agentRadius = 0.3f;  // clearance kept from edges and obstacles
    float agentHeight = 1.8f;
};

}  // namespace engine
