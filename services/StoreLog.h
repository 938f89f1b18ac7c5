#pragma once
// The store managers' debug log: one line at a time to standard error, never shown to the player.

#include <functional>
#include <string_view>

namespace com::FarrowTK {

void storeLog(std::string_view line);

// Sends the lines elsewhere (tests read them); an empty sink restores standard error.
// Returns the sink that was in place.
using StoreLogSink = std::function<void(std::string_view line)>;
StoreLogSink setStoreLogSink(StoreLogSink sink);

}  // namespace com::FarrowTK
