#pragma once
// Checks of the code's own contracts, the way Box2D's B2_ASSERT is used: the check comes first and
// the caller's safe return follows it. In Debug builds (the sanitizer build is one) a broken
// contract is reported to the contract handler, which by default names it on standard error and
// aborts; in Release builds the check compiles to nothing and only the safe return remains.
// Tests swap the handler for one that counts.

namespace engine::contract {

using Handler = void (*)(const char* condition, const char* file, int line);

// Installs a handler and returns the one it replaces; nullptr restores the default.
Handler setHandler(Handler handler);

// Reports a broken contract to the handler.
void fail(const char* condition, const char* file, int line);

// Whether SL_ASSERT checks anything in this build.
constexpr bool checked() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

}  // namespace engine::contract

#ifdef NDEBUG
// The condition is named but never evaluated, so what it reads is still "used".
#define SL_ASSERT(condition) static_cast<void>(sizeof(static_cast<bool>(condition)))
#else
#define SL_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : ::engine::contract::fail(#condition, __FILE__, __LINE__))
#endif
