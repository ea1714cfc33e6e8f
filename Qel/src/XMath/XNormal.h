#pragma once
// Surface normals of two to four components: floats, or signed 16-bit or 8-bit integers for
// quantised vertex data. Plain records, copied by value.

#include <cstdint>

struct XNormal2f
{
    float x, y;
};

struct XNormal3f
{
    float x, y, z;
};

struct XNormal4f
{
    float x, y, z, w;
};

struct XNormal2s
{
    int16_t x, y;
};

struct XNormal3s
{
    int16_t x, y, z;
};

struct XNormal4s
{
    int16_t x, y, z, w;
};

struct XNormal2b
{
    int8_t x, y;
};

struct XNormal3b
{
    int8_t x, y, z;
};

struct XNormal4b
{
    int8_t x, y, z, w;
};
