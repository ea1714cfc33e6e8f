#pragma once
// Small conversions the world managers share.

#include <cmath>
#include <cstdint>

// A story or option value truncated towards zero, as a time or count: NaN gives 0 and values
// beyond the 32-bit range give its ends, so outside data never reaches an undefined conversion.
inline int32_t TruncateToInt32(float fValue)
{
    if (std::isnan(fValue)) return 0;
    if (fValue >= 2147483647.0f) return INT32_MAX;
    if (fValue <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(fValue);
}
