/*
 * Normalises float vectors in place, takes component-wise extremes of 16-bit ones and formats both
 * kinds as text; the methods that change the vector return it, so calls can be chained.
 */
#include "XMath/XVector3.h"

#include "XBase/QelAssert.h"
#include "XMath/QelMath.h"

#include <cmath>

XVector3f& XVector3f::Normalize()
{
    QELASSERT(x * x + y * y + z * z != 0.0f);
    const float scale = 1.0f / QelSqrt(x * x + y * y + z * z);
    x *= scale;
    y *= scale;
    z *= scale;
    return *this;
}

XVector3f& XVector3f::NormalizeSafe()
{
    const float lengthSquared = x * x + y * y + z * z;
    // The limit applies to the squared length, so vectors shorter than about 0.001 become the x
    // axis. A NaN fails the comparison and goes on to be scaled.
    if (std::fabs(lengthSquared) < 0.000001f) {
        *this = {1.0f, 0.0f, 0.0f};
        return *this;
    }
    const float scale = 1.0f / QelSqrt(lengthSquared);
    x *= scale;
    y *= scale;
    z *= scale;
    return *this;
}

XTempString<192> XVector3f::ToText() const
{
    return XTempString<192>("(%f,%f,%f)", x, y, z);
}

XVector3s& XVector3s::Max(const XVector3s& other)
{
    if (other.x > x) x = other.x;
    if (other.y > y) y = other.y;
    if (other.z > z) z = other.z;
    return *this;
}

XVector3s& XVector3s::Min(const XVector3s& other)
{
    if (other.x < x) x = other.x;
    if (other.y < y) y = other.y;
    if (other.z < z) z = other.z;
    return *this;
}

XTempString<192> XVector3s::ToText() const
{
    return XTempString<192>("(%d,%d,%d)", int{x}, int{y}, int{z});
}
