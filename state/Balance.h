#pragma once
// Coin and gem balances are ints, stored and shown: whatever is added to one stops at the largest
// int instead of wrapping round to a negative balance (and a sum below the smallest stops there).

#include <limits>

namespace com::FarrowTK {

constexpr int saturatingAdd(int balance, int amount) {
    int sum = 0;
    if (__builtin_add_overflow(balance, amount, &sum)) {
        return amount > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    }
    return sum;
}

}  // namespace com::FarrowTK
