#pragma once
// The battle formations: five rows of ten spawn slots a side, laid out from two guide markers per
// row, and the draw of a random free slot from the first row that still has one.

#include <array>
#include <optional>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Random;
}

namespace com::FarrowTK::Formation {

inline constexpr int kRows = 5;
inline constexpr int kSlotsPerRow = 10;

// The ten slots of a row whose guide markers stand at a and b: slot i lies at x = a.x, y = 0,
// z = a.z + (b.z - a.z) / 10 * i, so the last slot is one step short of the second marker.
std::vector<engine::Vec3> rowSlots(const engine::Vec3& a, const engine::Vec3& b);

// Takes a slot out of the first row, front to back (or back to front), that has slots left: the
// slot index is drawn uniformly among the slots left, and the slot is removed from its row.
// Nothing when every row is empty (no draw is made then).
std::optional<engine::Vec3> takeRandomSlot(const std::array<std::vector<engine::Vec3>*, kRows>& rows, bool backRowFirst,
                                           engine::Random& random);

}  // namespace com::FarrowTK::Formation
