/*
 * Checks quaternion conversions, products, interpolation and the exponential and logarithm, mostly
 * by reaching the same rotation along a second path such as a matrix product or a known angle.
 * AxisAngle supplies unit inputs and ExpectQuat compares component by component. Since q and -q
 * are one rotation but differ in that comparison, the round-trip test aligns signs first.
 * Multiply(out, a, b) turns by a and then by b, the same left-to-right order as the matrices.
 */
#include "XMath/QelMath.h"
#include "XMath/XMatrix3.h"
#include "XMath/XMatrix4.h"
#include "XMath/XQuat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kTolerance = 1e-5f;

void ExpectQuat(const XQuat& q, float x, float y, float z, float w, const char* what)
{
    EXPECT_NEAR(q.x, x, kTolerance) << what;
    EXPECT_NEAR(q.y, y, kTolerance) << what;
    EXPECT_NEAR(q.z, z, kTolerance) << what;
    EXPECT_NEAR(q.w, w, kTolerance) << what;
}

XMatrix4f Diagonal(float a, float b, float c)
{
    XMatrix4f m;
    m.Set(a, 0, 0, 0, 0, b, 0, 0, 0, 0, c, 0, 0, 0, 0, 1);
    return m;
}

// The axis need not have unit length, as calls with (1, 2, 3) and (0, 3, 4) show. A failed
// conversion is reported here, and the test carries on with whatever q holds.
XQuat AxisAngle(float ax, float ay, float az, float angle)
{
    XQuat q;
    EXPECT_EQ(XQuat::FromAxisAngle(q, ax, ay, az, angle), S_OK);
    return q;
}

TEST(XQuat, FromMatrixPicksItsBranchAndLeadingComponent)
{
    // The x component for the tie case: sqrt(1 + 0 - 0 + 1) / 2. Choosing index 1 instead would
    // put this value in y. The input is no rotation, so the result is not a unit quaternion.
    const float half = std::sqrt(2.0f) / 2.0f;
    const struct
    {
        const char* what;
        XMatrix4f m;
        XQuat expected;
    } cases[] = {
        {"identity: positive trace", Diagonal(1, 1, 1), {0, 0, 0, 1}},
        {"half turn about y: i = 1", Diagonal(-1, 1, -1), {0, 1, 0, 0}},
        {"half turn about z: i = 2", Diagonal(-1, -1, 1), {0, 0, 1, 0}},
        {"tie between 0 and 1 keeps i = 0", Diagonal(0, 0, -1), {half, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        XQuat q;
        XQuat::FromMatrix4f(q, c.m);
        ExpectQuat(q, c.expected.x, c.expected.y, c.expected.z, c.expected.w, c.what);
        // The returning form must agree with the one that writes to an output.
        const XQuat second = XQuat::FromMatrix(c.m);
        ExpectQuat(second, q.x, q.y, q.z, q.w, c.what);
    }
}

TEST(XQuat, MatrixRoundTripsThroughBothBranches)
{
    // The trace of the 3x3 part is 1 + 2 * cos(angle): about 2.53 for 0.7, but -0.94 for 2.9 and
    // -0.98 for -3.0, so both the positive and the negative side are visited.
    for (const XQuat& q : {AxisAngle(1, 2, 3, 0.7f), AxisAngle(0.2f, -1, 0.1f, 2.9f), AxisAngle(0, 0, 1, -3.0f)}) {
        XMatrix4f m;
        XQuat::ToMatrix4f(m, q);
        XQuat back;
        XQuat::FromMatrix4f(back, m);
        // q and -q are the same rotation.
        const float sign = XQuat::Dot(q, back) < 0 ? -1.0f : 1.0f;
        ExpectQuat(back, sign * q.x, sign * q.y, sign * q.z, sign * q.w, "round trip");
    }
}

TEST(XQuat, ZeroAndNonUnitQuaternionsGiveTheIdentityBlock)
{
    for (const XQuat& q : {XQuat{0, 0, 0, 0}, XQuat{0, 0, 0, 2}}) {
        XMatrix4f m;
        // The 9s show that ToRotationRows writes the whole of rows 0 to 2, column 3 included,
        // while 5 to 8 must survive in row 3.
        m.Set(9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 5, 6, 7, 8);
        XQuat::ToRotationRows(m, q);
        XMatrix4f expected;
        expected.Set(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 8);
        EXPECT_TRUE(m.IsEqual(expected, 0.0f)) << "the fourth row is left alone";

        // m still holds 5 to 8 in its last row, so this also shows that ToMatrix4f writes all four
        // rows.
        XQuat::ToMatrix4f(m, q);
        expected.Set(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
        EXPECT_TRUE(m.IsEqual(expected, 0.0f));
    }
}

TEST(XQuat, ProductRotatesByTheFirstThenTheSecond)
{
    const XQuat a = AxisAngle(1, 0, 0, 0.5f);
    const XQuat b = AxisAngle(0, 1, 1, 1.2f);
    XQuat ab;
    XQuat::Multiply(ab, a, b);
    XMatrix4f ma, mb, mab, product;
    XQuat::ToMatrix4f(ma, a);
    XQuat::ToMatrix4f(mb, b);
    XQuat::ToMatrix4f(mab, ab);
    XMatrix4f::Multiply(ma, mb, product);
    EXPECT_TRUE(mab.IsEqual(product, kTolerance));

    // The 3x3 form holds the same block.
    XMatrix3f m3;
    XQuat::ToMatrix3f(m3, ab);
    // Compared exactly, so both conversions have to arrive at identical values.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(m3.m[r][c], mab.m[r][c]);

    // A rotation about the y axis: the point (1, 0, 0) as a row vector goes to (cos, 0, -sin).
    XMatrix4f turn;
    XQuat::ToMatrix4f(turn, AxisAngle(0, 1, 0, kQelPi / 2));
    XVector3f p;
    turn.TransformPoint({1, 0, 0}, p);
    EXPECT_NEAR(p.x, 0, kTolerance);
    EXPECT_NEAR(p.z, -1, kTolerance);
}

TEST(XQuat, EulerAnglesComposeXThenYThenZ)
{
    XQuat q;
    XQuat::FromEuler(q, kQelPi / 2, 0, 0);
    ExpectQuat(q, 0, 0, std::sin(kQelPi / 4), std::cos(kQelPi / 4), "a alone turns about z");

    const float a = 0.3f, b = -1.1f, c = 2.0f;
    XQuat::FromEuler(q, a, b, c);
    XQuat xy, xyz;
    // The parameters run opposite to the order of the turns: c turns about x first, then b about
    // y, and a about z last.
    XQuat::Multiply(xy, AxisAngle(1, 0, 0, c), AxisAngle(0, 1, 0, b));
    XQuat::Multiply(xyz, xy, AxisAngle(0, 0, 1, a));
    ExpectQuat(q, xyz.x, xyz.y, xyz.z, xyz.w, "x, then y, then z");
}

TEST(XQuat, SlerpEndsAndDegenerateCases)
{
    const XQuat from = AxisAngle(0, 0, 1, 0.4f);
    const XQuat to = AxisAngle(0, 0, 1, 1.6f);
    XQuat out;
    XQuat::Slerp(out, from, to, 0);
    ExpectQuat(out, from.x, from.y, from.z, from.w, "t = 0");
    XQuat::Slerp(out, from, to, 1);
    ExpectQuat(out, to.x, to.y, to.z, to.w, "t = 1");
    XQuat::Slerp(out, from, to, 0.5f);
    // Both keys turn about z, so halfway is the mean angle: (0.4 + 1.6) / 2 = 1.0.
    const XQuat middle = AxisAngle(0, 0, 1, 1.0f);
    ExpectQuat(out, middle.x, middle.y, middle.z, middle.w, "halfway");

    XQuat negated;
    XQuat::Negate(negated, to);
    // The half angles differ by 0.6, so the dot product with the negated key is -cos(0.6). Slerp
    // flips that key's sign, and t = 1 returns to, not the -to that was passed in.
    XQuat::Slerp(out, from, negated, 1);
    ExpectQuat(out, to.x, to.y, to.z, to.w, "a negative dot product takes the shorter arc, to -(-to)");

    // For equal or opposite inputs the sine that slerp divides by is zero, so the first input has
    // to come back as it is, without NaN.
    XQuat::Slerp(out, from, from, 0.7f);
    EXPECT_EQ(out.z, from.z) << "equal";
    XQuat::Negate(negated, from);
    XQuat::Slerp(out, from, negated, 0.7f);
    EXPECT_EQ(out.w, from.w) << "opposite";
}

TEST(XQuat, ExpLogAndAxisAngleEdges)
{
    XQuat out;
    XQuat::Exp(out, {0, 0, 0, 5});
    ExpectQuat(out, 0, 0, 0, 1, "Exp of no vector part");
    XQuat::Log(out, {0, 0, 0, 1});
    ExpectQuat(out, 0, 0, 0, 0, "Log of the identity");

    const XQuat q = AxisAngle(0, 3, 4, 1.0f);
    XQuat::Log(out, q);
    // The output is also the input, so Exp must read its argument before writing.
    XQuat::Exp(out, out);
    ExpectQuat(out, q.x, q.y, q.z, q.w, "Exp undoes Log");

    float ax, ay, az, angle;
    // The identity has no axis of its own; the x axis with angle 0 stands for it.
    XQuat::ToAxisAngle({0, 0, 0, 1}, ax, ay, az, angle);
    EXPECT_EQ(ax, 1);
    EXPECT_EQ(angle, 0);
    XQuat::ToAxisAngle(q, ax, ay, az, angle);
    EXPECT_NEAR(ay, 0.6f, kTolerance);
    EXPECT_NEAR(az, 0.8f, kTolerance);
    EXPECT_NEAR(angle, 1.0f, kTolerance);
}

TEST(XQuat, ZeroAxisAndOversizedWGiveDefinedResults)
{
    XQuat q = {9, 9, 9, 9};
    // The call reports an error and still writes the identity, so a caller that ignores the result
    // gets no turn instead of old values.
    EXPECT_EQ(XQuat::FromAxisAngle(q, 0, 0, 0, 1.0f), E_INVALIDARG);
    ExpectQuat(q, 0, 0, 0, 1, "a zero axis is no rotation");

    float ax, ay, az, angle;
    // The arc cosine is NaN beyond 1, so w has to be limited first: 1.5 counts as 1 and gives
    // angle 0, -1.5 counts as -1 and gives 2 * pi.
    XQuat::ToAxisAngle({0.5f, 0, 0, 1.5f}, ax, ay, az, angle);
    EXPECT_EQ(angle, 0.0f);
    XQuat::ToAxisAngle({0.5f, 0, 0, -1.5f}, ax, ay, az, angle);
    EXPECT_NEAR(angle, 2 * kQelPi, kTolerance);
    EXPECT_EQ(ax, 1.0f);
}

TEST(XQuat, SquadPassesThroughItsKeys)
{
    const XQuat p = AxisAngle(0, 1, 0, 0.2f), k = AxisAngle(0, 1, 0, 0.9f), n = AxisAngle(0, 1, 0, 1.5f);
    XQuat c1, c2;
    XQuat::SquadControls(p, k, n, c1, c2);
    XQuat out;
    // Squad weights the control points by 2t(1 - t), which is zero at both ends, so they do not
    // influence either key.
    XQuat::Squad(out, k, n, c1, c2, 0);
    ExpectQuat(out, k.x, k.y, k.z, k.w, "t = 0 gives the first key");
    XQuat::Squad(out, k, n, c1, c2, 1);
    ExpectQuat(out, n.x, n.y, n.z, n.w, "t = 1 gives the second key");
}

}  // namespace
