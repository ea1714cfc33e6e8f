/*
 * Evaluates key-frame curves and finds the polynomial roots this needs. EvaluateAnimCurve rejects
 * empty curves and passes on to EvaluateKeyed, which applies the infinity rules, searches for the
 * two keys around the time and builds a segment from their tangents. Unweighted segments become a
 * Hermite cubic in time; weighted ones become two cubics in a parameter, and the time cubic is
 * solved by FindAnimCurveRoots before the value cubic is evaluated. Times outside the keys are
 * folded back by EvaluateInfinity, which calls EvaluateKeyed once more with the rules off. The
 * only working state is the caller's segment cache.
 */
#include "media/XAnimCurve.h"

#include "XBase/QelAssert.h"

#include <cmath>

using namespace XAnimCurveConstants;

namespace {

// Brent's method gives up after this many steps; float brackets of [0, 1] close in far fewer.
constexpr int kMaxZeroinSteps = 100;

// Horner's scheme from the highest coefficient down: for {1, 2, 3} at x = 2, p runs 3, 8, 17.
float EvaluatePolynomial(const float* afCoeffs, int nDegree, float x)
{
    float p = afCoeffs[nDegree];
    for (int k = nDegree - 1; k >= 0; --k) p = p * x + afCoeffs[k];
    return p;
}

// Zero counts as neither sign. Comparing signs instead of testing a product avoids underflow when
// both values are tiny.
bool HaveOppositeSigns(float a, float b)
{
    return (a < 0.0f && b > 0.0f) || (a > 0.0f && b < 0.0f);
}

// Brent's zero finder on [a, b], over which the polynomial changes sign.
float ZeroinAnimCurve(const float* afCoeffs, int nDegree, float a, float b, float fa, float fb, float fTol)
{
    if (std::fabs(fa) < kEpsilon) return a;
    if (std::fabs(fb) < kEpsilon) return b;
    // b is the current estimate, a the one before, and c the far end of the bracket. Starting c at
    // b gives both the same sign, so the first pass resets c to a.
    float c = b;
    float fc = fb;
    float d = b - a;
    float e = d;
    for (int nStep = 0; nStep < kMaxZeroinSteps; ++nStep) {
        // The root must stay between b and c; once both lie on the same side, the previous point
        // takes over as the far end.
        if ((fb > 0.0f && fc > 0.0f) || (fb < 0.0f && fc < 0.0f)) {
            c = a;
            fc = fa;
            d = b - a;
            e = d;
        }
        // Keeps the smaller residual at b, since b is what gets returned.
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const float fTol1 = 2.0f * kEpsilon * std::fabs(b) + 0.5f * fTol;
        const float xm = 0.5f * (c - b);
        if (std::fabs(xm) <= fTol1 || fb == 0.0f) return b;
        // Interpolation is tried only while the earlier step was large enough and the residual is
        // shrinking; otherwise the bracket is halved.
        if (std::fabs(e) >= fTol1 && std::fabs(fa) > std::fabs(fb)) {
            const float s = fb / fa;
            float p;
            float q;
            // With only two distinct points this is a secant step; with three it is inverse
            // quadratic interpolation.
            if (a == c) {
                p = 2.0f * xm * s;
                q = 1.0f - s;
            } else {
                q = fa / fc;
                const float r = fb / fc;
                p = s * (2.0f * xm * q * (q - r) - (b - a) * (r - 1.0f));
                q = (q - 1.0f) * (r - 1.0f) * (s - 1.0f);
            }
            if (p > 0.0f) q = -q;
            p = std::fabs(p);
            const float fMin1 = 3.0f * xm * q - std::fabs(fTol1 * q);
            const float fMin2 = std::fabs(e * q);
            // The interpolated step p / q is taken only if it stays within about three quarters of
            // the bracket and is shorter than half the step before last. This keeps a poor fit
            // from leaving the bracket or converging too slowly.
            if (2.0f * p < (fMin1 < fMin2 ? fMin1 : fMin2)) {
                e = d;
                d = p / q;
            } else {
                d = xm;
                e = d;
            }
        } else {
            d = xm;
            e = d;
        }
        a = b;
        fa = fb;
        // Moves by at least the tolerance, towards c, so that a tiny step cannot stall the search.
        b += std::fabs(d) > fTol1 ? d : (xm > 0.0f ? fTol1 : -fTol1);
        fb = EvaluatePolynomial(afCoeffs, nDegree, b);
    }
    return b;
}

// Collects roots in order; a root within tolerance of the one before merges with it.
struct AnimCurveRootList
{
    float* afRoots;
    int nCapacity;
    float fTol;
    int nCount = 0;

    // Only the last root is compared, so roots must arrive in ascending order. Merged roots are
    // averaged, and roots beyond the capacity are dropped.
    void Add(float fRoot)
    {
        if (nCount > 0 && std::fabs(fRoot - afRoots[nCount - 1]) <= fTol) {
            afRoots[nCount - 1] = (afRoots[nCount - 1] + fRoot) * 0.5f;
            return;
        }
        if (nCount < nCapacity) afRoots[nCount++] = fRoot;
    }
};

// The four control points of a segment: 1 and 4 are the keys, 2 and 3 the inner points set by
// their tangents.
struct AnimCurveSegment
{
    float x1, x2, x3, x4;
    float y1, y2, y3, y4;
};

// Builds the cubic in u = t - x1 that meets both key values with the tangent slopes m1 and m2. L
// must not be zero. For a segment from (0, 0) to (1, 1) with flat tangents the coefficients are 0,
// 0, 3, -2, giving 0.5 at the middle. A tangent without x extent takes kMaxSlope instead of
// dividing by zero.
void SetUpHermite(const AnimCurveSegment& seg, XAnimSegmentCache& cache)
{
    const float m1 = seg.x2 == seg.x1 ? kMaxSlope : (seg.y2 - seg.y1) / (seg.x2 - seg.x1);
    const float m2 = seg.x4 == seg.x3 ? kMaxSlope : (seg.y4 - seg.y3) / (seg.x4 - seg.x3);
    const float L = seg.x4 - seg.x1;
    const float dy = seg.y4 - seg.y1;
    cache.fX1 = seg.x1;
    cache.fX4 = seg.x4;
    cache.afValue[0] = seg.y1;
    cache.afValue[1] = m1;
    cache.afValue[2] = (3.0f * dy - 2.0f * L * m1 - L * m2) / (L * L);
    cache.afValue[3] = (L * m1 + L * m2 - 2.0f * dy) / (L * L * L);
}

float EvaluateHermite(const XAnimSegmentCache& cache, float t)
{
    const float u = t - cache.fX1;
    return ((cache.afValue[3] * u + cache.afValue[2]) * u + cache.afValue[1]) * u + cache.afValue[0];
}

// Power form of the Bezier control values p0..p3, constant term first.
void BezierToPower(float p0, float p1, float p2, float p3, float* afOut)
{
    // Works from successive differences. Control values 0, 1/3, 2/3, 1 have equal differences, so
    // the square and cubic terms vanish and the polynomial is the parameter itself.
    const float d1 = p1 - p0;
    const float d2 = p2 - p1;
    const float d3 = p3 - p2;
    const float e = d2 - d1;
    afOut[0] = p0;
    afOut[1] = 3.0f * d1;
    afOut[2] = 3.0f * e;
    afOut[3] = d3 - d2 - e;
}

// Pulls the inner control times (a, b) into the region where the time polynomial is monotonic.
void MakeBezierTimesMonotonic(float& a, float& b)
{
    // Measuring b from the far end makes the condition symmetric in a and c. The time cubic turns
    // back only where a * a + c * c + a * c - 2a - 2c + 1 is positive, outside an ellipse. For a =
    // 1.2 and c = 1 the sum is 0.24, so c must shrink.
    float c = 1.0f - b;
    if (a < 0.0f) a = 0.0f;
    if (c < 0.0f) c = 0.0f;
    if ((a > 1.0f || c > 1.0f) && a * a + c * c + a * c - 2.0f * a - 2.0f * c + 1.0f + kEpsilon > 0.0f) {
        // a is kept and c moves to the nearer edge of the ellipse, whose two c values solve a
        // quadratic. For a = 1.2 they are about 0.054 and 0.746, so c = 1 becomes 0.746. Below a =
        // 4/3 the square root's argument is not negative.
        if (a + kEpsilon < kFourThirds) {
            const float p = a - 2.0f;
            const float q = a - 1.0f;
            const float r = std::sqrt(p * p - 4.0f * q * q);
            const float fRight = (r - p) / 2.0f;
            if (fRight < c + kEpsilon) {
                c = fRight - kEpsilon;
            } else {
                const float fLeft = (-p - r) / 2.0f + kEpsilon;
                if (c < fLeft) c = fLeft;
            }
        } else {
            // No c satisfies the condition for an a beyond 4/3, so both go to the ellipse's
            // extreme point (4/3, 1/3), less an epsilon.
            a = kFourThirds - kEpsilon;
            c = kOneThird - kEpsilon;
        }
    }
    b = 1.0f - c;
}

void SetUpBezier(AnimCurveSegment seg, XAnimSegmentCache& cache)
{
    const float L = seg.x4 - seg.x1;
    // Times are scaled so that the segment runs from 0 to 1, which needs x4 to differ from x1.
    float a = (seg.x2 - seg.x1) / L;
    float b = (seg.x3 - seg.x1) / L;
    const float a0 = a;
    const float b0 = b;
    // Inner times at exactly one and two thirds make time equal to the parameter, so evaluation
    // can skip the root search.
    cache.bIsLinear = a == kOneThird && b == kTwoThirds;
    if (a < 0.0f) a = 0.0f;
    if (b > 1.0f) b = 1.0f;
    if (a > 1.0f || b < -1.0f) MakeBezierTimesMonotonic(a, b);
    // When an inner time was moved, its value moves in the same proportion, so the tangent becomes
    // shorter but keeps its slope. The inner test avoids dividing by a zero length.
    if (a != a0) {
        seg.x2 = seg.x1 + a * L;
        if (a0 != 0.0f) seg.y2 = seg.y1 + (seg.y2 - seg.y1) * a / a0;
    }
    if (b != b0) {
        seg.x3 = seg.x1 + b * L;
        if (b0 != 1.0f) seg.y3 = seg.y4 - (seg.y4 - seg.y3) * (1.0f - b) / (1.0f - b0);
    }
    cache.fX1 = seg.x1;
    cache.fX4 = seg.x4;
    BezierToPower(0.0f, a, b, 1.0f, cache.afTime);
    BezierToPower(seg.y1, seg.y2, seg.y3, seg.y4, cache.afValue);
}

float EvaluateBezier(const XAnimSegmentCache& cache, float t)
{
    float s;
    if (t == cache.fX1)
        s = 0.0f;
    else if (t == cache.fX4)
        s = 1.0f;
    else
        s = (t - cache.fX1) / (cache.fX4 - cache.fX1);
    float u = s;
    if (!cache.bIsLinear) {
        // Subtracting s from the constant term turns "time equals s" into a root search on [0, 1].
        const float afShifted[4] = {cache.afTime[0] - s, cache.afTime[1], cache.afTime[2], cache.afTime[3]};
        float afRoots[3];
        const int nRoots = FindAnimCurveRoots(afShifted, 3, 0.0f, true, 1.0f, true, afRoots);
        // Unless exactly one root is found, the parameter is 0 and the result is the first key's
        // value.
        u = nRoots == 1 ? afRoots[0] : 0.0f;
    }
    return ((cache.afValue[3] * u + cache.afValue[2]) * u + cache.afValue[1]) * u + cache.afValue[0];
}

// An infinity rule that is not one of the five acts as constant.
uint8_t EffectiveInfinity(uint8_t eInfinity)
{
    return eInfinity > kInfinityOscillate ? static_cast<uint8_t>(kInfinityConstant) : eInfinity;
}

float EvaluateKeyed(const XAnimCurve& curve, float t, XAnimSegmentCache& cache, bool bApplyInfinity);

// The value outside the keyed range by the pre- (bPre) or post-infinity rule.
float EvaluateInfinity(const XAnimCurve& curve, float t, bool bPre, uint8_t eRule, XAnimSegmentCache& cache)
{
    const XAnimKey& k0 = curve.keys.front();
    const XAnimKey& kn = curve.keys.back();
    const float fFirst = k0.fTime;
    const float fLast = kn.fTime;
    const float fRange = fLast - fFirst;
    // A single key, or keys all at one time, has no range to fold into and would divide by zero
    // below.
    if (fRange == 0.0f) return k0.fValue;
    const float f = t > fLast ? (t - fLast) / fRange : (t - fFirst) / fRange;
    // Integer part and cycles stay in float: a huge time would overflow any integer.
    const float i = std::trunc(f);
    const float fFraction = f - i;
    float fFactored = fRange * std::fabs(fFraction);
    // Counts the repetition the time falls in, starting at 1. With keys from 0 to 10 and t = 23, f
    // is 1.3, the offset into the cycle is 3 and the cycle is 2. Cycling reads time 3; oscillating
    // also reads 3, since even cycles after the keys run forwards.
    const float fCycles = std::fabs(i) + 1.0f;
    const bool bEven = std::fmod(fCycles, 2.0f) == 0.0f;

    switch (eRule) {
    case kInfinityLinear:
        // Continues along the end key's outer tangent; a tangent without x extent has no usable
        // slope, so the key's value holds.
        if (bPre) return k0.fInTanX == 0.0f ? k0.fValue : k0.fValue - (fFirst - t) * k0.fInTanY / k0.fInTanX;
        return kn.fOutTanX == 0.0f ? kn.fValue : kn.fValue + (t - fLast) * kn.fOutTanY / kn.fOutTanX;
    case kInfinityCycle:
    case kInfinityCycleRelative:
        fFactored = bPre ? fLast - fFactored : fFirst + fFactored;
        break;
    case kInfinityOscillate:
        if (bPre)
            fFactored = bEven ? fLast - fFactored : fFirst + fFactored;
        else
            fFactored = bEven ? fFirst + fFactored : fLast - fFactored;
        break;
    default:
        break;
    }
    // The folded time lies within the keys; should rounding put it a hair outside, the end value
    // holds rather than the rule recursing again.
    const float v = EvaluateKeyed(curve, fFactored, cache, false);
    if (eRule != kInfinityCycleRelative) return v;
    // Each repetition is raised by the curve's whole rise, so it joins the one before without a
    // jump.
    const float fShift = (kn.fValue - k0.fValue) * fCycles;
    return bPre ? v - fShift : v + fShift;
}

float EvaluateKeyed(const XAnimCurve& curve, float t, XAnimSegmentCache& cache, bool bApplyInfinity)
{
    const std::vector<XAnimKey>& keys = curve.keys;
    const int nCount = static_cast<int>(keys.size());
    // A time that is no number sits before the keys, an infinite one at its end.
    if (std::isnan(t)) return keys.front().fValue;
    // Infinite times must leave here, because folding them would produce values that are not
    // numbers.
    if (std::isinf(t)) return t < 0.0f ? keys.front().fValue : keys.back().fValue;

    if (bApplyInfinity) {
        const uint8_t ePre = EffectiveInfinity(curve.ePreInfinity);
        const uint8_t ePost = EffectiveInfinity(curve.ePostInfinity);
        if (ePre != kInfinityConstant && t < keys.front().fTime) return EvaluateInfinity(curve, t, true, ePre, cache);
        if (ePost != kInfinityConstant && t > keys.back().fTime) return EvaluateInfinity(curve, t, false, ePost, cache);
    }
    // Tested after the infinity rules, so a static curve still follows a non-constant rule outside
    // its keys.
    if (curve.uFlags & XAnimCurve::kIsStatic) return keys.front().fValue;

    // The search ends with nLo at the first key later than t: for keys at 0, 1, 2, 3 and t = 1.5
    // it ends at 2. A time exactly on a key returns that key's value, so a step changes at the key
    // itself.
    int nLo = 0;
    int nHi = nCount - 1;
    while (nLo <= nHi) {
        const int nMid = (nLo + nHi) / 2;
        if (t < keys[nMid].fTime)
            nHi = nMid - 1;
        else if (t > keys[nMid].fTime)
            nLo = nMid + 1;
        else
            return keys[nMid].fValue;
    }
    if (nLo == 0) return keys.front().fValue;
    if (nLo == nCount) return keys.back().fValue;

    const XAnimKey& k0 = keys[nLo - 1];
    const XAnimKey& k1 = keys[nLo];
    cache.bIsStep = k0.fOutTanX == 0.0f && k0.fOutTanY == 0.0f;
    if (cache.bIsStep) return k0.fValue;
    // The search ends between two keys it compared, k0.fTime < t < k1.fTime, so even keys out of
    // order (from a file) give a segment of positive length.

    AnimCurveSegment seg;
    seg.x1 = k0.fTime;
    // Inner points lie a third of the tangent away from their key, as a cubic Bezier's do. Scaling
    // x and y alike leaves the slope the Hermite form reads from them unchanged.
    seg.x2 = seg.x1 + k0.fOutTanX * kOneThird;
    seg.x3 = k1.fTime - k1.fInTanX * kOneThird;
    seg.x4 = k1.fTime;
    seg.y1 = k0.fValue;
    seg.y2 = seg.y1 + k0.fOutTanY * kOneThird;
    seg.y3 = k1.fValue - k1.fInTanY * kOneThird;
    seg.y4 = k1.fValue;
    if (curve.uFlags & XAnimCurve::kIsWeighted) {
        SetUpBezier(seg, cache);
        return EvaluateBezier(cache, t);
    }
    cache.bIsLinear = false;
    SetUpHermite(seg, cache);
    return EvaluateHermite(cache, t);
}

}  // namespace

// Solves by recursion on the derivative: its roots split the interval into monotonic brackets, and
// each bracket with a sign change goes to ZeroinAnimCurve. The recursion ends at degree 1, which
// is solved directly. afRoots needs room for nDegree values.
int FindAnimCurveRoots(const float* afCoeffs, int nDegree, float fLo, bool bLoClosed, float fHi, bool bHiClosed,
                       float* afRoots)
{
    QELASSERT(nDegree >= 0 && nDegree <= 3);
    if (nDegree < 0 || nDegree > 3) return 0;
    float c[4] = {};
    float f = 0.0f;
    for (int k = 0; k <= nDegree; ++k) {
        if (!std::isfinite(afCoeffs[k])) return 0;
        c[k] = afCoeffs[k];
        f += std::fabs(c[k]);
    }
    // The tolerance grows with the interval and the degree: on [0, 1] at degree 3 it is four
    // epsilons.
    const float fTol = (std::fabs(fLo) + std::fabs(fHi)) * static_cast<float>(nDegree + 1) * kEpsilon;
    if (!(f > fTol)) return -1;
    // Scaling the absolute sum to 1 makes the fixed tolerance relative to the coefficients;
    // leading terms that are then negligible are dropped.
    for (int k = 0; k <= nDegree; ++k) c[k] /= f;
    while (nDegree > 0 && std::fabs(c[nDegree]) < fTol) --nDegree;
    if (nDegree == 0) return 0;

    if (nDegree == 1) {
        float fRoot = -c[0] / c[1];
        // A closed end also accepts a root a tolerance outside, which is then clamped onto it; an
        // open end rejects roots within a tolerance of it.
        const bool bAboveLo = bLoClosed ? fRoot >= fLo - fTol : fRoot > fLo + fTol;
        const bool bBelowHi = bHiClosed ? fRoot <= fHi + fTol : fRoot < fHi - fTol;
        if (!bAboveLo || !bBelowHi) return 0;
        if (bLoClosed && fRoot < fLo) fRoot = fLo;
        if (bHiClosed && fRoot > fHi) fRoot = fHi;
        afRoots[0] = fRoot;
        return 1;
    }

    // Between the derivative's roots the polynomial is monotonic: at most one root a bracket.
    const float afDerivative[3] = {c[1], 2.0f * c[2], 3.0f * c[3]};
    float afTurns[2];
    // The ends are open because they are added as bracket ends anyway.
    const int nTurns = FindAnimCurveRoots(afDerivative, nDegree - 1, fLo, false, fHi, false, afTurns);
    if (nTurns < 0) return 0;
    float afEnds[4];
    afEnds[0] = fLo;
    for (int k = 0; k < nTurns; ++k) afEnds[k + 1] = afTurns[k];
    afEnds[nTurns + 1] = fHi;

    AnimCurveRootList roots{afRoots, nDegree, fTol};
    // Set when a bracket's end has been recorded as a root, so the next bracket, which starts
    // there, is passed over. For x * x - x on the closed interval [0, 1], 0 is recorded, the
    // bracket to 0.5 is skipped, and 1 is found as the last end.
    bool bSkip = false;
    if (bLoClosed && std::fabs(EvaluatePolynomial(c, nDegree, fLo)) <= fTol) {
        roots.Add(fLo);
        bSkip = true;
    }
    for (int k = 1; k <= nTurns + 1; ++k) {
        if (bSkip) {
            bSkip = false;
            continue;
        }
        const float fStart = afEnds[k - 1];
        const float fEnd = afEnds[k];
        const float fEndValue = EvaluatePolynomial(c, nDegree, fEnd);
        if (std::fabs(fEndValue) < fTol) {
            // A turning point lies inside the interval and counts regardless; the upper end counts
            // only when closed.
            if (k < nTurns + 1 || bHiClosed) roots.Add(fEnd);
            bSkip = true;
            continue;
        }
        const float fStartValue = EvaluatePolynomial(c, nDegree, fStart);
        if (HaveOppositeSigns(fStartValue, fEndValue))
            roots.Add(ZeroinAnimCurve(c, nDegree, fStart, fEnd, fStartValue, fEndValue, fTol));
    }
    return roots.nCount;
}

float EvaluateAnimCurve(const XAnimCurve* pCurve, float fTime, XAnimSegmentCache& cache)
{
    if (!pCurve || pCurve->keys.empty()) return 0.0f;
    // The report does not stop evaluation; the invalid rule then acts as constant.
    if (pCurve->ePreInfinity == kInfinityInvalid)
        QelAssertFailed(__FILE__, __LINE__, "pCurve->ePreInfinity != kInfinityInvalid");
    return EvaluateKeyed(*pCurve, fTime, cache, true);
}
