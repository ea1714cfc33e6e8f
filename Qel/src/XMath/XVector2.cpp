/*
 * Scales a 2-D vector in place by the reciprocal of its length.
 */
#include "XMath/XVector2.h"

#include "XBase/QelAssert.h"
#include "XMath/QelMath.h"

XVector2f& XVector2f::Normalize()
{
    QELASSERT(x * x + y * y != 0.0f);
    const float scale = 1.0f / QelSqrt(x * x + y * y);
    x *= scale;
    y *= scale;
    return *this;
}
