#pragma once

#include <climits>

namespace reel {

// Balances and counters stop at the ends of int instead of wrapping: a player who hoards
// diamonds keeps the most there can be, never a negative balance.
constexpr int SaturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

// For counts of things held (items, picture pieces): never below zero either.
constexpr int SaturatingAddCount(int count, int delta) {
    const int sum = SaturatingAdd(count, delta);
    return sum < 0 ? 0 : sum;
}

}  // namespace reel
