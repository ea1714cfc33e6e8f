/*
 * Tests whether a view volume is centred and derives its bounding planes from its eight corners.
 */
#include "XMath/XFrustum.h"

#include <cmath>

bool XFrustum::IsSymmetric() const { return std::fabs(left + right) < 0.01f && std::fabs(bottom + top) < 0.01f; }

void XFrustum::GetPlanes(XPlane& leftPlane, XPlane& rightPlane, XPlane& bottomPlane, XPlane& topPlane,
                         XPlane& nearPlane, XPlane& farPlane) const
{
    const float n = nearDepth, f = farDepth;
    // A perspective volume widens with depth; an orthographic one keeps its extents.
    float fl = left, fr = right, fb = bottom, ft = top;
    if (!orthographic) {
        // Near 1 and far 100 give 100, so a left of -0.5 becomes -50 at the far depth. A
        // perspective volume needs a nonzero near depth.
        const float spread = f / n;
        fl *= spread;
        fr *= spread;
        fb *= spread;
        ft *= spread;
    }

    const XVector3f nlb = {left, bottom, n}, nrb = {right, bottom, n}, nlt = {left, top, n}, nrt = {right, top, n};
    const XVector3f flb = {fl, fb, f}, frb = {fr, fb, f}, flt = {fl, ft, f}, frt = {fr, ft, f};

    // The order of the three points decides which way a normal faces; swapping two would turn that
    // plane inward.
    XPlane::FromPoints(nlb, flb, nlt, leftPlane);
    XPlane::FromPoints(frb, nrb, frt, rightPlane);
    XPlane::FromPoints(frb, flb, nrb, bottomPlane);
    XPlane::FromPoints(frt, nrt, flt, topPlane);
    XPlane::FromPoints(nrb, nlb, nrt, nearPlane);
    XPlane::FromPoints(frb, frt, flb, farPlane);
}
