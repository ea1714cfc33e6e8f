#pragma once
// Float-to-integer steps of the water emitters and drains. A float cast to an integer out of its
// range is undefined, and level scripts, restored runs and peers can hand any value: every
// conversion here saturates, and a value that is not a number counts as 0.

#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace WaterMath {

inline bool AreFinite(std::initializer_list<float> values)
{
    for (float f : values) {
        if (!std::isfinite(f)) return false;
    }
    return true;
}

// Truncated towards 0 and held to the 32-bit signed range.
inline int32_t TruncSaturated(float f)
{
    if (std::isnan(f)) return 0;
    if (f >= 2147483647.0f) return INT32_MAX;
    if (f <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(f);
}

// Milliseconds added to a 32-bit clock: a negative amount moves it back, modulo 2^32.
inline uint32_t TruncMs(float f)
{
    return static_cast<uint32_t>(TruncSaturated(f));
}

// A particle count, truncated and held to [0, nMaximum].
inline int32_t TruncCount(float f, int32_t nMaximum)
{
    const int32_t n = TruncSaturated(f);
    return n < 0 ? 0 : (n > nMaximum ? nMaximum : n);
}

// A rate held to [0, fMaximum]; not a number counts as 0.
inline float ClampRate(float f, float fMaximum)
{
    if (!(f > 0.0f)) return 0.0f;
    return f > fMaximum ? fMaximum : f;
}

}  // namespace WaterMath
