#pragma once

#include <concepts>
#include <limits>

namespace kit {

// A number that came from outside (an answer, a file, a page, a push payload) as an integer of kind
// T: truncated toward zero and held at the kind's limits; not-a-number gives 0. This is how the
// platform's processors convert, and it is defined for every double, where a plain cast of a value
// out of the kind's range is undefined behaviour. Every conversion of an outside double to an
// integer goes through here.
template <std::integral T>
requires(!std::same_as<T, bool>) constexpr T clampedInteger(double value)
{
    if (value != value)
        return 0; // not-a-number
    // Both limits are zero or exact powers of two as doubles, so the comparisons are exact: every
    // double strictly between them truncates to a value of T.
    constexpr double lowest = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double beyond = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
    if (value <= lowest)
        return std::numeric_limits<T>::min();
    if (value >= beyond)
        return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

} // namespace kit
