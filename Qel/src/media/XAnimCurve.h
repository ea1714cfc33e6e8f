#pragma once
// The key-frame curve shared by animation clips and particle modules, and its evaluator.
//
// A curve is a list of keys in time order. Between two keys a segment is a step (the first key's
// out-tangent is (0, 0)), a cubic Hermite segment, or, on weighted curves, a cubic Bezier segment
// whose time polynomial is inverted numerically. Before the first key and after the last the
// infinity rules hold (constant, linear, cycle, cycle with offset, oscillate).
//
// Evaluation is plain float arithmetic in a fixed order (the build fuses nothing), allocates
// nothing and never writes the curve: a curve may be shared by several threads as long as each
// brings its own segment cache.

#include <cstdint>
#include <vector>

enum InfinityType : uint32_t
{
    kInfinityConstant = 0,
    kInfinityLinear = 1,
    kInfinityCycle = 2,
    kInfinityCycleRelative = 3,
    kInfinityOscillate = 4,
    kInfinityInvalid = 5,
};

// Six floats, in this order in every stored key array.
struct XAnimKey
{
    float fTime;
    float fValue;
    float fInTanX;
    float fInTanY;
    float fOutTanX;
    float fOutTanY;

    bool operator==(const XAnimKey&) const = default;
};

struct XAnimCurve
{
    static constexpr uint8_t kMustContribute = 0x01;  // takes part in blending
    static constexpr uint8_t kIsWeighted = 0x02;      // Bezier segments
    static constexpr uint8_t kIsStatic = 0x04;        // the first key's value at every time
    static constexpr uint8_t kIsLinear = 0x08;        // stored with the curve; evaluation keeps its own

    uint8_t uFlags = 0;
    uint8_t ePreInfinity = kInfinityConstant;   // 3 bits
    uint8_t ePostInfinity = kInfinityConstant;  // 3 bits
    uint16_t uAttributeIndex = 0;
    std::vector<XAnimKey> keys;

    bool operator==(const XAnimCurve&) const = default;
};

// The caller's scratch record of the last segment evaluated.
struct XAnimSegmentCache
{
    bool bIsStep = false;
    bool bIsLinear = false;
    float fX1 = 0.0f;
    float fX4 = 0.0f;
    float afTime[4] = {};   // time polynomial, constant term first (Bezier)
    float afValue[4] = {};  // value polynomial, constant term first
};

namespace XAnimCurveConstants {
inline constexpr float kOneThird = 0.33333334f;
inline constexpr float kTwoThirds = 0.6666667f;
inline constexpr float kFourThirds = 1.3333334f;
// The slope of a vertical tangent: tan(89.99999 degrees).
inline constexpr float kMaxSlope = 5729578.0f;
// The float epsilon, 2^-23.
inline constexpr float kEpsilon = 1.1920929e-07f;
}  // namespace XAnimCurveConstants

// The curve's value at fTime; 0 for a null curve or one without keys. A pre-infinity of
// kInfinityInvalid is reported; any infinity above kInfinityOscillate acts as constant.
float EvaluateAnimCurve(const XAnimCurve* pCurve, float fTime, XAnimSegmentCache& cache);

// The real roots in [fLo, fHi] of the polynomial afCoeffs[0] + afCoeffs[1] x + ... of degree
// nDegree (at most 3); each end is open or closed. Answers the number of roots written to
// afRoots (ascending), or -1 when the polynomial is zero within tolerance. Non-finite
// coefficients have no root.
int FindAnimCurveRoots(const float* afCoeffs, int nDegree, float fLo, bool bLoClosed, float fHi, bool bHiClosed,
                       float* afRoots);
