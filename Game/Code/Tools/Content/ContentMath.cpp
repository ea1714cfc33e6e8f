#include "Content/ContentMath.h"

#include <cmath>

namespace ContentMath {

namespace {

// The Taylor series of the sine on [-pi/2, pi/2] to the x^23 term, nested from the highest term:
// x (1 - x^2/(2 3) (1 - x^2/(4 5) (...))). The error stays below 1e-19 there.
double SinNearZero(double x)
{
    const double x2 = x * x;
    double s = 1.0;
    for (int n = 23; n >= 3; n -= 2) s = 1.0 - x2 / (static_cast<double>(n) * static_cast<double>(n - 1)) * s;
    return x * s;
}

}  // namespace

double Sin(double fRadians)
{
    if (!std::isfinite(fRadians)) return 0.0;
    // Into [-pi, pi], then into [-pi/2, pi/2] by sin(pi - x) = sin(x).
    double x = fRadians - std::floor(fRadians / (2.0 * kPi) + 0.5) * (2.0 * kPi);
    if (x > kPi / 2.0) x = kPi - x;
    if (x < -kPi / 2.0) x = -kPi - x;
    return SinNearZero(x);
}

double Cos(double fRadians)
{
    return Sin(fRadians + kPi / 2.0);
}

uint32_t Hash(uint32_t uSeed, int32_t x, int32_t y, int32_t z)
{
    uint32_t h = uSeed * 0x9E3779B9u;
    for (const uint32_t v : {static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(z)}) {
        h ^= v + 0x7F4A7C15u + (h << 6) + (h >> 2);
        h ^= h >> 16;
        h *= 0x85EBCA6Bu;
        h ^= h >> 13;
        h *= 0xC2B2AE35u;
        h ^= h >> 16;
    }
    return h;
}

}  // namespace ContentMath
