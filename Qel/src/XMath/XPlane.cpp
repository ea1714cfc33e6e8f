/*
 * Derives a plane from a cross product of two edges and rescales existing planes.
 */
#include "XMath/XPlane.h"

#include "XMath/QelInvSqrt.h"

void XPlane::FromPoints(const XVector3f& p0, const XVector3f& p1, const XVector3f& p2, XPlane& out)
{
    const XVector3f u = {p0.x - p1.x, p0.y - p1.y, p0.z - p1.z};
    const XVector3f v = {p0.x - p2.x, p0.y - p2.y, p0.z - p2.z};
    XVector3f normal = {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    normal.NormalizeSafe();
    // Swapping p1 and p2 flips the normal; d places p2 on the plane.
    out = {normal.x, normal.y, normal.z, -(normal.x * p2.x + normal.y * p2.y + normal.z * p2.z)};
}

void XPlane::Normalize()
{
    const float scale = QelInvSqrt(a * a + b * b + c * c);
    a *= scale;
    b *= scale;
    c *= scale;
    // Scaling d too keeps the same points on the plane.
    d *= scale;
}
