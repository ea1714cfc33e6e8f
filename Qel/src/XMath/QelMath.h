#pragma once
// Scalar functions of the math unit: fast sine and cosine through a 16-bit angle index, fixed
// polynomial approximations for per-frame code, tolerance compares and small determinants.
//
// Every peer of a match must compute bit-identical results, so all arithmetic is single precision
// with each partial result rounded to float (the build forbids contraction into fused
// multiply-adds). Where the C run time is used, it works in double and the result is rounded to
// float.

#include <bit>
#include <cmath>
#include <cstdint>

// Pi, rounded to float.
inline constexpr float kQelPi = 3.1415927f;
// Degrees to radians, for the many tweak values authored in degrees.
inline constexpr float kQelDegreesToRadians = kQelPi / 180.0f;

// The tolerance of the compares and checks that take none of their own.
inline constexpr float kQelMathTolerance = 0.00001f;
static_assert(std::bit_cast<uint32_t>(kQelMathTolerance) == 0x3727C5ACu);

// The C run time's square root, evaluated in double and rounded to float.
inline float QelSqrt(float x) { return static_cast<float>(std::sqrt(static_cast<double>(x))); }

// Sine and cosine of a radian angle, resolved to one 65536th of a turn. Angles too large for the
// index (and NaN) land on the index of x86's invalid-conversion answer, 0x80000000, on every host.
void QelSinCos(float angle, float& sine, float& cosine);

// Fixed polynomials for per-frame code, most accurate near 0; the arc sine and arc cosine take
// x in [0, 1].
float QelFastSin(float x);
float QelFastCos(float x);
float QelFastTan0(float x);
float QelFastTan1(float x);
float QelFastAtan0(float x);
float QelFastAtan1(float x);
float QelFastAtan2(float x);
float QelFastAsin(float x);
float QelFastAcos(float x);
// The arc cosine over the whole of [-1, 1], in [0, pi]: the same polynomial on |x|, and pi minus
// it for negative x. An argument outside the range (a unit vector's component rounded past 1) is
// taken at the nearer end.
float QelAcos(float x);

// Tolerance compares work on bit patterns: clearing the sign bit gives the absolute value, and
// non-negative floats order as their patterns do as unsigned integers. A NaN difference is never
// near, and a difference equal to the tolerance is not near either.
inline uint32_t QelAbsBits(float x) { return std::bit_cast<uint32_t>(x) & 0x7FFFFFFFu; }

inline bool QelIsNearlyEqual(float a, float b, float tolerance)
{
    const uint32_t bits = QelAbsBits(a - b);
    const bool isNaN = bits > 0x7F800000u;
    return !isNaN && bits < std::bit_cast<uint32_t>(tolerance);
}

inline bool QelIsNearlyEqual(float a, float b) { return QelIsNearlyEqual(a, b, kQelMathTolerance); }
inline bool QelIsNearlyZero(float a) { return QelIsNearlyEqual(a, 0.0f); }

// True when |a - b| is greater than the tolerance, or not a number. The matrix compares use it:
// they accept a difference equal to their tolerance.
inline bool QelDiffersBeyond(float a, float b, float tolerance)
{
    return QelAbsBits(a - b) > std::bit_cast<uint32_t>(tolerance);
}

// Turns the pair (a, b) by the angle whose cosine and sine are given: (a·c − b·s, a·s + b·c).
// The rotations of the matrices are made of such pair turns of their rows or columns.
inline void QelRotatePair(float& a, float& b, float c, float s)
{
    const float oldA = a;
    a = oldA * c - b * s;
    b = oldA * s + b * c;
}

// Eases a value towards a target: (value · weight + target) / (weight + 1), the change held to at
// most maxStep either way. Per-frame settling uses it (weight 1 halves the distance each frame).
inline float ApproachValue(float value, float target, float weight, float maxStep)
{
    const float eased = (value * weight + target) / (weight + 1.0f);
    const float change = eased - value;
    if (change > maxStep) return value + maxStep;
    if (change < -maxStep) return value - maxStep;
    return eased;
}

inline float QelDet2(float a, float b, float c, float d) { return a * d - b * c; }

// The determinant of the 3x3 matrix whose columns are (a, b, c), (d, e, f) and (g, h, l).
inline float QelDet3(float a, float b, float c, float d, float e, float f, float g, float h, float l)
{
    return a * (e * l - f * h) - d * (b * l - c * h) + g * (b * f - c * e);
}
