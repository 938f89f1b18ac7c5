#pragma once
// The command-line tools' JSON: nlohmann's ordered value (an object's members stay in the order
// they are added), written compactly with fractional numbers at four decimals ("31.2500"), the
// form the game's reports are compared in.

#include <string>

#include <nlohmann/json.hpp>

namespace app {

using Json = nlohmann::ordered_json;

// Compact text of the value; a non-finite number is null, text that is not UTF-8 has its bad
// bytes replaced.
std::string jsonText(const Json& value);

// The value of a scalar as a CSV or table cell shows it: a string's text unquoted, anything else
// as jsonText writes it.
std::string jsonScalarText(const Json& value);

}  // namespace app
