#pragma once
// The 2-D vectors: floats, and signed 16-bit and 8-bit integers for quantised data. Plain
// records, copied by value.

#include <cmath>
#include <cstdint>

struct XVector2f
{
    float x, y;

    // Scales the vector to unit length. A zero vector reports the check and comes out non-finite.
    XVector2f& Normalize();
};

// Neither component infinite nor NaN.
inline bool QelFinite(const XVector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

struct XVector2s
{
    int16_t x, y;
};

struct XVector2b
{
    int8_t x, y;
};
