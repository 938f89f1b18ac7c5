/*
 * Builds the number texts of the preparation screens: the unit limit, amounts with grouped
 * thousands, and a level over its maximum, which formats both of its numbers through
 * groupedAmount.
 */
#include "preparation/PreparationNames.h"

#include <cstdint>

#include "state/Constants.h"

namespace com::FarrowTK::PreparationNames {

std::string maxUnitsText(int units) {
    return "Max: " + std::to_string(units) + "/" + std::to_string(Constants::MAX_UNITS);
}

std::string groupedAmount(int amount) {
    const bool negative = amount < 0;
    // Through 64 bits, so that the lowest int has a magnitude too.
    const std::string digits = std::to_string(negative ? -static_cast<std::int64_t>(amount) : amount);
    std::string grouped;
    if (negative) grouped.push_back('-');
    // The first group holds the digits left over from groups of three. For 1234 lead is 1, so a
    // comma goes before index 1: "1,234". For 123456 lead is 0 and the comma falls before index 3;
    // i > 0 prevents a leading one.
    const std::size_t lead = digits.size() % 3;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (i + 3 - lead) % 3 == 0) grouped.push_back(',');
        grouped.push_back(digits[i]);
    }
    return grouped;
}

std::string levelOverMaximum(int level, int maximum) { return groupedAmount(level) + " / " + groupedAmount(maximum); }

}  // namespace com::FarrowTK::PreparationNames
