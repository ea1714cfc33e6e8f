/*
 * Pins down the arithmetic of GUI rectangles, 2-D vectors and layouts, and 3-D transforms, along
 * with how rectangles and layouts are read from a GUI file. Most expected values are worked out by
 * hand and compared exactly; a tolerance appears where trigonometry or an inverse brings rounding.
 * The tests also fix which operations keep a layout's spare value and which reset it, since that
 * value becomes the depth when a layout is composed into a 3-D transform.
 */
#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiDataFileWriter.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiGeometry.h"
#include "Grubs/Gui/GuiScreenMode.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Compares the spare as well, as value 6. With the default tolerance of 0 the values must be
// equal.
void ExpectLayout(const Gui::ChildLayout& a, const Gui::ChildLayout& b, float tolerance = 0.0f)
{
    const float av[7] = {a.m00, a.m01, a.m10, a.m11, a.x, a.y, a.spare};
    const float bv[7] = {b.m00, b.m01, b.m10, b.m11, b.x, b.y, b.spare};
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(av[i], bv[i], tolerance) << "value " << i;
}

// Covers the 3 x 3 part only; a test that cares about the translation must check it separately.
void ExpectMatrix(const Gui::Transform3D& T, const float (&expected)[3][3], float tolerance)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(T.m[r][c], expected[r][c], tolerance) << r << "," << c;
}

TEST(GuiGeometry, RectanglesHoldTheirNearEdgesAndShrinkWithoutTurningOver)
{
    const Gui::Rect square{0.0f, 0.0f, 10.0f, 10.0f};
    struct Probe
    {
        Gui::Vector2 p;
        bool inside;
    };
    // The near edges belong to the rectangle and the far edges do not, so two rectangles that
    // share an edge never both contain a point on it.
    for (const Probe& probe : std::vector<Probe>{{{0.0f, 0.0f}, true}, {{9.99f, 5.0f}, true}, {{10.0f, 5.0f}, false}, {{5.0f, 10.0f}, false}})
        EXPECT_EQ(square.Contains(probe.p), probe.inside) << probe.p.x << "," << probe.p.y;

    Gui::Rect thin{0.0f, 0.0f, 10.0f, 4.0f};
    // Taking 3 from both sides of a height of 4 would give 3 and 1, so the edges meet at the
    // middle, 2, and the rectangle stays valid with no height.
    thin.Shrink(3.0f);
    EXPECT_EQ(thin.x0, 3.0f);
    EXPECT_EQ(thin.x1, 7.0f);
    EXPECT_EQ(thin.y0, 2.0f);
    EXPECT_EQ(thin.y1, 2.0f);
    EXPECT_TRUE(thin.IsValid());

    const Gui::Rect parent{100.0f, 100.0f, 110.0f, 130.0f};
    Gui::Rect placed;
    // The first rectangle is relative to the parent's near corner and is clipped to the parent:
    // 100 + 20 = 120 is cut to 110 across, while 120 fits below 130 down.
    EXPECT_TRUE(Gui::Rect::PlaceIn({5.0f, 5.0f, 20.0f, 20.0f}, parent, placed));
    EXPECT_EQ(placed.x0, 105.0f);
    EXPECT_EQ(placed.y0, 105.0f);
    EXPECT_EQ(placed.x1, 110.0f);
    EXPECT_EQ(placed.y1, 120.0f);
    // The output is written even when the result is false. Here x0 is 115 and x1 is cut to 110, so
    // a caller must test the result or IsValid before using it.
    EXPECT_FALSE(Gui::Rect::PlaceIn({15.0f, 0.0f, 20.0f, 5.0f}, parent, placed));
    EXPECT_EQ(placed.x0, 115.0f);
    EXPECT_EQ(placed.x1, 110.0f);
    EXPECT_FALSE(placed.IsValid());

    Gui::Rect moved{1.0f, 2.0f, 4.0f, 8.0f};
    moved.MoveTo(10.0f, 20.0f);
    EXPECT_EQ(moved.Size(), (Gui::Vector2{3.0f, 6.0f}));
    // The size 3 x 6 is kept, so the centre is 10 + 1.5 and 20 + 3.
    EXPECT_EQ(moved.Centre(), (Gui::Vector2{11.5f, 23.0f}));
}

TEST(GuiGeometry, VectorsCompareExactly)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ((Gui::Vector2{1.0f, 2.0f} * Gui::Vector2{3.0f, 4.0f}), (Gui::Vector2{3.0f, 8.0f}));
    // NaN equals nothing, itself included, so a vector that holds one is unequal even to an
    // identical copy.
    EXPECT_NE((Gui::Vector2{nan, 0.0f}), (Gui::Vector2{nan, 0.0f}));
    // The minimum is taken per component, so the result need not be either argument.
    EXPECT_EQ(Gui::Min({1.0f, 5.0f}, {2.0f, 4.0f}), (Gui::Vector2{1.0f, 4.0f}));
    EXPECT_EQ((Gui::Vector2{3.0f, 4.0f}).Length(), 5.0f);
}

TEST(GuiGeometry, TwoDimensionalTransformsComposeRotateAndInvert)
{
    const Gui::ChildLayout some{2.0f, 0.5f, -1.0f, 3.0f, 7.0f, -4.0f, 9.0f};
    Gui::ChildLayout expected = some;
    // Compose resets the spare to 0, even when the other side is the identity.
    expected.spare = 0.0f;
    ExpectLayout(Gui::ChildLayout::Compose(Gui::ChildLayout::Identity(), some), expected);
    ExpectLayout(Gui::ChildLayout::Compose(some, Gui::ChildLayout::Identity()), expected);

    // Compose applies the inner transform first.
    const Gui::ChildLayout scale = Gui::ChildLayout::Scale({2.0f, 2.0f});
    Gui::ChildLayout shift;
    shift.SetTranslation({1.0f, 0.0f});
    // The origin is shifted to 1 and then doubled to 2; the opposite order would leave it at 1.
    EXPECT_EQ(Gui::ChildLayout::Compose(scale, shift).Transform({0.0f, 0.0f}), (Gui::Vector2{2.0f, 0.0f}));
    ExpectLayout(Gui::ChildLayout::Compose(some.Inverse(), some), Gui::ChildLayout::Identity(), 1e-6f);

    Gui::ChildLayout turn;
    // Angles are in degrees, and a positive one turns the x axis towards the y axis.
    turn.SetRotation(90.0f);
    const Gui::Vector2 p = turn.Transform({1.0f, 0.0f});
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(turn.Angle(), 90.0f);
    turn.SetRotation(-135.0f);
    // Angle returns a signed value, so -135 does not come back as 225.
    EXPECT_NEAR(turn.Angle(), -135.0f, 1e-4f);

    Gui::ChildLayout map;
    map.spare = 5.0f;
    // The map sends the first point to (0, 0), the second to (1, 0) and the third to (0, 1), so
    // (1, 2) becomes (1/2, 2/4). Unlike Compose, it leaves the spare alone.
    map.SetFromThreePoints({0.0f, 0.0f}, {2.0f, 0.0f}, {0.0f, 4.0f});
    EXPECT_EQ(map.Transform({1.0f, 2.0f}), (Gui::Vector2{0.5f, 0.5f}));
    EXPECT_EQ(map.spare, 5.0f);

    // A degenerate triangle gives a map no point satisfies.
    map.SetFromThreePoints({1.0f, 1.0f}, {1.0f, 1.0f}, {3.0f, 1.0f});
    const Gui::Vector2 uv = map.Transform({1.0f, 1.0f});
    EXPECT_FALSE(std::isfinite(uv.x) && std::isfinite(uv.y));
}

TEST(GuiGeometry, ThreeDimensionalTransformsFollowTheirRotateOrder)
{
    QelAssertCapture asserts;
    const float a = 0.3f, b = -0.7f, c = 1.1f;
    const float cx = std::cos(a), sx = std::sin(a), cy = std::cos(b), sy = std::sin(b), cz = std::cos(c), sz = std::sin(c);
    const float Rx[3][3] = {{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}};
    const float Ry[3][3] = {{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}};
    const float Rz[3][3] = {{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}};
    // Multiplies A * B * C, so with column vectors the rotation on the right is applied first.
    auto product = [](const float (&A)[3][3], const float (&B)[3][3], const float (&C)[3][3]) {
        Gui::Transform3D T;
        float AB[3][3];
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) AB[r][k] = A[r][0] * B[0][k] + A[r][1] * B[1][k] + A[r][2] * B[2][k];
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) T.m[r][k] = AB[r][0] * C[0][k] + AB[r][1] * C[1][k] + AB[r][2] * C[2][k];
        return T;
    };
    struct Row
    {
        int32_t order;
        Gui::Transform3D expected;
    };
    // Order 2 is y * x * z, order 3 is y * z * x and order 5 is x * y * z. The angles differ in
    // size and sign, so a wrong order gives a different matrix.
    for (const Row& row : std::vector<Row>{{2, product(Ry, Rx, Rz)}, {3, product(Ry, Rz, Rx)}, {5, product(Rx, Ry, Rz)}}) {
        // The translation is set first to show that SetRotation keeps it. The rotate order must be
        // set before the angles, because it selects the product.
        Gui::Transform3D T = Gui::Transform3D::Translation({1.0f, 2.0f, 3.0f});
        T.SetRotateOrder(row.order);
        T.SetRotation(a, b, c);
        ExpectMatrix(T, row.expected.m, 1e-6f);
        EXPECT_EQ(T.t.z, 3.0f);
        EXPECT_EQ(T.RotateOrder, row.order);

        const Gui::Transform3D inverse = T.Inverse();
        const XVector3f back = inverse.TransformPoint(T.TransformPoint(XVector3f{4.0f, -5.0f, 6.0f}));
        EXPECT_NEAR(back.x, 4.0f, 1e-5f);
        EXPECT_NEAR(back.y, -5.0f, 1e-5f);
        EXPECT_NEAR(back.z, 6.0f, 1e-5f);
        // The result has order 3 whichever of the three orders the inputs carried.
        EXPECT_EQ(Gui::Transform3D::Compose(T, inverse).RotateOrder, 3);
    }
    EXPECT_EQ(asserts.Count(), 0u);

    Gui::Transform3D odd = Gui::Transform3D::Scale(2.0f, 3.0f, 4.0f);
    // Order 4 is not supported: SetRotation raises one assert and leaves the scale matrix as it
    // was.
    odd.SetRotateOrder(4);
    odd.SetRotation(a, b, c);
    const float unchanged[3][3] = {{2, 0, 0}, {0, 3, 0}, {0, 0, 4}};
    ExpectMatrix(odd, unchanged, 0.0f);
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.Entries()[0].condition, "0 && \"Unsupported rotate order\"");
    EXPECT_EQ(asserts.Entries()[0].file, "GuiScreenMode");

    // A 2-D inner transform is raised with its spare as the depth.
    const Gui::ChildLayout inner{0.0f, -1.0f, 1.0f, 0.0f, 10.0f, 20.0f, 0.5f};
    // The inner layout takes (1, 0) to (0 + 10, 1 + 20) at depth 0.5, and the scale doubles that
    // to (20, 42, 1).
    const XVector3f p = Gui::Transform3D::Compose(Gui::Transform3D::Scale(2.0f, 2.0f, 2.0f), inner).TransformPoint(Gui::Vector2{1.0f, 0.0f});
    EXPECT_EQ(p.x, 20.0f);
    EXPECT_EQ(p.y, 42.0f);
    EXPECT_EQ(p.z, 1.0f);
}

TEST(GuiGeometry, RectanglesAndLayoutsReadFromTheGuiFileInEitherOrder)
{
    for (const std::endian order : {std::endian::little, std::endian::big}) {
        Gui::DataFileWriter writer(order);
        // The file stores a rectangle as position and size, so 10 + 30 = 40 and 20 + 40 = 60 are
        // its far edges. The layout follows as x, y and an angle in degrees.
        writer.AddRecord(Gui::Hash::Of("Shapes")).Float(10.0f).Float(20.0f).Float(30.0f).Float(40.0f).Float(5.0f).Float(6.0f).Float(90.0f);
        const std::string file = writer.Write();
        Gui::DataLibImpl::Init();
        ASSERT_TRUE(Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
        Gui::DataCursor cursor;
        ASSERT_TRUE(Gui::DataLibImpl::Open(cursor, Gui::Hash::Of("Shapes")));
        Gui::Rect rect;
        rect.Read(cursor);
        EXPECT_EQ(rect.x0, 10.0f);
        EXPECT_EQ(rect.y0, 20.0f);
        EXPECT_EQ(rect.x1, 40.0f);
        EXPECT_EQ(rect.y1, 60.0f);
        Gui::ChildLayout layout;
        // Set beforehand to show that Read overwrites the spare too.
        layout.spare = 3.0f;
        layout.Read(cursor);
        Gui::ChildLayout turned;
        turned.SetRotation(90.0f);
        turned.SetTranslation({5.0f, 6.0f});
        ExpectLayout(layout, turned);
        // Four floats for the rectangle and three for the layout use up the record exactly.
        EXPECT_EQ(cursor.m_Size, 0u);
        Gui::DataLibImpl::Done();
    }
}

}  // namespace
