#pragma once
// The 3-D vectors: floats for positions and directions, signed 16-bit and 8-bit integers for
// quantised vertices. Plain records, copied by value.

#include "XBase/XTempString.h"

#include <cmath>
#include <cstdint>

struct XVector3f
{
    float x, y, z;

    // Scales the vector to unit length. A zero vector reports the check and comes out non-finite;
    // callers that cannot rule one out use NormalizeSafe.
    XVector3f& Normalize();

    // As Normalize, but a vector whose squared length is below 0.000001 becomes (1, 0, 0).
    XVector3f& NormalizeSafe();

    // "(x,y,z)" with six decimals each, as text streams write the vector.
    XTempString<192> ToText() const;
};

// Neither component infinite nor NaN.
inline bool QelFinite(const XVector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

struct XVector3s
{
    int16_t x, y, z;

    // Per component, the greater (Max) or smaller (Min) of this vector's and the other's.
    XVector3s& Max(const XVector3s& other);
    XVector3s& Min(const XVector3s& other);

    // "(x,y,z)" in decimal, as text streams write the vector.
    XTempString<192> ToText() const;
};

struct XVector3b
{
    int8_t x, y, z;
};
