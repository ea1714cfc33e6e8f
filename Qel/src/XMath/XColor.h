#pragma once
// Colour records of one to four channels: floats, unsigned bytes, or one packed 16-bit value
// whose bit layout the engine does not interpret. Plain records, copied by value.

#include <cstdint>

struct XColor1f
{
    float r;
};

struct XColor2f
{
    float r, g;
};

struct XColor3f
{
    float r, g, b;
};

struct XColor4f
{
    float r, g, b, a;
};

struct XColor1ub
{
    uint8_t r;
};

struct XColor2ub
{
    uint8_t r, g;
};

struct XColor3ub
{
    uint8_t r, g, b;
};

struct XColor4ub
{
    uint8_t r, g, b, a;
};

struct XColor4444
{
    uint16_t color;
};

struct XColor1555
{
    uint16_t color;
};
