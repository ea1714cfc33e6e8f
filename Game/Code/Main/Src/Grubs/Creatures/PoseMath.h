#pragma once
// The small numeric steps the creature poses are made of. They are simulation where the logical
// half uses them, so each is written in one fixed order of float operations.

#include <cmath>

namespace PoseMath {

inline constexpr float kPi = 3.14159265f;
inline constexpr float kHalfPi = kPi / 2.0f;
// 45, 60 and 70 degrees.
inline constexpr float k45Degrees = 0.7853982f;
inline constexpr float k60Degrees = 1.0471976f;
inline constexpr float k70Degrees = 1.2217306f;

// The value held to [lo, hi]; a value that is not a number becomes lo.
inline float Clamp(float fValue, float fLo, float fHi)
{
    if (!(fValue >= fLo)) return fLo;
    return fValue > fHi ? fHi : fValue;
}

// A damped step towards the target: the blend (w x value + k x target) / (k + w), reached at
// once when it lies within k x rate of the value, else approached by that much.
inline float ApproachDamped(float fValue, float fTarget, float fInertia, float fRate, float k)
{
    const float fBlended = (fInertia * fValue + k * fTarget) / (k + fInertia);
    const float fMaxStep = k * fRate;
    if (fBlended - fValue > fMaxStep) return fValue + fMaxStep;
    if (fValue - fBlended > fMaxStep) return fValue - fMaxStep;
    return fBlended;
}

// Half-way smoothing: (value x weight + target) / (weight + 1), the change limited to the
// maximum step either way.
inline float ApproachHalf(float fValue, float fTarget, float fWeight, float fMaxStep)
{
    const float fBlended = (fValue * fWeight + fTarget) / (fWeight + 1.0f);
    if (fBlended - fValue > fMaxStep) return fValue + fMaxStep;
    if (fValue - fBlended > fMaxStep) return fValue - fMaxStep;
    return fBlended;
}

// Moves the excess of an eye turn to the head: the eyes follow alone within 60 % of the zone
// (radians); beyond it the head takes over, progressively up to the whole zone on the positive
// side, at once on the negative side.
inline void SoftLimit(float& fEye, float& fHead, float fZone, float fBias)
{
    const float e = fEye - fBias;
    const float a = 0.6f * fZone;
    float g = 0.0f;
    if (e > a) {
        const float fSoft = 0.4f * fZone;
        float fFactor = 1.0f;
        if (fSoft > 0.00001f) {
            const float r = (e - a) / fSoft;
            fFactor = r * r < 1.0f ? r * r : 1.0f;
        }
        g = (e - a) * fFactor;
    } else if (e < -a) {
        g = e + a;
    }
    fHead += g;
    fEye -= g;
}

}  // namespace PoseMath
