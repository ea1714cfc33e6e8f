/*
 * Does the shared arithmetic for turning, scaling and spawning particles, as free functions that
 * keep no state of their own. SpreadDirection builds on the others: it draws from the caller's
 * generator, normalises the direction, scales it by a speed and turns it with PfxRotate. What
 * lasts between calls is that generator's sequence, so the number and order of draws are part of
 * the result.
 */
#include "media/XPfxMath.h"

#include "media/XPfxRandom.h"

#include "XMath/XMatrix4.h"

#include <cmath>

XQuat PfxHamilton(const XQuat& a, const XQuat& b)
{
    XQuat out;
    XQuat::Multiply(out, b, a);
    return out;
}

XQuat PfxEuler(float x, float y, float z)
{
    XQuat out;
    XQuat::FromEuler(out, x, y, z);
    return out;
}

XQuat PfxEuler(const XCoord3f& angles)
{
    return PfxEuler(angles.x, angles.y, angles.z);
}

XQuat PfxSlerp(const XQuat& from, const XQuat& to, float f)
{
    XQuat out;
    XQuat::Slerp(out, from, to, f);
    return out;
}

XQuat PfxSpin(const XQuat& w, float dt)
{
    // A dt of 0.05 gives the factor 0.5, half the turn of w; a dt above 0.1 gives a factor above
    // 1, which is not clamped here.
    return PfxSlerp(kPfxIdentity, w, dt * 10.0f);
}

bool PfxNormalise(float& x, float& y, float& z)
{
    // The square can overflow: (1e20, 0, 0) gives infinity and takes the fallback although its
    // components are finite. The negated comparison below also catches NaN.
    const float fSquared = x * x + y * y + z * z;
    if (!(fSquared > 0.0f) || !std::isfinite(fSquared)) {
        x = 0.0f;
        y = 1.0f;
        z = 0.0f;
        return false;
    }
    const float k = 1.0f / std::sqrt(fSquared);
    x *= k;
    y *= k;
    z *= k;
    return true;
}

XVector3f PfxRotate(const XQuat& q, const XVector3f& p)
{
    XMatrix4f m;
    XQuat::ToMatrix4f(m, q);
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0], p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2]};
}

XCoord3f PfxLerp3(const XCoord3f& min, const XCoord3f& max, float rx, float ry, float rz)
{
    return {min.x + (max.x - min.x) * rx, min.y + (max.y - min.y) * ry, min.z + (max.z - min.z) * rz};
}

XVector3f SpreadDirection(XPfxRandom& random, float fMinSpread, float fMaxSpread, float lo, float hi,
                          const XQuat& rotation, const XCoord3f& adjust)
{
    const float fRange = fMaxSpread - fMinSpread;
    // Spreads 0 to 2 (any direction) and 0 to 1 (the upper half). This branch takes four draws, as
    // the general one below does, so the sequence moves on equally either way.
    if ((fRange == 2.0f && fMaxSpread == 2.0f) || (fRange == 1.0f && fMaxSpread == 1.0f)) {
        const bool bAnyDirection = fMaxSpread == 2.0f;
        float x = random.Signed();
        float y = bAnyDirection ? random.Signed() : random.Unit();
        float z = random.Signed();
        PfxNormalise(x, y, z);
        const float fSpeed = lo + random.Unit() * (hi - lo);
        return {x * fSpeed, y * fSpeed, z * fSpeed};
    }
    const float y = 1.0f - fMaxSpread + random.Unit() * fRange;
    // Keeps |x| + |y| + |z| at 1 before adjust: a y of 0.5 gives m 0.5, and an x of 0.2 then
    // leaves z at 0.3 or -0.3, the last draw choosing only the sign.
    const float m = 1.0f - std::fabs(y);
    const float x = random.Signed() * m;
    const float z = random.Signed() >= 0.0f ? m - std::fabs(x) : std::fabs(x) - m;
    float dx = x * adjust.x, dy = y, dz = z * adjust.z;
    PfxNormalise(dx, dy, dz);
    const float fSpeed = lo + random.Unit() * (hi - lo);
    return PfxRotate(rotation, {dx * fSpeed, dy * fSpeed, dz * fSpeed});
}

void PfxDrawUnused(XPfxRandom& random, int n)
{
    for (int k = 0; k < n; ++k) random.Next();
}

void PfxAddScaled(XCoord4f& a, const XCoord4f& b, float k)
{
    a = {a.x + b.x * k, a.y + b.y * k, a.z + b.z * k, a.w + b.w * k};
}
