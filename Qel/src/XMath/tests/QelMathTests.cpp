/*
 * Holds the fast math functions to the C run time or to hand-worked values. Tables of cases stream
 * their input into the message, so a failure names its row. Exact comparison is used where two
 * routes must agree, a tolerance where a function only approximates. The inverse square root needs
 * a table that exists while its module is started: a fixture starts and stops it around each test,
 * and one test leaves it stopped on purpose.
 */
#include "XBase/QelAssertCapture.h"
#include "XMath/QelInvSqrt.h"
#include "XMath/QelMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct SinCos
{
    float s, c;
};

SinCos Evaluate(float angle)
{
    SinCos r;
    QelSinCos(angle, r.s, r.c);
    return r;
}

}  // namespace

TEST(QelSinCos, KnownAngles)
{
    // A tolerance of 0 makes the match exact: at 0 and at the quarter turns the results must be 1,
    // 0 or -1 with no rounding left over.
    const struct
    {
        float angle, sine, cosine, tolerance;
    } cases[] = {
        {0.0f, 0.0f, 1.0f, 0.0f},
        {kQelPi / 2, 1.0f, 0.0f, 0.0f},
        {-kQelPi / 2, -1.0f, 0.0f, 0.0f},
        // Elsewhere the quarter-turn polynomials are good to about 0.0012.
        {kQelPi / 6, 0.5f, 0.8660254f, 1.5e-3f},
        {-kQelPi / 4, -0.70710678f, 0.70710678f, 1.5e-3f},
        {2.5f, std::sin(2.5f), std::cos(2.5f), 1.5e-3f},
        {-3.0f, std::sin(-3.0f), std::cos(-3.0f), 1.5e-3f},
    };
    for (const auto& c : cases) {
        const SinCos r = Evaluate(c.angle);
        EXPECT_NEAR(r.s, c.sine, c.tolerance) << c.angle;
        EXPECT_NEAR(r.c, c.cosine, c.tolerance) << c.angle;
    }
}

TEST(QelSinCos, AnglesOnTheSameIndexAgree)
{
    // The angles of each pair lie one or two whole turns apart, so both must reduce to the same
    // index and give equal results, not merely close ones.
    const float pairs[][2] = {{kQelPi, -kQelPi}, {0.0f, 2 * kQelPi}, {kQelPi / 2, kQelPi / 2 + 2 * kQelPi}, {-kQelPi / 2, -kQelPi / 2 + 4 * kQelPi}};
    for (const auto& pair : pairs) {
        const SinCos a = Evaluate(pair[0]), b = Evaluate(pair[1]);
        EXPECT_EQ(a.s, b.s) << pair[0] << " vs " << pair[1];
        EXPECT_EQ(a.c, b.c) << pair[0] << " vs " << pair[1];
    }
}

TEST(QelSinCos, AnglesBeyondTheIndexRangeLandOnTheHalfTurn)
{
    // The index 0x80000000 is a half turn from angle 0, as x86's conversion gives on every host.
    const SinCos halfTurn = Evaluate(kQelPi);
    for (float angle : {kNaN, kInf, -kInf, 1e30f, -1e30f, 3e5f}) {
        const SinCos r = Evaluate(angle);
        EXPECT_EQ(r.s, halfTurn.s) << angle;
        EXPECT_EQ(r.c, halfTurn.c) << angle;
    }
}

TEST(QelFastFunctions, MatchTheRunTimeWithinTheirAccuracy)
{
    const struct
    {
        const char* name;
        float (*fast)(float);
        // This signature picks the double overloads of the run-time functions, so the reference
        // carries more precision than the float result it judges.
        double (*exact)(double);
        float x, tolerance;
    } cases[] = {
        {"sin", QelFastSin, std::sin, 0.7f, 1e-6f},
        {"cos", QelFastCos, std::cos, 0.7f, 1e-6f},
        {"tan0", QelFastTan0, std::tan, 0.3f, 5e-4f},
        {"tan1", QelFastTan1, std::tan, 0.7f, 1e-6f},
        {"atan0", QelFastAtan0, std::atan, 0.5f, 5e-3f},
        {"atan1", QelFastAtan1, std::atan, 0.7f, 2e-5f},
        {"atan2", QelFastAtan2, std::atan, 0.7f, 1e-6f},
        {"asin", QelFastAsin, std::asin, 0.6f, 1e-4f},
        {"acos", QelFastAcos, std::acos, 0.6f, 1e-4f},
        {"acos", QelFastAcos, std::acos, 0.95f, 1e-4f},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.fast(c.x), c.exact(c.x), c.tolerance) << c.name << "(" << c.x << ")";
}

TEST(QelMathTest, TheArcCosineCoversTheWholeRangeAndHoldsItsEnds)
{
    // At 0 the expected value is the approximation's own 1.5707288 rather than pi/2, 1.5707963,
    // and zero tolerance pins it.
    const struct
    {
        float x;
        float expected;
        float tolerance;
    } cases[] = {
        {1.0f, 0.0f, 0.0f},          {0.0f, 1.5707288f, 0.0f},   {-1.0f, kQelPi, 0.0f},
        {0.5f, std::acos(0.5f), 1e-4f}, {-0.5f, std::acos(-0.5f), 1e-4f}, {-0.95f, std::acos(-0.95f), 1e-4f},
        // Components of unit vectors that rounded past the range.
        {1.0000001f, 0.0f, 0.0f},    {-1.0000001f, kQelPi, 0.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(QelAcos(c.x), c.expected, c.tolerance) << c.x;
    // Negative input follows acos(-x) = pi - acos(x), and the two sides must agree exactly.
    EXPECT_EQ(QelAcos(-0.25f), kQelPi - QelFastAcos(0.25f));
}

class QelInvSqrtTest : public testing::Test
{
protected:
    void SetUp() override { QelInvSqrtStart(); }
    void TearDown() override { QelInvSqrtStop(); }
};

TEST_F(QelInvSqrtTest, TableLivesWhileTheModuleIsStarted)
{
    const uint8_t* table = QelInvSqrtTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[64], 255);
    EXPECT_EQ(table[0], 0x6A);  // 1/sqrt(0.5) = 1.41421 = 1.0110101 0...b
    QelInvSqrtStop();
    EXPECT_EQ(QelInvSqrtTable(), nullptr);
}

TEST_F(QelInvSqrtTest, ConvergesInTwoNewtonSteps)
{
    EXPECT_EQ(QelInvSqrt(4.0f), 0.5f);
    for (float x : {1.0f, 2.0f, 0.25f, 3.0f, 123.456f, 1e-10f, 1e10f, 0.7f}) {
        const double exact = 1.0 / std::sqrt(static_cast<double>(x));
        // The allowance is relative, since results run from 1e5 at x = 1e-10 down to 1e-5 at x =
        // 1e10.
        EXPECT_NEAR(QelInvSqrt(x), exact, exact * 1e-6) << x;
    }
}

// The single-step form is the estimate the full form refines once more.
TEST_F(QelInvSqrtTest, OneStepFormStopsOneNewtonStepEarlier)
{
    for (float x : {1.0f, 1.5f, 2.0f, 4.0f, 7.3f, 123.456f, 1e6f}) {
        const float a = QelInvSqrtOneStep(x);
        // One Newton step in the same float arithmetic. For x = 4 and a = 0.4999, a * a * x is
        // about 0.9996 and the step gives about 0.49999997.
        EXPECT_EQ(QelInvSqrt(x), a * (3.0f - a * a * x) * 0.5f) << x;
        const double exact = 1.0 / std::sqrt(static_cast<double>(x));
        EXPECT_NEAR(a, exact, exact * 2e-4) << x;
    }
}

TEST(QelInvSqrt, WithoutTheModuleReportsAndStillAnswers)
{
    // Must exist before the call so that it can catch the report. The test uses no fixture: with
    // the module started there would be a table and nothing to report.
    QelAssertCapture capture;
    EXPECT_FLOAT_EQ(QelInvSqrt(16.0f), 0.25f);
    EXPECT_TRUE(capture.Saw("table && \"QelInvSqrt needs the InvSqrt module started\""));
    EXPECT_EQ(capture.Entries().at(0).file, "QelInvSqrt");
}

TEST(QelTolerance, ComparesAbsoluteBitPatterns)
{
    // Infinity minus infinity is NaN, which is why two equal infinities do not count as near.
    const struct
    {
        float a, b;
        bool near;
    } cases[] = {
        {1.0f, 1.000001f, true},
        {1.0f, 1.0001f, false},
        {-1.0f, -1.000001f, true},
        {1.000001f, 1.0f, true},
        {0.0f, -0.0f, true},
        {0.0f, kQelMathTolerance, false},  // equal to the tolerance is not near
        {0.0f, 0.99999f * kQelMathTolerance, true},
        {kNaN, 1.0f, false},
        {kNaN, kNaN, false},
        {kInf, kInf, false},
    };
    for (const auto& c : cases) EXPECT_EQ(QelIsNearlyEqual(c.a, c.b), c.near) << c.a << " vs " << c.b;

    EXPECT_TRUE(QelIsNearlyEqual(1.0f, 1.05f, 0.1f));
    EXPECT_FALSE(QelIsNearlyEqual(1.0f, 1.2f, 0.1f));
    // Even an infinite tolerance does not admit a NaN, whose bit pattern without the sign lies
    // above that of infinity.
    EXPECT_FALSE(QelIsNearlyEqual(kNaN, 0.0f, kInf));
    EXPECT_TRUE(QelIsNearlyZero(-0.000001f));
    EXPECT_FALSE(QelIsNearlyZero(-0.0001f));
    EXPECT_FALSE(QelIsNearlyZero(kNaN));
}

TEST(QelApproachValue, EasesTowardsTheTargetByAtMostTheStep)
{
    // The eased value is (value x weight + target) / (weight + 1): a weight of 1 goes half way, a
    // weight of 2 one third.
    const struct
    {
        float value, target, weight, maxStep, result;
    } cases[] = {
        {0.4f, 0.0f, 1.0f, 0.1f, 0.3f},    // half way would be 0.2: held to one step
        {-0.1f, 0.0f, 1.0f, 0.1f, -0.05f}, // within a step: half way
        {1.0f, 4.0f, 2.0f, 10.0f, 2.0f},   // (1 x 2 + 4) / 3
        {3.0f, 3.0f, 1.0f, 0.1f, 3.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ApproachValue(c.value, c.target, c.weight, c.maxStep), c.result) << c.value << " to " << c.target;
}

TEST(QelDeterminants, SmallMatrices)
{
    EXPECT_EQ(QelDet2(1, 2, 3, 4), -2.0f);
    // Columns (2, 0, 1), (1, 3, 2), (1, 1, 1).
    EXPECT_EQ(QelDet3(2, 0, 1, 1, 3, 2, 1, 1, 1), 0.0f);
    // Raising the last entry from 1 to 4 adds 3 times its cofactor, 2 x 3 - 1 x 0 = 6, to the zero
    // above.
    EXPECT_EQ(QelDet3(2, 0, 1, 1, 3, 2, 1, 1, 4), 18.0f);
}
