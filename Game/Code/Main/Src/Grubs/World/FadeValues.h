#pragma once
// The value steps of colour and volume fades: a value moved towards its target by at most a
// step, a bounded minimum, and the four-component arithmetic on colours. The fade manager steps
// its fades with these once per update.

#include "XMath/XColor.h"

// Moves the value towards the target by at most the step, never past it.
inline float FadeApproach(float fCurrent, float fTarget, float fStep)
{
    if (fTarget > fCurrent) {
        const float fNext = fCurrent + fStep;
        return fNext > fTarget ? fTarget : fNext;
    }
    if (fTarget < fCurrent) {
        const float fNext = fCurrent - fStep;
        return fNext < fTarget ? fTarget : fNext;
    }
    return fCurrent;
}

// The larger of the lower bound and the smaller of the two values.
inline float FadeClamp(float fLower, float a, float b)
{
    const float fSmaller = a < b ? a : b;
    return fLower > fSmaller ? fLower : fSmaller;
}

inline XColor4f FadeAdd(const XColor4f& a, const XColor4f& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline XColor4f FadeSubtract(const XColor4f& a, const XColor4f& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline XColor4f FadeScale(const XColor4f& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a * f}; }
inline void FadeCopy(XColor4f& out, const XColor4f& in) { out = in; }
