#include "media/XAnimCurve.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace {

using namespace XAnimCurveConstants;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A key whose in- and out-tangents are both (dx, dy).
XAnimKey CurveKey(float fTime, float fValue, float dx = 1.0f, float dy = 1.0f)
{
    return {fTime, fValue, dx, dy, dx, dy};
}

XAnimCurve MakeCurve(std::vector<XAnimKey> keys, uint8_t ePre = kInfinityConstant, uint8_t ePost = kInfinityConstant,
                     uint8_t uFlags = 0)
{
    XAnimCurve curve;
    curve.uFlags = uFlags;
    curve.ePreInfinity = ePre;
    curve.ePostInfinity = ePost;
    curve.keys = std::move(keys);
    return curve;
}

float Evaluate(const XAnimCurve& curve, float t)
{
    XAnimSegmentCache cache;
    return EvaluateAnimCurve(&curve, t, cache);
}

// The cubic Bezier over (p0, p1, p2, p3) at parameter u.
double Bezier(double p0, double p1, double p2, double p3, double u)
{
    const double v = 1.0 - u;
    return v * v * v * p0 + 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u * p3;
}

TEST(AnimCurve, EmptyAndNullCurvesAreZero)
{
    XAnimSegmentCache cache;
    EXPECT_EQ(EvaluateAnimCurve(nullptr, 1.0f, cache), 0.0f);
    const XAnimCurve empty;
    EXPECT_EQ(EvaluateAnimCurve(&empty, 1.0f, cache), 0.0f);
}

TEST(AnimCurve, KeysStepsAndVerticalTangents)
{
    // A curve bending through (1, 0), (3, 2), (4, 7).
    const XAnimCurve curve = MakeCurve({CurveKey(1, 0, 1, 3), CurveKey(3, 2, 1, -1), CurveKey(4, 7)});
    for (const XAnimKey& key : curve.keys) EXPECT_EQ(Evaluate(curve, key.fTime), key.fValue) << key.fTime;
    // Constant infinity holds the end values.
    EXPECT_EQ(Evaluate(curve, -5.0f), 0.0f);
    EXPECT_EQ(Evaluate(curve, 50.0f), 7.0f);

    // Out-tangent (0, 0): the value holds until the next key.
    XAnimCurve step = MakeCurve({{1, 5, 1, 1, 0, 0}, CurveKey(2, 9)});
    XAnimSegmentCache cache;
    EXPECT_EQ(EvaluateAnimCurve(&step, 1.99f, cache), 5.0f);
    EXPECT_TRUE(cache.bIsStep);

    // A vertical out-tangent takes the steepest slope.
    const XAnimCurve steep = MakeCurve({{0, 0, 1, 1, 0, 1}, CurveKey(1, 1)});
    EvaluateAnimCurve(&steep, 0.5f, cache);
    EXPECT_FALSE(cache.bIsStep);
    EXPECT_EQ(cache.afValue[1], kMaxSlope);

    // Static curves give the first value everywhere.
    const XAnimCurve fixed = MakeCurve({CurveKey(0, 3), CurveKey(1, 8)}, 0, 0, XAnimCurve::kIsStatic);
    EXPECT_EQ(Evaluate(fixed, 0.5f), 3.0f);
}

TEST(AnimCurve, HermiteSegmentFollowsItsTangents)
{
    // Tangents of slope 1 on a unit rise: the segment is the straight line.
    const XAnimCurve line = MakeCurve({CurveKey(0, 0), CurveKey(1, 1)});
    for (float t : {0.125f, 0.5f, 0.75f}) EXPECT_FLOAT_EQ(Evaluate(line, t), t);
    // Flat tangents: the smooth step 3u^2 - 2u^3.
    const XAnimCurve ease = MakeCurve({CurveKey(0, 0, 1, 0), CurveKey(2, 4, 1, 0)});
    EXPECT_NEAR(Evaluate(ease, 0.5f), 4.0 * (3 * 0.0625 - 2 * 0.015625), 1e-5);
}

TEST(AnimCurve, OneKeyOrOneTimeGivesThatValueEverywhere)
{
    for (uint8_t eRule = kInfinityConstant; eRule <= kInfinityOscillate; ++eRule) {
        const XAnimCurve one = MakeCurve({CurveKey(2, 6)}, eRule, eRule);
        const XAnimCurve same = MakeCurve({CurveKey(2, 6), CurveKey(2, 6)}, eRule, eRule);
        for (float t : {-100.0f, 0.0f, 2.0f, 3.0f, 1e9f}) {
            EXPECT_EQ(Evaluate(one, t), 6.0f) << int(eRule) << " " << t;
            EXPECT_EQ(Evaluate(same, t), 6.0f) << int(eRule) << " " << t;
        }
    }
}

TEST(AnimCurve, CycleRulesFoldTheTime)
{
    const XAnimCurve curve = MakeCurve({CurveKey(1, 0, 1, 3), CurveKey(3, 2, 1, -1)});
    const float fAt25 = Evaluate(curve, 2.5f);
    const float fAt15 = Evaluate(curve, 1.5f);
    struct Case
    {
        uint8_t ePre, ePost;
        float t, expected;
    } const cases[] = {
        {kInfinityCycle, 0, 0.5f, fAt25},
        {kInfinityCycleRelative, 0, 0.5f, fAt25 - 2.0f},
        {kInfinityCycleRelative, 0, -1.5f, fAt25 - 4.0f},
        {0, kInfinityCycle, 3.5f, fAt15},
        {0, kInfinityCycleRelative, 3.5f, fAt15 + 2.0f},
        {0, kInfinityCycleRelative, 5.5f, fAt15 + 4.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Evaluate(MakeCurve(curve.keys, c.ePre, c.ePost), c.t), c.expected)
            << int(c.ePre) << "/" << int(c.ePost) << " at " << c.t;
}

TEST(AnimCurve, OscillateMirrorsOnOddCyclesOnBothSides)
{
    // The straight line from (0, 0) to (1, 1): the value is the folded time.
    const XAnimCurve line = MakeCurve({CurveKey(0, 0), CurveKey(1, 1)}, kInfinityOscillate, kInfinityOscillate);
    struct Case
    {
        float t, expected;
    } const cases[] = {
        {1.25f, 0.75f},   // first cycle after: mirrored
        {2.25f, 0.25f},   // second: straight
        {3.25f, 0.75f},   // third: mirrored
        {-0.25f, 0.25f},  // first cycle before: mirrored
        {-1.25f, 0.75f},  // second: straight
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Evaluate(line, c.t), c.expected) << c.t;
}

TEST(AnimCurve, LinearInfinityFollowsTheEndTangents)
{
    const XAnimCurve curve =
        MakeCurve({{0, 1, 1, 3, 1, 1}, {2, 5, 1, 1, 1, 2}}, kInfinityLinear, kInfinityLinear);
    EXPECT_EQ(Evaluate(curve, 3.0f), 7.0f);
    EXPECT_EQ(Evaluate(curve, 4.5f), 10.0f);
    EXPECT_EQ(Evaluate(curve, -1.0f), -2.0f);
    // A tangent without a time part holds the end value.
    const XAnimCurve flat = MakeCurve({{0, 1, 0, 3, 0, 3}, {2, 5, 0, 1, 0, 2}}, kInfinityLinear, kInfinityLinear);
    EXPECT_EQ(Evaluate(flat, 9.0f), 5.0f);
    EXPECT_EQ(Evaluate(flat, -9.0f), 1.0f);
}

TEST(AnimCurve, WeightedHandlesAtThirdsAreLinearInTime)
{
    // Segment 0..3 with handles 1 and 2 along time: u = s, and the curve itself is not written.
    const XAnimCurve curve = MakeCurve({{0, 0, 3, 0, 3, 6}, {3, 1, 3, -3, 3, 0}}, 0, 0, XAnimCurve::kIsWeighted);
    const XAnimCurve before = curve;
    XAnimSegmentCache cache;
    for (float t : {0.3f, 1.5f, 2.9f}) {
        const float v = EvaluateAnimCurve(&curve, t, cache);
        EXPECT_TRUE(cache.bIsLinear);
        EXPECT_NEAR(v, Bezier(0, 2, 2, 1, t / 3.0), 1e-5) << t;
    }
    EXPECT_EQ(curve, before);
}

TEST(AnimCurve, LongWeightedHandleIsPulledIntoTheMonotonicRegion)
{
    // The out-handle reaches a = 1.5 of the segment; the value handle rises by 2.
    const XAnimCurve curve = MakeCurve({{0, 0, 1, 0, 4.5f, 6}, {1, 1, 1, 0, 1, 0}}, 0, 0, XAnimCurve::kIsWeighted);
    XAnimSegmentCache cache;
    EvaluateAnimCurve(&curve, 0.5f, cache);
    EXPECT_FALSE(cache.bIsLinear);
    const float a0 = 4.5f * kOneThird;
    const float a = kFourThirds - kEpsilon;
    const float b = 1.0f - (kOneThird - kEpsilon);
    EXPECT_EQ(cache.afTime[1], 3.0f * a);
    EXPECT_EQ(cache.afTime[2], 3.0f * ((b - a) - a));
    // The value handle is scaled by the same factor.
    EXPECT_EQ(cache.afValue[1], 3.0f * ((6.0f * kOneThird) * a / a0));
    // Monotonic: every s in [0, 1] has exactly one parameter.
    for (float s : {0.0f, 0.01f, 0.3f, 0.5f, 0.77f, 0.999f, 1.0f}) {
        const float afShifted[4] = {cache.afTime[0] - s, cache.afTime[1], cache.afTime[2], cache.afTime[3]};
        float afRoots[3];
        EXPECT_EQ(FindAnimCurveRoots(afShifted, 3, 0.0f, true, 1.0f, true, afRoots), 1) << s;
    }
}

TEST(AnimCurve, RootFinderTable)
{
    struct Case
    {
        float c[4];
        int nDegree;
        bool bLoClosed, bHiClosed;
        int nExpected;
        float afExpected[3];
    } const cases[] = {
        {{-0.5f, 1, 0, 0}, 1, true, true, 1, {0.5f}},
        {{0, 1, 0, 0}, 1, true, true, 1, {0.0f}},
        {{0, 1, 0, 0}, 1, false, true, 0, {}},              // an open end keeps its root out
        {{0.02f, -1.5f, 1, 0}, 2, true, true, 2, {0.0134545f, 1.4865455f}},  // second beyond 1
        {{0.125f, -0.75f, 1, 0}, 2, true, true, 2, {0.25f, 0.5f}},
        {{-0.006f, 0.11f, -0.6f, 1}, 3, true, true, 3, {0.1f, 0.2f, 0.3f}},
        {{0, 0, 0, 0}, 3, true, true, -1, {}},
        {{1, 0, 0, 0}, 3, true, true, 0, {}},
        {{kNaN, 1, 0, 0}, 1, true, true, 0, {}},
        {{-0.5f, kInf, 0, 0}, 3, true, true, 0, {}},
    };
    for (const Case& c : cases) {
        float afRoots[3] = {};
        const int n = FindAnimCurveRoots(c.c, c.nDegree, 0.0f, c.bLoClosed, 1.0f, c.bHiClosed, afRoots);
        const int nInside = c.nExpected == 2 && c.afExpected[1] > 1.0f ? 1 : c.nExpected;
        ASSERT_EQ(n, nInside) << c.c[0] << " " << c.c[1];
        for (int k = 0; k < n; ++k) EXPECT_NEAR(afRoots[k], c.afExpected[k], 1e-5) << k;
    }
}

TEST(AnimCurve, InvalidInfinitiesActAsConstant)
{
    // Every new channel has infinity 5; 6 and 7 fit the three bits too. A first key later than the
    // range once sent the rule round for ever.
    for (uint8_t eRule : {5, 6, 7}) {
        QelAssertCapture capture;
        const XAnimCurve curve = MakeCurve({CurveKey(10, 1), CurveKey(11, 2)}, eRule, eRule);
        EXPECT_EQ(Evaluate(curve, 0.0f), 1.0f);
        EXPECT_EQ(Evaluate(curve, 20.0f), 2.0f);
        EXPECT_EQ(capture.Saw("pCurve->ePreInfinity != kInfinityInvalid"), eRule == kInfinityInvalid);
    }
}

TEST(AnimCurve, NonFiniteAndHugeTimesStayBounded)
{
    const XAnimCurve keys = MakeCurve({CurveKey(1, 4, 1, 3), CurveKey(3, 6, 1, -1)});
    for (uint8_t eRule = kInfinityConstant; eRule <= kInfinityOscillate; ++eRule) {
        for (uint8_t uFlags : {0, int(XAnimCurve::kIsWeighted)}) {
            const XAnimCurve curve = MakeCurve(keys.keys, eRule, eRule, uFlags);
            EXPECT_EQ(Evaluate(curve, kNaN), 4.0f);
            EXPECT_EQ(Evaluate(curve, -kInf), 4.0f);
            EXPECT_EQ(Evaluate(curve, kInf), 6.0f);
            // The cycle count of a huge time overflows every integer; it stays a float.
            for (float t : {1e30f, -1e30f, 3.4e38f}) EXPECT_FALSE(std::isnan(Evaluate(curve, t))) << int(eRule) << t;
        }
    }
    // Keys that are no numbers give a value without reading astray.
    const XAnimCurve broken = MakeCurve({CurveKey(kNaN, 1), CurveKey(2, kInf), CurveKey(kInf, 3)},
                                        kInfinityCycle, kInfinityOscillate, XAnimCurve::kIsWeighted);
    for (float t : {-1.0f, 0.5f, 2.5f, 1e20f}) Evaluate(broken, t);
}

TEST(AnimCurve, KeysOutOfOrderEvaluateToFiniteValues)
{
    for (uint8_t uFlags : {0, int(XAnimCurve::kIsWeighted)}) {
        const XAnimCurve curve =
            MakeCurve({CurveKey(0, 1), CurveKey(5, 2), CurveKey(3, 9), CurveKey(6, 4)}, 0, 0, uFlags);
        for (float t : {-1.0f, 1.0f, 4.0f, 5.5f, 7.0f}) EXPECT_TRUE(std::isfinite(Evaluate(curve, t))) << t;
    }
}

}  // namespace
