#pragma once
// Counts the broken contracts SL_ASSERT reports while it lives, instead of aborting, so a test can
// show that a check fires in debug builds and stays silent in release builds.

#include "engine/core/Contract.h"

namespace test_support {

class ContractCounter {
public:
    ContractCounter() : previous_(engine::contract::setHandler(&count)) { counted() = 0; }
    ~ContractCounter() { engine::contract::setHandler(previous_); }
    ContractCounter(const ContractCounter&) = delete;
    ContractCounter& operator=(const ContractCounter&) = delete;

    int failures() const { return counted(); }
    // What a fault must cost: one report in a checked build, none where the checks compile away.
    static int expected(int checkedFailures) { return engine::contract::checked() ? checkedFailures : 0; }

private:
    static int& counted() {
        static int failures = 0;
        return failures;
    }
    static void count(const char*, const char*, int) { ++counted(); }

    engine::contract::Handler previous_;
};

}  // namespace test_support
