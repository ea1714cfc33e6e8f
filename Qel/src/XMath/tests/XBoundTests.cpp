/*
 * Checks bounding spheres and boxes, planes and view frustums against results worked out by hand.
 * Spheres and boxes are compared through their text form, which also serves as the failure
 * message. A fixture holds one set of points in several vertex layouts, so each overload that
 * builds a box can be held to the same answer. Empty bounds, zero counts, output that is also
 * input, and points on one line are covered beside the plain cases.
 */
#include "XMath/QelInvSqrt.h"
#include "XMath/XBound.h"
#include "XMath/XFrustum.h"
#include "XMath/XMatrix4.h"
#include "XMath/XMatrix43.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace {

// Comparing the text means comparing to six decimals: smaller differences vanish, but a negative
// zero prints as -0.000000 and does not match 0.
std::string Text(const XBoundSphere& s)
{
    return "(" + std::to_string(s.center.x) + "," + std::to_string(s.center.y) + "," + std::to_string(s.center.z) +
           " r" + std::to_string(s.radius) + ")";
}

std::string Text(const XBoundBox& b)
{
    return "(" + std::to_string(b.minimum.x) + "," + std::to_string(b.minimum.y) + "," + std::to_string(b.minimum.z) +
           " .. " + std::to_string(b.maximum.x) + "," + std::to_string(b.maximum.y) + "," +
           std::to_string(b.maximum.z) + ")";
}

// The plane equation at v: positive on the side the normal (a, b, c) points to, negative on the
// other, zero on the plane.
float Side(const XPlane& p, const XVector3f& v) { return p.a * v.x + p.b * v.y + p.c * v.z + p.d; }

}  // namespace

TEST(XBoundSphere, Union)
{
    // A negative radius marks the sphere as empty; the odd centre would show up in a union that
    // failed to ignore it.
    const XBoundSphere empty = {{9, 9, 9}, -1};
    const struct
    {
        // In the first case the spheres span x from -1 to 4, so the union has centre 1.5 and
        // radius 2.5. In the last they span z from -6 to 1, giving centre -2.5 and radius 3.5.
        XBoundSphere a, b, expected;
    } cases[] = {
        {{{0, 0, 0}, 1}, {{3, 0, 0}, 1}, {{1.5f, 0, 0}, 2.5f}},
        {{{0, 0, 0}, 1}, {{0, 0, 0}, 2}, {{0, 0, 0}, 2}},        // the second holds the first
        {{{0, 0, 0}, 5}, {{1, 1, 0}, 1}, {{0, 0, 0}, 5}},        // the first holds the second
        {empty, {{3, 0, 0}, 1}, {{3, 0, 0}, 1}},
        {{{3, 0, 0}, 1}, empty, {{3, 0, 0}, 1}},
        {{{1, 2, 3}, 4}, {{1, 2, 3}, 4}, {{1, 2, 3}, 4}},
        {{{0, 0, 0}, 1}, {{0, 0, -4}, 2}, {{0, 0, -2.5f}, 3.5f}},
    };
    for (const auto& c : cases) {
        XBoundSphere out;
        XBoundSphere::Union(out, c.a, c.b);
        EXPECT_EQ(Text(out), Text(c.expected)) << Text(c.a) << " + " << Text(c.b);

        XBoundSphere inPlace = c.a;
        // The output is also the first input here, so the union must not overwrite a value of that
        // sphere it still has to read.
        XBoundSphere::Union(inPlace, inPlace, c.b);
        EXPECT_EQ(Text(inPlace), Text(c.expected));
    }
}

TEST(XBoundSphere, FromPointsHoldsEveryPoint)
{
    XBoundSphere sphere;
    // The two points are the ends of a diameter: x from -5 to -1 gives centre -3 and radius 2.
    const XVector3f pair[] = {{-5, 0, 0}, {-1, 0, 0}};
    sphere.FromPoints(pair, 2);
    EXPECT_EQ(Text(sphere), Text(XBoundSphere{{-3, 0, 0}, 2}));

    const XVector3f cloud[] = {{0, 0, 0}, {4, 1, -2}, {-3, 6, 1}, {2, -5, 7}, {1, 1, 1}, {-6, -2, -4}, {5, 5, 5}};
    sphere.FromPoints(cloud, 7);
    for (const XVector3f& p : cloud) {
        const float dx = p.x - sphere.center.x, dy = p.y - sphere.center.y, dz = p.z - sphere.center.z;
        // Only containment is asked for, not the smallest possible sphere; the factor leaves room
        // for rounding in the distance.
        EXPECT_LE(std::sqrt(dx * dx + dy * dy + dz * dz), sphere.radius * 1.000001f);
    }

    sphere.FromPoints(cloud, 0);
    EXPECT_TRUE(sphere.IsEmpty());
}

TEST(XBound, EmptyStatesConvert)
{
    XBoundBox box;
    // The empty box is inverted, its minimum the largest float and its maximum the lowest, so it
    // cannot be mistaken for a box around a point.
    XBoundBox::FromSphere(box, XBoundSphere().SetEmpty());
    EXPECT_EQ(Text(box), Text(XBoundBox::kEmpty));
    EXPECT_TRUE(box.IsEmpty());
    EXPECT_EQ(XBoundBox::kEmpty.minimum.x, 3.4028235e38f);
    EXPECT_EQ(XBoundBox::kEmpty.maximum.z, -3.4028235e38f);

    XBoundSphere sphere = {{7, 8, 9}, 1};
    XBoundSphere::FromBox(sphere, box);
    EXPECT_EQ(sphere.GetRadius(), -1.0f);
    EXPECT_EQ(sphere.center.x, 7.0f);  // the centre of an empty result is not written

    XBoundBox::FromSphere(box, {{1, 2, 3}, 1});
    EXPECT_EQ(Text(box), Text(XBoundBox{{0, 1, 2}, {2, 3, 4}}));
    // The half extents are 1, 2 and 2, so the half diagonal and with it the radius is sqrt(1 + 4 +
    // 4) = 3.
    XBoundSphere::FromBox(sphere, {{0, 0, 0}, {2, 4, 4}});
    EXPECT_EQ(Text(sphere), Text(XBoundSphere{{1, 2, 2}, 3}));
}

TEST(XBoundSphere, Transform)
{
    const XBoundSphere sphere = {{1, 2, 3}, 2};
    XMatrix43f almostUnit;
    // This is close enough to 1 to count as no scaling: the radius must stay exactly 2 instead of
    // growing to about 2.005.
    almostUnit.SetScale(1, std::sqrt(1.005f), 1);  // largest squared row length 1.005
    almostUnit.Translate(10, 0, 0);
    XMatrix43f doubled;
    doubled.SetScale(2, 2, 2);
    XMatrix4f doubled4;
    doubled4.SetScale(2, 2, 2);
    // Row 3 holds the translation, so the centre's x becomes 1 x 2 - 1 = 1 while y and z are only
    // doubled.
    doubled4.m[3][0] = -1;

    XBoundSphere out;
    XBoundSphere::Transform(out, sphere, almostUnit);
    EXPECT_EQ(out.radius, 2.0f);
    EXPECT_EQ(out.center.x, 11.0f);
    XBoundSphere::Transform(out, sphere, doubled);
    EXPECT_EQ(Text(out), Text(XBoundSphere{{2, 4, 6}, 4}));
    XBoundSphere::Transform(out, sphere, doubled4);
    EXPECT_EQ(Text(out), Text(XBoundSphere{{1, 4, 6}, 4}));

    XBoundSphere::Transform(out, XBoundSphere(sphere).SetEmpty(), doubled);
    EXPECT_TRUE(out.IsEmpty());
}

// One set of points in every vertex layout; the 16-bit forms carry them scaled by 2^-15 or
// shifted by 2.
class XBoundBoxLayouts : public testing::Test
{
protected:
    static constexpr uint32_t kCount = 5;
    const XVector3f floats[kCount] = {{-3, 7, 2}, {5, -1, 4}, {0, 0, -6}, {1, 2, 3}, {-2, 6, 4}};
    // The fourth values lie outside every z extent and must not count.
    const XVector4f quads[kCount] = {{-3, 7, 2, 99}, {5, -1, 4, -99}, {0, 0, -6, 0}, {1, 2, 3, 0}, {-2, 6, 4, 0}};
    // The float points times 4, which both the scale of 8192 and the shift by 2 undo: 28 becomes
    // 7.
    const XVector3s shorts[kCount] = {{-12, 28, 8}, {20, -4, 16}, {0, 0, -24}, {4, 8, 12}, {-8, 24, 16}};
    // The fourth values are the 16-bit extremes. Brought to the same scale they are about 8192 and
    // -8192, far outside the expected box.
    const XVector4s shortQuads[kCount] = {{-12, 28, 8, 32767}, {20, -4, 16, -32768}, {0, 0, -24, 0}, {4, 8, 12, 0},
                                          {-8, 24, 16, 0}};
    // Interleaves each position with a colour, so consecutive positions lie 16 bytes apart instead
    // of 12.
    struct Record
    {
        float position[3];
        uint32_t colour;
    } records[kCount];
    XStridedArray<const float> strided;
    const XVector3f scale = {8192, 8192, 8192};  // 4 · 8192 · 2^-15 = 1
    const XBoundBox expected = {{-3, -1, -6}, {5, 7, 4}};

    void SetUp() override
    {
        for (uint32_t i = 0; i < kCount; ++i) records[i] = {{floats[i].x, floats[i].y, floats[i].z}, 0xFFFFFFFFu};
        // The strided array refers to the fixture's own records, so they must be filled in and
        // stay alive while it is read.
        strided.Set(records[0].position, sizeof(Record));
    }
};

TEST_F(XBoundBoxLayouts, EveryLayoutGivesTheSameBox)
{
    XBoundBox box;
    // Holds box by reference, so it sees what the call to the left of the comma has just written.
    const auto check = [&](const char* layout) { EXPECT_EQ(Text(box), Text(expected)) << layout; };
    XBoundBox::FromArray(box, floats, kCount), check("packed");
    XBoundBox::FromArray(box, quads, kCount), check("4-float");
    XBoundBox::FromArray(box, strided, kCount), check("strided");
    XBoundBox::FromArray(box, shorts, kCount, scale), check("16-bit triples, scaled");
    XBoundBox::FromArray(box, shorts, kCount, 2), check("16-bit triples, shifted");
    XBoundBox::FromArray(box, shortQuads, kCount, scale), check("16-bit quads, scaled");
    XBoundBox::FromArray(box, shortQuads, kCount, 2), check("16-bit quads, shifted");

    // The identity leaves the points where they are, so the transforming overloads must give the
    // same box as the plain ones.
    const XMatrix43f& identity = XMatrix43f::Identity;
    XBoundBox::FromArrayTransformed(box, identity, floats, kCount), check("packed, transformed");
    XBoundBox::FromArrayTransformed(box, identity, quads, kCount), check("4-float, transformed");
    XBoundBox::FromArrayTransformed(box, identity, strided, kCount), check("strided, transformed");
    XBoundBox::FromArrayTransformed(box, identity, shorts, kCount, scale), check("16-bit triples, scaled, transformed");
    XBoundBox::FromArrayTransformed(box, identity, shorts, kCount, 2), check("16-bit triples, shifted, transformed");
    XBoundBox::FromArrayTransformed(box, identity, shortQuads, kCount, scale), check("16-bit quads, scaled, transformed");
    XBoundBox::FromArrayTransformed(box, identity, shortQuads, kCount, 2), check("16-bit quads, shifted, transformed");
}

TEST_F(XBoundBoxLayouts, TransformedVerticesAndSpecialCases)
{
    // A quarter turn about z, then a move: (x, y, z) → (−y + 10, x, z − 1).
    const XMatrix43f turn(XMatrix3f{{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}, {10, 0, -1});
    // The new x is 10 - y, so y from -1 to 7 gives x from 3 to 11; the new y is the old x, -3 to
    // 5, and z drops by 1.
    const XBoundBox turned = {{3, -3, -7}, {11, 5, 3}};
    XBoundBox box;
    XBoundBox::FromArrayTransformed(box, turn, floats, kCount);
    EXPECT_EQ(Text(box), Text(turned));
    XBoundBox::FromArrayTransformed(box, turn, shortQuads, kCount, 2);
    EXPECT_EQ(Text(box), Text(turned));

    // Without a transform, a negative scale inverts its axis.
    XBoundBox::FromArray(box, shorts, kCount, XVector3f{8192, -8192, 8192});
    // The raw y extremes -4 and 28 are scaled to 1 and -7 and keep their places, so the minimum
    // ends up above the maximum.
    EXPECT_EQ(Text(box), Text(XBoundBox{{-3, 1, -6}, {5, -7, 4}}));

    // No vertices: the empty box, whatever the layout.
    XBoundBox::FromArray(box, floats, 0);
    EXPECT_EQ(Text(box), Text(XBoundBox::kEmpty));
    XBoundBox::FromArrayTransformed(box, turn, shorts, 0, 2);
    EXPECT_EQ(Text(box), Text(XBoundBox::kEmpty));
    XBoundBox::FromArray(box, shortQuads, 0, scale);
    EXPECT_EQ(Text(box), Text(XBoundBox::kEmpty));
}

TEST(XPlane, FromPointsAndNormalize)
{
    XPlane plane;
    // The edges (1, 0, 0) and (0, 1, 0) have the cross product (0, 0, 1), and d is minus the
    // normal's dot product with a point: -5.
    XPlane::FromPoints({0, 0, 5}, {1, 0, 5}, {0, 1, 5}, plane);
    EXPECT_EQ((std::array<float, 4>{plane.a, plane.b, plane.c, plane.d}), (std::array<float, 4>{0, 0, 1, -5}));

    // The cross product is zero here, so the normal falls back to (1, 0, 0). The d of -2 comes
    // from the third point; the first would give 0 and the second -1.
    XPlane::FromPoints({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, plane);  // on one line
    EXPECT_EQ((std::array<float, 4>{plane.a, plane.b, plane.c, plane.d}), (std::array<float, 4>{1, 0, 0, -2}));

    QelInvSqrtStart();
    XPlane scaled = {0, 0, 2, -10};
    // All four coefficients are divided by the normal's length 2, d included, so the plane itself
    // does not move.
    scaled.Normalize();
    QelInvSqrtStop();
    EXPECT_FLOAT_EQ(scaled.c, 1.0f);
    EXPECT_FLOAT_EQ(scaled.d, -5.0f);
}

TEST(XFrustum, PlanesFaceOutwards)
{
    // The side extents apply at the near distance 1 and grow with z: at z = 50 the half width is
    // 50 and the half height 37.5, which puts x = 60 and y = 40 outside. With the last field at 1
    // they stay constant over the depth.
    const XFrustum perspective = {-1, 1, -0.75f, 0.75f, 1, 100, 0};
    const XFrustum orthographic = {-4, 4, -3, 3, 1, 50, 1};
    const struct
    {
        const XFrustum& frustum;
        XVector3f inside;
        XVector3f outside[6];  // beyond the left, right, bottom, top, near and far planes
    } cases[] = {
        {perspective, {0, 0, 50}, {{-60, 0, 50}, {60, 0, 50}, {0, -40, 50}, {0, 40, 50}, {0, 0, 0.5f}, {0, 0, 101}}},
        {perspective, {0.9f, -0.7f, 1.01f}, {{-1.1f, 0, 1.01f}, {1.1f, 0, 1.01f}, {0, -0.8f, 1.01f}, {0, 0.8f, 1.01f},
                                             {0, 0, 0.99f}, {0, 0, 1000}}},
        {orthographic, {3.9f, 2.9f, 49}, {{-4.1f, 0, 2}, {4.1f, 0, 2}, {0, -3.1f, 2}, {0, 3.1f, 2}, {0, 0, 0.9f}, {0, 0, 51}}},
    };
    for (const auto& c : cases) {
        XPlane planes[6];
        // The planes are written in the order of the outside points, so one index serves both
        // arrays.
        c.frustum.GetPlanes(planes[0], planes[1], planes[2], planes[3], planes[4], planes[5]);
        for (int i = 0; i < 6; ++i) {
            // The inside point must lie behind all six planes, while each outside point is held
            // only to the plane it was chosen for.
            EXPECT_LT(Side(planes[i], c.inside), 0.0f) << "plane " << i;
            EXPECT_GT(Side(planes[i], c.outside[i]), 0.0f) << "plane " << i;
        }
    }
}

TEST(XFrustum, IsSymmetric)
{
    const struct
    {
        XFrustum frustum;
        bool symmetric;
    } cases[] = {
        {{-1, 1, -0.75f, 0.75f, 1, 100, 0}, true},
        {{-1, 1.005f, -0.75f, 0.75f, 1, 100, 0}, true},
        {{-1, 1.02f, -0.75f, 0.75f, 1, 100, 0}, false},
        {{-1, 1, -0.5f, 0.75f, 1, 100, 1}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.frustum.IsSymmetric(), c.symmetric) << c.frustum.right << " " << c.frustum.bottom;
}
