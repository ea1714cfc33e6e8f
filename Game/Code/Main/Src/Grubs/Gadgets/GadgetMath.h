#pragma once
// The angles of the gadgets' shots: degrees from tweaks, turned into radians and applied through
// the engine's rotation matrix (its sines come from QelSinCos), so every peer turns a shot alike.

#include "XMath/XMatrix3.h"
#include "XMath/XVector2.h"

inline float DegreesToRadians(float fDegrees)
{
    return fDegrees * 3.1415927f / 180.0f;
}

// The vector turned anticlockwise about the depth axis: v times the rotation built from the
// identity.
inline XVector2f RotateAboutZ(const XVector2f& v, float fRadians)
{
    XMatrix3f rotation;
    rotation.SetIdentity();
    rotation.RotateZ(fRadians);
    return {v.x * rotation.m[0][0] + v.y * rotation.m[1][0], v.x * rotation.m[0][1] + v.y * rotation.m[1][1]};
}
