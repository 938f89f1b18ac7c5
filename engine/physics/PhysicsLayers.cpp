/*
 * Fills in the built-in layer names, searches them by a plain scan and edits the table of ignored
 * pairs. Each pair is stored in both layers' rows, so a question asked from either side gets the
 * same answer. Reads and writes with a bad layer number leave everything as it is.
 */
#include "engine/physics/PhysicsLayers.h"

namespace engine {

PhysicsLayers::PhysicsLayers() {
    names_[kDefault] = "Default";
    names_[1] = "TransparentFX";
    names_[kIgnoreRaycast] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
    names_[kEnemyUnits] = "EnemyUnits";
    names_[kPlayerUnits] = "PlayerUnits";
    names_[kDeadUnits] = "DeadUnits";
    names_[kBulletsPlayer] = "BulletsPlayer";
}

int PhysicsLayers::nameToLayer(std::string_view name) const {
    // Unnamed layers hold empty strings, so without this an empty name would match the first of
    // them, layer 3 after construction.
    if (name.empty()) return -1;
    // If two layers share a name, the lower number wins.
    for (int layer = 0; layer < kCount; ++layer) {
        if (names_[static_cast<std::size_t>(layer)] == name) return layer;
    }
    return -1;
}

std::string PhysicsLayers::layerToName(int layer) const {
    return isValid(layer) ? names_[static_cast<std::size_t>(layer)] : std::string();
}

bool PhysicsLayers::setLayerName(int layer, std::string name) {
    if (!isValid(layer)) return false;
    names_[static_cast<std::size_t>(layer)] = std::move(name);
    return true;
}

void PhysicsLayers::ignore(int a, int b, bool ignored) {
    if (!isValid(a) || !isValid(b)) return;
    // Counts each valid call, even one that leaves the bits as they were.
    ++revision_;
    auto& rowA = ignoreMask_[static_cast<std::size_t>(a)];
    auto& rowB = ignoreMask_[static_cast<std::size_t>(b)];
    if (ignored) {
        // For layers 11 and 17, row 11 gains bit 17 and row 17 gains bit 11.
        rowA |= bit(b);
        rowB |= bit(a);
    } else {
        rowA &= ~bit(b);
        rowB &= ~bit(a);
    }
}

}  // namespace engine
