// Float-to-integer conversions that cannot overflow: out-of-range values saturate and NaN
// becomes 0. Every conversion that can see such values goes through here.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

template <class Int>
constexpr Int SaturatingCast(double v) {
    static_assert(std::is_integral_v<Int>);
    if (std::isnan(v)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    // The largest double not above max (2^63 - 1 rounds up to 2^63, which does not fit).
    constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
    if (v <= lo) return std::numeric_limits<Int>::min();
    if (v >= hi) return std::numeric_limits<Int>::max();
    return static_cast<Int>(v);
}

// Rounds to the nearest integer (halves away from zero), then saturates.
template <class Int>
constexpr Int SaturatingRound(double v) {
    if (std::isnan(v)) return 0;
    return SaturatingCast<Int>(std::round(v));
}
