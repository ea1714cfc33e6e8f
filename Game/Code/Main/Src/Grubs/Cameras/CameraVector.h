#pragma once
// The small vector arithmetic of the cameras, in single precision and in the order the camera
// code writes it (results must be the same on every peer).

#include "XMath/XVector3.h"

#include <cmath>

namespace CameraVector {

inline XVector3f Add(const XVector3f& a, const XVector3f& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

inline XVector3f Sub(const XVector3f& a, const XVector3f& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

inline XVector3f Scale(const XVector3f& v, float f)
{
    return {v.x * f, v.y * f, v.z * f};
}

// a x t + b x (1 - t), component by component.
inline XVector3f Blend(const XVector3f& a, const XVector3f& b, float t)
{
    const float s = 1.0f - t;
    return {a.x * t + b.x * s, a.y * t + b.y * s, a.z * t + b.z * s};
}

inline float LengthSquared(const XVector3f& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

inline float Length(const XVector3f& v)
{
    return std::sqrt(LengthSquared(v));
}

// Whether every coordinate differs by at most the tolerance.
inline bool IsNear(const XVector3f& a, const XVector3f& b, float fTolerance)
{
    return std::fabs(a.x - b.x) <= fTolerance && std::fabs(a.y - b.y) <= fTolerance &&
           std::fabs(a.z - b.z) <= fTolerance;
}

inline bool IsEqual(const XVector3f& a, const XVector3f& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace CameraVector
