#pragma once
// Arithmetic the producers share, made to give the same bits on every machine: the sine and cosine
// are our own series (the C library's may differ between versions in the last bit), evaluated in
// double precision in a fixed order, and the random numbers come from a hash of our own. Only
// +, -, *, / and sqrt are used, which IEEE arithmetic rounds the same everywhere (the build fuses
// nothing and uses no fast math).

#include <cstdint>

namespace ContentMath {

inline constexpr double kPi = 3.14159265358979323846;

double Sin(double fRadians);
double Cos(double fRadians);
inline double Radians(double fDegrees)
{
    return fDegrees * (kPi / 180.0);
}

// A well-mixed 32-bit hash of a seed and up to three coordinates.
uint32_t Hash(uint32_t uSeed, int32_t x, int32_t y = 0, int32_t z = 0);
// The hash as a number in [0, 1).
inline float Unit(uint32_t uHash)
{
    return static_cast<float>(uHash >> 8) * (1.0f / 16777216.0f);
}

// The remainder of a by n in 0 .. n - 1 for any sign of a (n > 0).
inline int32_t Wrap(int32_t a, int32_t n)
{
    const int32_t r = a % n;
    return r < 0 ? r + n : r;
}

inline float Clamp01(float f)
{
    return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
}

}  // namespace ContentMath
