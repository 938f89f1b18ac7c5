/*
 * Decides how a store key's value is kept by trying the exact names first, then the stage prefix,
 * then the level keys of the tuning tables; a key that matches none of them comes out as
 * enciphered text.
 */
#include "state/SavedKeys.h"

#include "state/Constants.h"
#include "state/UnitTuning.h"

namespace com::FarrowTK {

namespace {
bool isLevelKey(std::string_view key) {
    for (const UnitStem stem : kUnitStems) {
        for (const UnitStat stat : kUnitStats) {
            // levelKey() is empty for a stat the kind lacks, so without hasStat() an empty key
            // would pass as a level key.
            if (hasStat(stem, stat) && levelKey(stem, stat) == key) return true;
        }
    }
    return false;
}
}  // namespace

ValueForm valueFormOf(std::string_view key) {
    if (key == Constants::FIRST_GAME_ENTRY || key == Constants::SANDBOX_MODE_UNLOCKED) return ValueForm::PlainInt;
    if (key == Constants::ACCEPT_PRIVACY_POLICY) return ValueForm::PlainText;
    if (key == Constants::NO_PLAYERCOINS || key == Constants::NO_PLAYERGEMS) return ValueForm::EncipheredInt;
    // CLEARED_STAGE_7 is an enciphered int; the bare prefix falls through to enciphered text.
    if (key.starts_with("CLEARED_STAGE_") && key.size() > std::string_view("CLEARED_STAGE_").size()) {
        return ValueForm::EncipheredInt;
    }
    if (isLevelKey(key)) return ValueForm::EncipheredInt;
    return ValueForm::EncipheredText;
}

int defaultIntOf(std::string_view key) { return isLevelKey(key) ? 1 : 0; }

std::string_view valueFormName(ValueForm form) {
    switch (form) {
        case ValueForm::PlainInt: return "plain int";
        case ValueForm::PlainText: return "plain text";
        case ValueForm::EncipheredInt: return "enciphered int";
        case ValueForm::EncipheredText: return "enciphered text";
    }
    return "enciphered text";
}

}  // namespace com::FarrowTK
