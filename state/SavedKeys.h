#pragma once
// The value form of every key of the key-value store, as the game reads and writes it.

#include <string>
#include <string_view>

namespace com::FarrowTK {

enum class ValueForm { PlainInt, PlainText, EncipheredInt, EncipheredText };

// Keys the game does not form are treated as enciphered text.
ValueForm valueFormOf(std::string_view key);
// What the game reads when an enciphered int key is absent or damaged: 1 for upgrade levels, else 0.
int defaultIntOf(std::string_view key);
std::string_view valueFormName(ValueForm form);

}  // namespace com::FarrowTK
