#pragma once
// Texture and other coordinates of one to four components: floats, signed 16-bit or signed 8-bit
// integers. Plain records, copied by value.

#include <cstdint>

struct XCoord1f
{
    float x;
};

struct XCoord2f
{
    float x, y;
};

struct XCoord3f
{
    float x, y, z;
};

struct XCoord4f
{
    float x, y, z, w;
};

struct XCoord1s
{
    int16_t x;
};

struct XCoord2s
{
    int16_t x, y;
};

struct XCoord3s
{
    int16_t x, y, z;
};

struct XCoord4s
{
    int16_t x, y, z, w;
};

struct XCoord1b
{
    int8_t x;
};

struct XCoord2b
{
    int8_t x, y;
};

struct XCoord3b
{
    int8_t x, y, z;
};

struct XCoord4b
{
    int8_t x, y, z, w;
};
