/*
 * Holds one replaceable sink for log lines and falls back to standard error, adding a newline to
 * each line, while that sink is empty.
 */
#include "services/StoreLog.h"

#include <iostream>
#include <utility>

namespace com::FarrowTK {

namespace {
StoreLogSink& sink() {
    static StoreLogSink current;
    return current;
}
}  // namespace

void storeLog(std::string_view line) {
    if (const StoreLogSink& current = sink()) {
        current(line);
        return;
    }
    std::cerr << line << '\n';
}

StoreLogSink setStoreLogSink(StoreLogSink replacement) { return std::exchange(sink(), std::move(replacement)); }

}  // namespace com::FarrowTK
