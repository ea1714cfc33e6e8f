#pragma once
// A ray: a start point and a direction, and whether it goes on without end. 28 bytes: the flag is
// followed by three bytes of padding that belong to no member.

#include "XMath/XVector3.h"

#include <cstdint>

struct XRay
{
    XVector3f position;
    XVector3f direction;
    bool infinite;
    // Compares of whole values take these bytes in, so every ray made holds them at zero.
    uint8_t padding[3] = {};
};
