#pragma once
// A plane (a, b, c, d): the points p with (a, b, c)·p + d = 0. Built planes have a unit normal.

#include "XMath/XVector3.h"

struct XPlane
{
    float a, b, c, d;

    // The plane through three points, its normal (p0 − p1) × (p0 − p2) made unit length; three
    // points on one line give the normal (1, 0, 0).
    static void FromPoints(const XVector3f& p0, const XVector3f& p1, const XVector3f& p2, XPlane& out);

    // Scales the plane to a unit normal through QelInvSqrt: the "InvSqrt" module must be started
    // and the normal must not be zero.
    void Normalize();
};
