// Numbers that come from outside (a stored file, a download, the device's answer) made into an
// integer: a cast of a floating value beyond the integer's range is undefined, so it is clamped.
#pragma once

#include <cmath>
#include <concepts>
#include <limits>

namespace tess {

// Truncated toward zero; beyond the type's range the nearest value it holds, and NaN gives 0.
template <std::integral T> T SaturatingTrunc(double value)
{
    if (std::isnan(value)) return 0;
    // The largest value of a 64-bit type rounds up to 2^63 as a double: at or above it, nothing fits.
    if (value >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    if (value <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    return static_cast<T>(value);
}

}  // namespace tess
