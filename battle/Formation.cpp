/*
 * Works out the spawn positions of a formation row and deals them out at random; a drawn slot
 * leaves the caller's list, so it is not dealt twice.
 */
#include "battle/Formation.h"

#include "engine/core/Random.h"

namespace com::FarrowTK::Formation {

std::vector<engine::Vec3> rowSlots(const engine::Vec3& a, const engine::Vec3& b) {
    std::vector<engine::Vec3> slots;
    slots.reserve(kSlotsPerRow);
    // Markers at z 0 and 20 give a step of 2 and slots at 0, 2, up to 18.
    const float step = (b.z - a.z) / static_cast<float>(kSlotsPerRow);
    for (int i = 0; i < kSlotsPerRow; ++i) slots.emplace_back(a.x, 0.0f, a.z + step * static_cast<float>(i));
    return slots;
}

std::optional<engine::Vec3> takeRandomSlot(const std::array<std::vector<engine::Vec3>*, kRows>& rows, bool backRowFirst,
                                           engine::Random& random) {
    for (int n = 0; n < kRows; ++n) {
        std::vector<engine::Vec3>& row = *rows[static_cast<std::size_t>(backRowFirst ? kRows - 1 - n : n)];
        if (row.empty()) continue;
        const int index = random.range(0, static_cast<int>(row.size()));
        // Copied out before the erase, which would invalidate a reference into the row.
        const engine::Vec3 slot = row[static_cast<std::size_t>(index)];
        row.erase(row.begin() + index);
        return slot;
    }
    return std::nullopt;
}

}  // namespace com::FarrowTK::Formation
