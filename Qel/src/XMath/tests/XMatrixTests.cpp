/*
 * Checks the 3x3, 4x3 and 4x4 matrix classes against results reached another way: hand-written
 * elements, plain 4x4 products, or the identity that a matrix times its inverse must give. Matrix3
 * and Matrix4 build inputs, Widen lifts the smaller types to 4x4, and the Near overloads end in
 * one element-by-element 4x4 comparison. Vectors are rows here, so Multiply(a, b, out) applies a
 * before b and the translation sits in row 3. A tolerance of 0 asks for equal values, and is used
 * where the arithmetic is exact or where an output must be left untouched.
 */
#include "XMath/QelMath.h"
#include "XMath/XMatrix3.h"
#include "XMath/XMatrix4.h"
#include "XMath/XMatrix43.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Fills the matrix row by row, so the list reads like the matrix on paper. The iterator moves once
// per element without a look at the end of the list, so callers must pass nine values.
XMatrix3f Matrix3(std::initializer_list<float> e)
{
    XMatrix3f a;
    auto it = e.begin();
    for (auto& row : a.m)
        for (float& element : row) element = *it++;
    return a;
}

// The same row-by-row fill for sixteen values; elements 12 to 14 of the list become the
// translation row.
XMatrix4f Matrix4(std::initializer_list<float> e)
{
    XMatrix4f a;
    auto it = e.begin();
    for (auto& row : a.m)
        for (float& element : row) element = *it++;
    return a;
}

// Widens an affine transform to 4x4, to check its operations against plain matrix products.
XMatrix4f Widen(const XMatrix43f& a)
{
    XMatrix4f w;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) w.m[r][c] = a.m[r][c];
        // The implied last column is (0, 0, 0, 1). With it, a full 4x4 product treats rows 0 to 2
        // as directions and row 3 as a point, which is what the 4x3 operations have to reproduce.
        w.m[r][3] = r == 3 ? 1.0f : 0.0f;
    }
    return w;
}

// A zero translation lets 3x3 matrices share the 4x4 comparison; the added row and column are
// equal on both sides and cannot cause a mismatch.
XMatrix4f Widen(const XMatrix3f& a) { return Widen(XMatrix43f(a, {0.0f, 0.0f, 0.0f})); }

::testing::AssertionResult Near(const XMatrix4f& actual, const XMatrix4f& expected, float tolerance = 1e-5f)
{
    // The test is a negated <= rather than a >, because a NaN difference compares false either way
    // and must count as a mismatch. With tolerance 0, values must be equal, but 0 and -0 still
    // pass as the same. The first differing element ends the search and is named in the message.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!(std::fabs(actual.m[r][c] - expected.m[r][c]) <= tolerance))
                return ::testing::AssertionFailure() << "element [" << r << "][" << c << "] is " << actual.m[r][c]
                                                     << ", expected " << expected.m[r][c];
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Near(const XMatrix3f& actual, const XMatrix3f& expected, float tolerance = 1e-5f)
{
    return Near(Widen(actual), Widen(expected), tolerance);
}

::testing::AssertionResult Near(const XMatrix43f& actual, const XMatrix43f& expected, float tolerance = 1e-5f)
{
    return Near(Widen(actual), Widen(expected), tolerance);
}

// Neither symmetric nor singular (its determinant is 37.125), so a transposed result or swapped
// operands shows up and an inverse exists.
const XMatrix3f kGeneral3 = Matrix3({2, 1, 0.5f, -1, 3, 2, 0.25f, -2, 4});
// Its 3x3 part is kGeneral3, but column 3 is (3, 0, 1, 2) instead of (0, 0, 0, 1). Code that
// assumes an affine matrix gives a different result here.
const XMatrix4f kGeneral4 = Matrix4({2, 1, 0.5f, 3, -1, 3, 2, 0, 0.25f, -2, 4, 1, 5, -3, 1, 2});

}  // namespace

TEST(XMatrix3f, ProductsScaleRowsAndColumns)
{
    XMatrix3f diag, out;
    diag.SetScale(1, 2, 3);
    // A diagonal matrix on the left scales rows: row 1, (-1, 3, 2), times 2 becomes (-2, 6, 4).
    XMatrix3f::Multiply(diag, kGeneral3, out);
    EXPECT_TRUE(Near(out, Matrix3({2, 1, 0.5f, -2, 6, 4, 0.75f, -6, 12}), 0));

    XMatrix4f diag4, out4;
    diag4.SetScale(1, 2, 3);
    diag4.m[3][3] = 4;
    // On the right it scales columns: column 3, (3, 0, 1, 2), times 4 becomes (12, 0, 4, 8). Each
    // value is a short binary fraction, so no rounding occurs and tolerance 0 holds.
    XMatrix4f::Multiply(kGeneral4, diag4, out4);
    EXPECT_TRUE(Near(out4, Matrix4({2, 2, 1.5f, 12, -1, 6, 6, 0, 0.25f, -4, 12, 4, 5, -6, 3, 8}), 0));

    // The output may be an input.
    XMatrix3f inPlace = diag;
    // If Multiply stored elements into the output while still reading its left operand, later
    // elements would be computed from already replaced values.
    XMatrix3f::Multiply(inPlace, kGeneral3, inPlace);
    EXPECT_TRUE(Near(inPlace, out, 0));
}

TEST(XMatrix3f, RotateXQuarterTurnOnIdentity)
{
    XMatrix3f a;
    a.SetIdentity();
    a.RotateX(kQelPi / 2);
    // The ordinary cosine of the float nearest a quarter turn is about -4.4e-8, so tolerance 0
    // holds only if RotateX works with an exact zero. Near cannot tell 0 from -0, hence the
    // separate sign check.
    EXPECT_TRUE(Near(a, Matrix3({1, 0, 0, 0, 0, 1, 0, -1, 0}), 0));
    EXPECT_TRUE(std::signbit(a.m[1][1]));  // the quarter turn's cosine is -0
}

// Each in-place operation against the product with the matrix that performs it.
TEST(XMatrix, InPlaceOperationsAreProducts)
{
    constexpr float kAngle = 0.6f;
    const XVector3f axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    for (int axis = 0; axis < 3; ++axis) {
        XMatrix3f r3;
        r3.SetAxisAngle(axes[axis], kAngle);
        XMatrix3f post3 = kGeneral3, pre3 = kGeneral3, expectedPost3, expectedPre3;
        // The plain operation puts its matrix on the right, so it acts after what the matrix
        // already does; the Pre form puts it on the left and acts first.
        XMatrix3f::Multiply(kGeneral3, r3, expectedPost3);
        XMatrix3f::Multiply(r3, kGeneral3, expectedPre3);

        XMatrix4f r4;
        r4.SetAxisAngle(axes[axis], kAngle);
        XMatrix4f post4 = kGeneral4, pre4 = kGeneral4, expectedPost4, expectedPre4;
        XMatrix4f::Multiply(kGeneral4, r4, expectedPost4);
        // Row mixing has to cover column 3 too. For the turn about x, rows 1 and 2 of kGeneral4
        // hold 0 and 1 there, and the full product blends them.
        XMatrix4f::Multiply(r4, kGeneral4, expectedPre4);

        switch (axis) {
        case 0: post3.RotateX(kAngle), pre3.PreRotateX(kAngle), post4.RotateX(kAngle), pre4.PreRotateX(kAngle); break;
        case 1: post3.RotateY(kAngle), pre3.PreRotateY(kAngle), post4.RotateY(kAngle), pre4.PreRotateY(kAngle); break;
        default: post3.RotateZ(kAngle), pre3.PreRotateZ(kAngle), post4.RotateZ(kAngle), pre4.PreRotateZ(kAngle); break;
        }
        EXPECT_TRUE(Near(post3, expectedPost3)) << "axis " << axis;
        EXPECT_TRUE(Near(pre3, expectedPre3)) << "axis " << axis;
        EXPECT_TRUE(Near(post4, expectedPost4, 2e-5f)) << "axis " << axis;
        EXPECT_TRUE(Near(pre4, expectedPre4, 2e-5f)) << "axis " << axis;
    }

    // Rotate: about Z, then X, then Y.
    XMatrix3f rz, rx, ry, expected, rotated = kGeneral3;
    rz.SetAxisAngle(0, 0, 1, 0.3f);
    rx.SetAxisAngle(1, 0, 0, 0.1f);
    ry.SetAxisAngle(0, 1, 0, 0.2f);
    XMatrix3f::Multiply(kGeneral3, rz, expected);
    // Using expected as both input and output relies on the aliasing that the first test checks.
    XMatrix3f::Multiply(expected, rx, expected);
    XMatrix3f::Multiply(expected, ry, expected);
    // The arguments come in x, y, z order although the turns are applied z, x, y. Three different
    // angles make a mixed-up pair visible.
    rotated.Rotate(0.1f, 0.2f, 0.3f);
    EXPECT_TRUE(Near(rotated, expected));

    XMatrix3f scale3, scaled3 = kGeneral3, preScaled3 = kGeneral3, product3;
    // Factors of 2, -3 and 0.5 keep the products exact in float, which allows tolerance 0; the
    // negative one also covers mirroring.
    scale3.SetScale(2, -3, 0.5f);
    scaled3.Scale(2, -3, 0.5f);
    preScaled3.PreScale(2, -3, 0.5f);
    XMatrix3f::Multiply(kGeneral3, scale3, product3);
    EXPECT_TRUE(Near(scaled3, product3, 0));
    XMatrix3f::Multiply(scale3, kGeneral3, product3);
    EXPECT_TRUE(Near(preScaled3, product3, 0));

    // The pre operations leave column 3 alone: they are products for affine matrices only.
    const XMatrix4f affine4 = Widen(XMatrix43f(kGeneral3, {7, -8, 9}));
    XMatrix4f scale4, translation4, scaled4 = kGeneral4, preScaled4 = affine4, moved4 = kGeneral4,
                                    preMoved4 = affine4, product4;
    scale4.SetScale(2, -3, 0.5f);
    translation4.SetTranslation(1, -2, 4);
    scaled4.Scale(2, -3, 0.5f);
    preScaled4.PreScale(2, -3, 0.5f);
    moved4.Translate(1, -2, 4);
    preMoved4.PreTranslate(1, -2, 4);
    XMatrix4f::Multiply(kGeneral4, scale4, product4);
    EXPECT_TRUE(Near(scaled4, product4, 0));
    XMatrix4f::Multiply(scale4, affine4, product4);
    EXPECT_TRUE(Near(preScaled4, product4, 0));
    // Since column 3 is not affine, Translate must change each row by its own column 3 value times
    // the offset, not just row 3. Row 0 has 3 there, so its first three elements go from (2, 1,
    // 0.5) to (5, -5, 12.5).
    XMatrix4f::Multiply(kGeneral4, translation4, product4);
    EXPECT_TRUE(Near(moved4, product4, 0));
    // Translating first sends the offset through the 3x3 part before the old translation is added:
    // 1 * row 0 - 2 * row 1 + 4 * row 2 + (7, -8, 9) gives (12, -21, 21.5) in row 3.
    XMatrix4f::Multiply(translation4, affine4, product4);
    EXPECT_TRUE(Near(preMoved4, product4));
}

TEST(XMatrix43f, OperationsMatchTheWidenedProducts)
{
    const XMatrix43f a(kGeneral3, {7, -8, 9});
    XMatrix43f b;
    // The axis already has length 1, since 0.36 + 0.64 = 1.
    b.SetAxisAngle(XVector3f{0.6f, 0.8f, 0}, 1.2f);
    b.Translate(1, 2, 3);
    XMatrix4f expected;

    XMatrix43f product;
    XMatrix43f::Multiply(a, b, product);
    XMatrix4f::Multiply(Widen(a), Widen(b), expected);
    EXPECT_TRUE(Near(Widen(product), expected));

    XMatrix4f general = kGeneral4, affineProduct;
    // The left operand is 4x3 and the right one a full 4x4, so column 3 of the result comes from
    // general. Leaving out the terms of a's implied column changes no value here, and the inputs
    // multiply exactly, hence tolerance 0.
    XMatrix4f::MultiplyAffine(a, general, affineProduct);
    XMatrix4f::Multiply(Widen(a), general, expected);
    EXPECT_TRUE(Near(affineProduct, expected, 0));

    XMatrix43f scale, translation;
    scale.SetScale(2, -3, 0.5f);
    translation.SetTranslation(1, -2, 4);
    const struct
    {
        const char* name;
        void (XMatrix43f::*apply)(float, float, float);
        XVector3f arguments;
        // Held by reference, so scale and translation must outlive the table.
        const XMatrix43f& performer;
        // True puts the performer on the right of the product, false on the left.
        bool post;
    } cases[] = {
        {"Scale", &XMatrix43f::Scale, {2, -3, 0.5f}, scale, true},
        {"PreScale", &XMatrix43f::PreScale, {2, -3, 0.5f}, scale, false},
        {"Translate", &XMatrix43f::Translate, {1, -2, 4}, translation, true},
        {"PreTranslate", &XMatrix43f::PreTranslate, {1, -2, 4}, translation, false},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh copy, so the result of one operation does not feed the
        // next.
        XMatrix43f applied = a;
        (applied.*c.apply)(c.arguments.x, c.arguments.y, c.arguments.z);
        if (c.post)
            XMatrix4f::Multiply(Widen(a), Widen(c.performer), expected);
        else
            XMatrix4f::Multiply(Widen(c.performer), Widen(a), expected);
        EXPECT_TRUE(Near(Widen(applied), expected)) << c.name;
    }
}

TEST(XMatrix3f, ToAxisAngle)
{
    const float c = std::cos(1.0f), s = std::sin(1.0f);
    // For the axis (1, -1, -1) / sqrt(3), each squared component is 1/3, so the diagonal is 2/3 -
    // 1 = -h and the other elements are plus or minus 2h.
    const float h = 1.0f / 3.0f;
    const struct
    {
        const char* name;
        XMatrix3f rotation;
        XVector3f axis;
        float angle;
    } cases[] = {
        {"Rz(1)", Matrix3({c, s, 0, -s, c, 0, 0, 0, 1}), {0, 0, 1}, 1.0f},
        {"identity", Matrix3({1, 0, 0, 0, 1, 0, 0, 0, 1}), {1, 0, 0}, 0.0f},
        // Half turns: M = 2·n·nᵀ − I; the signs of the axis come from trying candidates.
        {"half turn (1,-1,0)", Matrix3({0, -1, 0, -1, 0, 0, 0, 0, -1}), {0.70710678f, -0.70710678f, 0}, kQelPi},
        {"half turn (0,1,1)", Matrix3({-1, 0, 0, 0, 0, 1, 0, 1, 0}), {0, 0.70710678f, 0.70710678f}, kQelPi},
        {"half turn (1,-1,-1)", Matrix3({-h, -2 * h, -2 * h, -2 * h, -h, 2 * h, -2 * h, 2 * h, -h}),
         {0.57735027f, -0.57735027f, -0.57735027f}, kQelPi},
        {"half turn (1,1,-1), untested last candidate",
         Matrix3({-h, 2 * h, -2 * h, 2 * h, -h, -2 * h, -2 * h, -2 * h, -h}), {0.57735027f, 0.57735027f, -0.57735027f},
         kQelPi},
        {"half turn with rounding below -1", Matrix3({-1.0000001f, 0, 0, 0, 1, 0, 0, 0, -1}), {0, 1, 0}, kQelPi},
    };
    for (const auto& t : cases) {
        XVector3f axis;
        float angle;
        // A half turn is symmetric, so differences of mirrored elements are zero and cannot give
        // the axis. Both n and -n describe it; the table expects the one whose first nonzero
        // component is positive. EXPECT_NEAR fails on NaN, so the case with -1.0000001 also shows
        // that a value just outside the range of a square root or arc cosine is handled.
        t.rotation.ToAxisAngle(axis, angle);
        EXPECT_NEAR(angle, t.angle, 1e-5f) << t.name;
        EXPECT_NEAR(axis.x, t.axis.x, 1e-5f) << t.name;
        EXPECT_NEAR(axis.y, t.axis.y, 1e-5f) << t.name;
        EXPECT_NEAR(axis.z, t.axis.z, 1e-5f) << t.name;
    }
}

TEST(XMatrix3f, IdentityAndOrthonormalTests)
{
    XMatrix3f a;
    a.SetIdentity();
    EXPECT_TRUE(a.IsIdentity(0));
    a.m[2][1] = 0.001f;
    EXPECT_TRUE(a.IsIdentity(0.001f));  // a difference equal to the tolerance passes
    EXPECT_FALSE(a.IsIdentity(0.0009f));
    // A NaN has to fail even at a large tolerance, which depends on how the comparison inside
    // IsIdentity is phrased.
    a.m[2][1] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(a.IsIdentity(1));

    // Rz(1) then a quarter turn about x, whose sine and cosine are exact.
    XMatrix3f rotation = Matrix3({std::cos(1.0f), std::sin(1.0f), 0, -std::sin(1.0f), std::cos(1.0f), 0, 0, 0, 1});
    rotation.RotateX(kQelPi / 2);
    EXPECT_TRUE(rotation.IsOrthonormal());
    // This stretches column 1, whose squared length becomes about 1.0002: enough for IsOrthonormal
    // to refuse it.
    rotation.Scale(1, 1.0001f, 1);
    EXPECT_FALSE(rotation.IsOrthonormal());
}

TEST(XMatrix3f, InvertRefusesSingularMatrices)
{
    XMatrix3f inverse, product;
    // Asserted rather than expected, because the product below is meaningless without an inverse.
    ASSERT_EQ(kGeneral3.Invert(inverse), S_OK);
    XMatrix3f::Multiply(kGeneral3, inverse, product);
    EXPECT_TRUE(product.IsIdentity(1e-6f));

    // A recognisable fill, to show that a refused inversion leaves the output untouched.
    const XMatrix3f sentinel = Matrix3({9, 9, 9, 9, 9, 9, 9, 9, 9});
    const XMatrix3f singular[] = {
        Matrix3({1, 2, 3, 2, 4, 6, 0, 1, 1}),                  // dependent rows
        Matrix3({0.01f, 0, 0, 0, 0.01f, 0, 0, 0, 0.01f}),      // determinant 0.000001
        Matrix3({std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, 1, 0, 0, 0, 1}),
    };
    // The second matrix does have an inverse on paper, but its determinant is too small to be
    // accepted. The NaN one has a NaN determinant, which must land on the refusing side of the
    // check.
    for (const XMatrix3f& a : singular) {
        XMatrix3f out = sentinel;
        EXPECT_EQ(a.Invert(out), E_FAIL);
        EXPECT_TRUE(Near(out, sentinel, 0));

        XMatrix43f out43(sentinel, {9, 9, 9});
        // The static form takes the output first, unlike the 3x3 member. Only the 3x3 part decides
        // whether it succeeds, and on failure the translation of the output is kept as well.
        EXPECT_EQ(XMatrix43f::Invert(out43, XMatrix43f(a, {1, 2, 3})), E_FAIL);
        EXPECT_TRUE(Near(out43, XMatrix43f(sentinel, {9, 9, 9}), 0));
    }
}

TEST(XMatrix43f, Inverses)
{
    // Rigid needs an orthonormal 3x3 part: sine and cosine from the run time.
    XMatrix4f rotation;
    // The axis has length 1: 0.2304 + 0.36 + 0.4096 = 1.
    rotation.SetAxisAngle(0.48f, 0.6f, 0.64f, 0.9f);
    XMatrix43f rigid;
    XMatrix43f::FromMatrix4f(rigid, rotation);
    rigid.Translate(3, -4, 5);
    XMatrix43f general(kGeneral3, {3, -4, 5});

    XMatrix43f inverse, product;
    XMatrix43f::InvertRigid(inverse, rigid);
    XMatrix43f::Multiply(rigid, inverse, product);
    EXPECT_TRUE(product.IsIdentity(1e-5f));

    XMatrix43f inPlace = rigid;
    inPlace.InvertRigid();
    // The member form must give the same values as the static one, so it may not overwrite
    // elements it still needs.
    EXPECT_TRUE(Near(inPlace, inverse, 0));

    ASSERT_EQ(XMatrix43f::Invert(inverse, general), S_OK);
    // The inverse is on the left this time, while the rigid case has it on the right.
    XMatrix43f::Multiply(inverse, general, product);
    EXPECT_TRUE(product.IsIdentity(1e-5f));
}

TEST(XMatrix43f, IsIdentityCountsTheTranslation)
{
    XMatrix43f a = XMatrix43f::Identity;
    EXPECT_TRUE(a.IsIdentity(0));
    // The 3x3 part stays an exact identity, so the z translation alone decides both results:
    // 0.0005 is within 0.001, 0.01 is not.
    a.m[3][2] = 0.0005f;
    EXPECT_TRUE(a.IsIdentity(0.001f));
    a.m[3][2] = 0.01f;
    EXPECT_FALSE(a.IsIdentity(0.001f));
}

TEST(XMatrix43f, FromMatrix4fDropsColumn3)
{
    XMatrix43f a;
    XMatrix43f::FromMatrix4f(a, kGeneral4);
    XMatrix4f widened = kGeneral4;
    // Puts column 3 into the form Widen produces. Row 3 is expected unchanged as (5, -3, 1): the
    // dropped corner value 2 does not divide it.
    for (auto& row : widened.m) row[3] = 0;
    widened.m[3][3] = 1;
    EXPECT_TRUE(Near(Widen(a), widened, 0));
}

// The axis rotations written out, multiplied in the order each code names.
TEST(XMatrix43f, FromEulerMultipliesTheAxisRotationsInTheNamedOrder)
{
    const XVector3f angles = {0.3f, -1.1f, 2.0f};
    const float cx = std::cos(angles.x), sx = std::sin(angles.x);
    const float cy = std::cos(angles.y), sy = std::sin(angles.y);
    const float cz = std::cos(angles.z), sz = std::sin(angles.z);
    // Row i of each matrix is the image of axis i. Here the y axis goes to (0, cos, sin), while
    // under ry the x axis goes to (cos, 0, -sin), which is why the signs in ry look swapped.
    const XMatrix3f rx = Matrix3({1, 0, 0, 0, cx, sx, 0, -sx, cx});
    const XMatrix3f ry = Matrix3({cy, 0, -sy, 0, 1, 0, sy, 0, cy});
    const XMatrix3f rz = Matrix3({cz, sz, 0, -sz, cz, 0, 0, 0, 1});
    const struct
    {
        uint32_t order;
        const XMatrix3f* first;
        const XMatrix3f* second;
        const XMatrix3f* third;
    } cases[] = {
        {XMatrix43f::kEulerXYZ, &rx, &ry, &rz}, {XMatrix43f::kEulerYZX, &ry, &rz, &rx},
        {XMatrix43f::kEulerZXY, &rz, &rx, &ry}, {XMatrix43f::kEulerXZY, &rx, &rz, &ry},
        {XMatrix43f::kEulerYXZ, &ry, &rx, &rz}, {XMatrix43f::kEulerZYX, &rz, &ry, &rx},
        {6, &rx, &ry, &rz},                     {0xFFFFFFFF, &rx, &ry, &rz},  // unknown codes: XYZ
    };
    for (const auto& c : cases) {
        XMatrix3f expected;
        XMatrix3f::Multiply(*c.first, *c.second, expected);
        XMatrix3f::Multiply(expected, *c.third, expected);
        // The 9s would survive in an element that FromEuler failed to write, and the translation
        // (7, 8, 9) has to come through unchanged.
        XMatrix43f out(Matrix3({9, 9, 9, 9, 9, 9, 9, 9, 9}), {7, 8, 9});
        XMatrix43f::FromEuler(out, angles, c.order);
        EXPECT_TRUE(Near(out, XMatrix43f(expected, {7, 8, 9}))) << "order " << c.order;
    }
    // Row 0 of XYZ, as the formula gives it.
    XMatrix43f xyz = XMatrix43f::Identity;
    // Row 0 of rx is (1, 0, 0), which picks row 0 of ry, (cy, 0, -sy); multiplying that by rz
    // gives (cy * cz, cy * sz, -sy), here about (-0.189, 0.412, 0.891).
    XMatrix43f::FromEuler(xyz, angles, XMatrix43f::kEulerXYZ);
    EXPECT_NEAR(xyz.m[0][0], cy * cz, 1e-6f);
    EXPECT_NEAR(xyz.m[0][1], cy * sz, 1e-6f);
    EXPECT_NEAR(xyz.m[0][2], -sy, 1e-6f);
}

TEST(XMatrix4f, TransformsPointsAndVectors)
{
    const XMatrix4f a = Matrix4({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    XVector3f p;
    // A point counts as having w = 1, so row 3 is added: x = 1 * 1 + 10 * 5 + 100 * 9 + 13 = 964.
    a.TransformPoint({1, 10, 100}, p);
    EXPECT_EQ(p.x, 964.0f);
    EXPECT_EQ(p.y, 1076.0f);
    EXPECT_EQ(p.z, 1188.0f);

    XVector4f v;
    a.TransformVector4({1, 10, 100, 1}, v);
    EXPECT_EQ(v.x, 964.0f);
    EXPECT_EQ(v.w, 1300.0f);  // 4 + 80 + 1200 + 16: nothing is divided by w
    a.TransformVector4({1, 10, 100, 0}, v);
    EXPECT_EQ(v.x, 951.0f);  // a direction ignores row 3
}

TEST(XMatrix4f, InvertAndAdjugate)
{
    const float det = kGeneral4.Determinant();
    XMatrix4f adjugate, product, identity;
    identity.SetIdentity();
    // A matrix times its adjugate is the determinant times the identity, which tests both
    // functions without going through Invert.
    XMatrix4f::Adjugate(adjugate, kGeneral4);
    XMatrix4f::Multiply(kGeneral4, adjugate, product);
    XMatrix4f scaledIdentity;
    scaledIdentity.SetScale(det, det, det);
    // SetScale covers three diagonal elements, so the fourth is set by hand.
    scaledIdentity.m[3][3] = det;
    EXPECT_TRUE(Near(product, scaledIdentity, 1e-4f));

    XMatrix4f inverse = kGeneral4;
    ASSERT_EQ(XMatrix4f::Invert(inverse, inverse), S_OK);  // in place
    XMatrix4f::Multiply(kGeneral4, inverse, product);
    EXPECT_TRUE(product.IsEqual(identity, 1e-5f));

    XMatrix4f tiny;
    tiny.SetScale(0.01f, 0.01f, 0.01f);  // determinant 0.000001
    EXPECT_EQ(XMatrix4f::Invert(inverse, tiny), E_FAIL);
    XMatrix4f::Adjugate(adjugate, tiny);
    // Unlike the 3x3 and 4x3 forms, a failed 4x4 Invert does change its output, so callers must
    // check the result before using it. Here it holds the diagonal (0.0001, 0.0001, 0.0001,
    // 0.000001).
    EXPECT_TRUE(Near(inverse, adjugate, 0));  // the adjugate stays in out

    // Each row is the one above plus 4, so row 0 - 2 * row 1 + row 2 is zero and the determinant
    // vanishes.
    const XMatrix4f rank3 = Matrix4({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    EXPECT_EQ(XMatrix4f::Invert(inverse, rank3), E_FAIL);
}

TEST(XMatrix4f, InvertAffine)
{
    XMatrix4f affine, inverse, product, identity;
    identity.SetIdentity();
    affine.SetAxisAngle(0.0f, 0.6f, 0.8f, 1.1f);
    affine.PreScale(2, 3, 4);
    affine.Translate(5, -6, 7);
    ASSERT_EQ(XMatrix4f::InvertAffine(inverse, affine), S_OK);
    XMatrix4f::Multiply(affine, inverse, product);
    EXPECT_TRUE(product.IsEqual(identity, 1e-5f));
    // Column 3 of the inverse is compared exactly: it has to be the affine column itself, without
    // rounding left over.
    EXPECT_EQ(inverse.m[0][3], 0.0f);
    EXPECT_EQ(inverse.m[3][3], 1.0f);

    // Column 3 may stray a little from (0, 0, 0, 1): 0.0005 is accepted and 0.002 refused, in
    // either direction. For row 3 the deviation is measured from 1, so 1.002 is refused as well.
    const struct
    {
        int row;
        float value;
        HRESULT result;
    } column3[] = {{0, 0.0005f, S_OK}, {0, 0.002f, E_INVALIDARG}, {2, -0.002f, E_INVALIDARG}, {3, 1.002f, E_INVALIDARG}};
    for (const auto& c : column3) {
        XMatrix4f a = affine;
        a.m[c.row][3] = c.value;
        XMatrix4f out = identity;
        EXPECT_EQ(XMatrix4f::InvertAffine(out, a), c.result) << c.row << ": " << c.value;
        if (c.result != S_OK) {
            EXPECT_TRUE(Near(out, identity, 0));
        }
    }

    XMatrix4f flat = affine;
    // Zeroes column 1 and makes the 3x3 part singular while column 3 stays affine, so the result
    // is E_FAIL and not E_INVALIDARG.
    flat.Scale(1, 0, 1);
    XMatrix4f out = identity;
    EXPECT_EQ(XMatrix4f::InvertAffine(out, flat), E_FAIL);
    EXPECT_TRUE(Near(out, identity, 0));
}

TEST(XMatrix43f, TextForms)
{
    XMatrix43f a = XMatrix43f::Identity;
    a.m[3][0] = -2.5f;
    const uint32_t format = (2u << 8) | 6u;  // width 6, precision 2

    std::string plain;
    // WriteText hands out its text through the callback, so the pieces are joined here. Each
    // number has a space before its padded field: "1.00" in width 6 appears after three spaces.
    a.WriteText([&](const char* text) { plain += text; }, format, false);
    EXPECT_EQ(plain, "   1.00   0.00   0.00   0.00   1.00   0.00   0.00   0.00   1.00  -2.50   0.00   0.00");

    std::string html;
    // The low byte, the width, is 0 here, so the cells carry no padding.
    a.WriteText([&](const char* text) { html += text; }, 1u << 8, true);
    EXPECT_EQ(html,
              "<TABLE CLASS='instancelist' CELLPADDING=3 CELLSPACING=1>\n"
              "<COLGROUP align=right><COLGROUP align=right><COLGROUP align=right><COLGROUP align=right>"
              "<TR class=instancelist_a><TD>1.0</TD><TD>0.0</TD><TD>0.0</TD></TR>"
              "<TR class=instancelist_b><TD>0.0</TD><TD>1.0</TD><TD>0.0</TD></TR>"
              "<TR class=instancelist_a><TD>0.0</TD><TD>0.0</TD><TD>1.0</TD></TR>"
              "<TR class=instancelist_b><TD>-2.5</TD><TD>0.0</TD><TD>0.0</TD></TR>"
              "</TABLE>\n");
}
