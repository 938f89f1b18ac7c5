#pragma once
// `stick-legion prefs`: the save inspector.

#include <string>
#include <vector>

namespace app {

int runPrefsCommand(const std::vector<std::string>& args);

}  // namespace app
