#pragma once
// A view volume along +z: its extents at the near depth (at every depth when orthographic) and
// its near and far depths. 28 bytes: the flag is followed by three bytes of padding that belong to
// no member.

#include "XMath/XPlane.h"

#include <cstdint>

struct XFrustum
{
    float left, right, bottom, top;
    float nearDepth, farDepth;
    uint8_t orthographic;
    // Compares of whole values take these bytes in, so every frustum made holds them at zero.
    uint8_t padding[3] = {};

    // Centred on the z axis within 0.01.
    bool IsSymmetric() const;

    // The six bounding planes, normals pointing out of the volume: a point inside is on the
    // negative side of every one.
    void GetPlanes(XPlane& leftPlane, XPlane& rightPlane, XPlane& bottomPlane, XPlane& topPlane, XPlane& nearPlane,
                   XPlane& farPlane) const;
};
