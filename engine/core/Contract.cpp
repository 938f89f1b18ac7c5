/*
 * Passes each broken contract to a replaceable handler; the default prints its place and condition
 * to standard error and aborts.
 */
#include "engine/core/Contract.h"

#include <cstdio>
#include <cstdlib>

namespace engine::contract {

namespace {

void reportAndAbort(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: contract broken: %s\n", file, line, condition);
    std::abort();
}

// Never null, since setHandler() swaps null for the default; fail() relies on it.
Handler current = &reportAndAbort;

}  // namespace

Handler setHandler(Handler handler) {
    const Handler previous = current;
    current = handler != nullptr ? handler : &reportAndAbort;
    return previous;
}

void fail(const char* condition, const char* file, int line) { current(condition, file, line); }

}  // namespace engine::contract
