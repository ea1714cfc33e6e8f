#pragma once
// A view volume along +z: its extents at the near depth (at every depth when orthographic) and
// its near and far depths.

#include "XMath/XPlane.h"

#include <cstdint>

struct XFrustum
{
    float left, right, bottom, top;
    float nearDepth, farDepth;
    uint8_t orthographic;

    // Centred on the z axis within 0.01.
    bool IsSymmetric() const;

    // The six bounding planes, normals pointing out of the volume: a point inside is on the
    // negative side of every one.
    void GetPlanes(XPlane& leftPlane, XPlane& rightPlane, XPlane& bottomPlane, XPlane& topPlane, XPlane& nearPlane,
                   XPlane& farPlane) const;
};
