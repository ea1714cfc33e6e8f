#pragma once
// The 4-component vectors: floats for homogeneous points and colours, signed 16-bit and 8-bit
// integers for quantised vertices with a fourth value. Plain records, copied by value.

#include <cstdint>

struct XVector4f
{
    float x, y, z, w;

    void Set(float nx, float ny, float nz, float nw)
    {
        x = nx;
        y = ny;
        z = nz;
        w = nw;
    }
};

struct XVector4s
{
    int16_t x, y, z, w;

    // Per component, the greater (Max) or smaller (Min) of this vector's and the other's.
    XVector4s& Max(const XVector4s& other)
    {
        if (other.x > x) x = other.x;
        if (other.y > y) y = other.y;
        if (other.z > z) z = other.z;
        if (other.w > w) w = other.w;
        return *this;
    }

    XVector4s& Min(const XVector4s& other)
    {
        if (other.x < x) x = other.x;
        if (other.y < y) y = other.y;
        if (other.z < z) z = other.z;
        if (other.w < w) w = other.w;
        return *this;
    }
};

struct XVector4b
{
    int8_t x, y, z, w;
};
