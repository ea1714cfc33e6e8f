// The bound action: spheres and boxes of geometry, shapes and interior nodes, carried through
// matrix cores, the total box, programmable-shader streams and skins.
#include "SceneTestSupport.h"

#include "XS/XBone.h"
#include "XS/XBoundAction.h"
#include "XS/XFullScreenQuad.h"
#include "XS/XGeoSet.h"
#include "XS/XGroup.h"
#include "XS/XInterleavedGeoSet.h"
#include "XS/XMatrix.h"
#include "XS/XPsGeoSet.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XShape.h"
#include "XS/XSkeleton.h"
#include "XS/XSkin.h"
#include "XS/XUniform.h"
#include "XS/XVertexAttributeSets.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

using namespace XSTest;

// A shape of triangles on these points.
QelPtr<XShape> PointShape(std::initializer_list<XCoord3f> points)
{
    QelPtr<XCoord3fSet> coords = New<XCoord3fSet>();
    // No indices are set, because the bounds come from the coordinate set alone.
    XCoord3f* pPoints = coords->EditData(static_cast<uint32_t>(points.size()));
    for (const XCoord3f& p : points) *pPoints++ = p;
    QelPtr<XTriangleSet> triangles = New<XTriangleSet>();
    triangles->SetCoordSet(coords);
    QelPtr<XShape> shape = New<XShape>();
    shape->SetGeometry(triangles);
    return shape;
}

// pCore may be null for a group without a matrix. A core passed as a temporary QelPtr outlives the
// call only through the group's hold on it.
QelPtr<XGroup> BoundGroupOf(XCore* pCore, std::initializer_list<XNode*> children)
{
    QelPtr<XGroup> group = New<XGroup>();
    group->SetCore(pCore);
    for (XNode* pChild : children) group->AppendChild(pChild);
    return group;
}

QelPtr<XMatrix> BoundTranslation(float x, float y, float z)
{
    QelPtr<XMatrix> core = New<XMatrix>();
    XMatrix43f m = XMatrix43f::Identity;
    m.SetTranslation(x, y, z);
    core->SetMatrix(m);
    return core;
}

// Allows 1e-5 on each component, since centres and radii come out of rounded arithmetic.
void ExpectSphere(const XBoundSphere& sphere, XVector3f centre, float fRadius, const char* pszWhat)
{
    EXPECT_NEAR(sphere.center.x, centre.x, 1e-5f) << pszWhat;
    EXPECT_NEAR(sphere.center.y, centre.y, 1e-5f) << pszWhat;
    EXPECT_NEAR(sphere.center.z, centre.z, 1e-5f) << pszWhat;
    EXPECT_NEAR(sphere.radius, fRadius, 1e-5f) << pszWhat;
}

// Compares exactly, so the expected corners must be floats the action reaches without rounding.
// One vector of six numbers makes a failure print the whole box.
void ExpectBox(const XBoundBox& box, XVector3f lo, XVector3f hi, const char* pszWhat)
{
    EXPECT_EQ(std::vector<float>({box.minimum.x, box.minimum.y, box.minimum.z, box.maximum.x, box.maximum.y, box.maximum.z}),
              std::vector<float>({lo.x, lo.y, lo.z, hi.x, hi.y, hi.z}))
        << pszWhat;
}

// Compares bytes, so only the exact kEmpty pattern counts; a box inverted in some other way is not
// empty.
bool IsEmptyBox(const XBoundBox& box)
{
    return std::memcmp(&box, &XBoundBox::kEmpty, sizeof box) == 0;
}

// An interior node stores the union of its children's spheres and the total box of everything
// bounded so far in the application, not its subtree's; without children its sphere is empty.
TEST(SceneBound, InteriorNodesStoreTheUnionAndTheTotalBoxSoFar)
{
    QelPtr<XShape> first = PointShape({{0, 0, 0}, {2, 0, 0}});
    QelPtr<XInteriorNode> empty = New<XInteriorNode>();
    QelPtr<XShape> bare = New<XShape>();
    // This stale sphere is there to be overwritten. Left in place, it would reach down to x = -4,
    // and the root could not come out as a sphere from 0 to 12.
    bare->SetBounds({{1, 1, 1}, 5});
    QelPtr<XShape> second = PointShape({{10, 0, 0}, {12, 0, 0}});
    QelPtr<XInteriorNode> root = New<XInteriorNode>();
    // The order matters: the empty node comes between the two shapes with points, so its box can
    // hold only the first one's.
    for (XNode* pChild : {static_cast<XNode*>(first), static_cast<XNode*>(empty), static_cast<XNode*>(bare),
                          static_cast<XNode*>(second)})
        root->AppendChild(pChild);

    QelPtr<XBoundAction> action = NewAction<XBoundAction>();
    ASSERT_EQ(action->Apply(root), S_OK);
    ExpectSphere(first->GetBounds(), {1, 0, 0}, 1, "first");
    ExpectBox(first->GetGeometry()->GetBoundBox(), {0, 0, 0}, {2, 0, 0}, "first's geometry");
    EXPECT_EQ(empty->GetBounds().radius, -1.0f);
    ExpectBox(empty->GetBoundBox(), {0, 0, 0}, {2, 0, 0}, "the empty node's box: the total so far");
    EXPECT_EQ(bare->GetBounds().radius, -1.0f) << "a shape without geometry";
    // The two filled spheres span x from 0 to 2 and from 10 to 12. The sphere around both spans 0
    // to 12, hence centre 6 and radius 6; the spheres of radius -1 add nothing.
    ExpectSphere(root->GetBounds(), {6, 0, 0}, 6, "root");
    ExpectBox(root->GetBoundBox(), {0, 0, 0}, {12, 0, 0}, "root");
    ExpectBox(*action->GetTotalBox(), {0, 0, 0}, {12, 0, 0}, "total");
    ExpectSphere(*action->GetBoundSphere(), {6, 0, 0}, 6, "the action's sphere");
}

// A matrix core's group stores its children's sphere in the parent's coordinates. The total box
// grows by each geometry set's box in the root's coordinates and, as it always has, by the set's
// own box too. A changed transform is rebuilt first.
TEST(SceneBound, MatrixCoresCarryTheChildrensSphere)
{
    QelPtr<XShape> shape = PointShape({{0, 0, 0}, {2, 0, 0}});
    QelPtr<XGroup> group = BoundGroupOf(BoundTranslation(5, 0, 0), {shape});
    QelPtr<XTransform> transform = New<XTransform>();
    transform->SetTranslate({0, 10, 0});
    QelPtr<XGroup> root = BoundGroupOf(transform, {group});
    QelPtr<XBoundAction> action = NewAction<XBoundAction>();
    ASSERT_EQ(action->Apply(root), S_OK);
    ExpectSphere(shape->GetBounds(), {1, 0, 0}, 1, "shape");
    ExpectSphere(group->GetBounds(), {6, 0, 0}, 1, "group");
    ExpectSphere(root->GetBounds(), {6, 10, 0}, 1, "root");
    // The set's own box spans x 0 to 2 at y 0; in the root's coordinates it spans 5 to 7 at y 10.
    // Their union is (0, 0, 0) to (7, 10, 0).
    ExpectBox(*action->GetTotalBox(), {0, 0, 0}, {7, 10, 0}, "total");
    // Element m[3][1] is the y translation. It would still be 10 if the root's core were left on
    // the matrix, and would shift whatever is visited next.
    EXPECT_EQ(action->GetMatrix()->m[3][1], 0.0f) << "each core's matrix is taken back";
}

// Flag 0x04 makes the action pass over the group and everything below it, while Apply still
// succeeds. Both spheres are preset to values the geometry cannot give: a visit would have written
// centre (1, 0, 0) and radius 1.
TEST(SceneBound, AHiddenGroupKeepsItsBounds)
{
    QelPtr<XShape> shape = PointShape({{0, 0, 0}, {2, 0, 0}});
    shape->SetBounds({{7, 7, 7}, 7});
    QelPtr<XGroup> hidden = BoundGroupOf(nullptr, {shape});
    hidden->SetBounds({{3, 3, 3}, 3});
    hidden->SetFlags(static_cast<uint8_t>(hidden->GetFlags() | 0x04));
    QelPtr<XBoundAction> action = NewAction<XBoundAction>();
    ASSERT_EQ(action->Apply(hidden), S_OK);
    ExpectSphere(hidden->GetBounds(), {3, 3, 3}, 3, "hidden");
    ExpectSphere(shape->GetBounds(), {7, 7, 7}, 7, "below it");
}

// Quantised points: extremes of the integers, scaled per axis.
TEST(SceneBound, QuantisedAndFourFloatPointsGiveTheirBoxes)
{
    QelPtr<XCoord3sSet_4fScale> scaled = New<XCoord3sSet_4fScale>();
    XCoord3s* pScaled = scaled->EditData(2);
    // The integers are divided by 32768 and multiplied by the scale of their axis: x gives 16384 /
    // 32768 * 2 = 1 and z gives 8192 / 32768 * 4 = 1. The fourth scale, 99, has no effect.
    pScaled[0] = {-16384, 0, 8192};
    pScaled[1] = {16384, 32767, -8192};
    scaled->SetScale({2, 1, 4, 99});
    QelPtr<XCoord3sSet_1uScale> fixed = New<XCoord3sSet_1uScale>();
    XCoord3s* pFixed = fixed->EditData(2);
    // With 4 fractional bits the integers are divided by 16: 48 becomes 3, -32 becomes -2 and 8
    // becomes 0.5.
    pFixed[0] = {16, -32, 0};
    pFixed[1] = {48, 8, 16};
    fixed->SetFractionalBits(4);
    QelPtr<XCoord3sSet_1uScale> vanishing = New<XCoord3sSet_1uScale>();
    vanishing->EditData(1)[0] = {16, 16, 16};
    // 16 divided by 2 to the power of 200 is far below the smallest float, so the point must land
    // on the origin. A scale built by shifting an integer could not take this count.
    vanishing->SetFractionalBits(200);
    QelPtr<XCoord4fSet> four = New<XCoord4fSet>();
    XCoord4f* pFour = four->EditData(2);
    pFour[0] = {1, 2, 3, 100};
    pFour[1] = {-1, 5, 0, -100};

    const struct
    {
        XCoordSet* pSet;
        XVector3f lo, hi;
    } cases[] = {
        {scaled, {-1, 0, -1}, {1, 32767.0f / 32768.0f, 1}},
        {fixed, {1, -2, 0}, {3, 0.5f, 1}},
        {vanishing, {0, 0, 0}, {0, 0, 0}},
        {four, {-1, 2, 0}, {1, 5, 3}},
    };
    for (const auto& c : cases) {
        QelPtr<XTriangleSet> triangles = New<XTriangleSet>();
        triangles->SetCoordSet(c.pSet);
        QelPtr<XShape> shape = New<XShape>();
        shape->SetGeometry(triangles);
        QelPtr<XBoundAction> action = NewAction<XBoundAction>();
        // The move by 10 in z tells the two boxes apart: the set's own stays unmoved, while the
        // total runs from the unmoved minimum to the moved maximum. The group is a temporary, so
        // the checks below use only the set and the action.
        ASSERT_EQ(action->Apply(BoundGroupOf(BoundTranslation(0, 0, 10), {shape})), S_OK);
        const char* pszName = c.pSet->GetClass()->GetName();
        ExpectBox(triangles->GetBoundBox(), c.lo, c.hi, pszName);
        ExpectBox(*action->GetTotalBox(), c.lo, {c.hi.x, c.hi.y, c.hi.z + 10}, pszName);
    }
}

// Neither geometry gives the action anything to grow with, so the total stays empty and both
// shapes get the empty sphere. The interleaved set's own box of 10000 each way must not leak into
// the total, where it would swamp real bounds.
TEST(SceneBound, InterleavedSetsAndFullScreenQuadsTouchNothingButTheirOwn)
{
    QelPtr<XInterleavedGeoSet> interleaved = New<XInterleavedGeoSet>();
    QelPtr<XShape> shape = New<XShape>();
    shape->SetGeometry(interleaved);
    QelPtr<XShape> quad = New<XShape>();
    quad->SetGeometry(New<XFullScreenQuad>());
    QelPtr<XInteriorNode> root = New<XInteriorNode>();
    root->AppendChild(shape);
    root->AppendChild(quad);
    QelPtr<XBoundAction> action = NewAction<XBoundAction>();
    QelAssertCapture capture;
    ASSERT_EQ(action->Apply(root), S_OK);
    EXPECT_EQ(capture.Count(), 0u) << "a full-screen quad is no unbound class here";
    ExpectBox(interleaved->GetBoundBox(), {-10000, -10000, -10000}, {10000, 10000, 10000}, "interleaved");
    EXPECT_EQ(shape->GetBounds().radius, -1.0f);
    EXPECT_EQ(quad->GetBounds().radius, -1.0f);
    EXPECT_TRUE(IsEmptyBox(*action->GetTotalBox()));
}

// Copies the bytes into the stream, so the caller's array may go away afterwards. Nothing here
// checks nBytes against the format and dimensions, which lets the tests describe 0 or 5 components
// over any data.
QelPtr<XPsVertexDataSet> Stream(PsVertexStreamUsageEnum eUsage, const char* pszName, int32_t nFormat, int32_t nDimensions,
                                const void* pData, uint32_t nBytes)
{
    QelPtr<XPsVertexDataSet> stream = New<XPsVertexDataSet>();
    stream->SetUsageType(eUsage);
    stream->SetPsParameterName(pszName);
    stream->SetFormat(nFormat);
    stream->SetDimensions(nDimensions);
    std::memcpy(stream->EditData(nBytes), pData, nBytes);
    return stream;
}

// Position streams start from a box of zeros. Quantised positions are scaled by the instance's
// "deQuantValues" and stay in the geometry's coordinates; float positions go to the root's.
TEST(SceneBound, PositionStreamsOfProgrammableShapes)
{
    constexpr int32_t kShort = 0x1402;
    constexpr int32_t kFloat = 0x1406;
    // Shorts are divided by 32768, so 16384 is 0.5, and then multiplied by 2, 4 and 8 for x, y and
    // z. That makes shorts3 the point (1, -2, 0) and shorts4 (1, 2, 4), with the 99 left out.
    const int16_t shorts3[] = {16384, -16384, 0};
    const int16_t shorts4[] = {16384, 16384, 16384, 99};
    const float floats3[] = {1, 2, 3};
    // Each expected box joins the point with the origin, where the box starts: (1, 2, 3) moved by
    // 10 in x gives (0, 0, 0) to (11, 2, 3), while short points do not show the 10. With unknown
    // usage the name inPosition makes a stream positions and Positions does not; a usage of
    // normals wins over the name.
    const struct
    {
        const char* pszCase;
        QelPtr<XPsVertexDataSet> stream;
        bool bPosition;
        XVector3f lo, hi;
    } cases[] = {
        {"short 3", Stream(kPsVertexStreamUsage_Position, "", kShort, 3, shorts3, sizeof shorts3), true, {0, -2, 0}, {1, 0, 0}},
        {"short 4", Stream(kPsVertexStreamUsage_Position, "", kShort, 4, shorts4, sizeof shorts4), true, {0, 0, 0}, {1, 2, 4}},
        {"float 3", Stream(kPsVertexStreamUsage_Position, "", kFloat, 3, floats3, sizeof floats3), true, {0, 0, 0}, {11, 2, 3}},
        {"float 0", Stream(kPsVertexStreamUsage_Position, "", kFloat, 0, floats3, sizeof floats3), true, {0, 0, 0}, {0, 0, 0}},
        {"named", Stream(kPsVertexStreamUsage_Unknown, "inPosition", kFloat, 3, floats3, sizeof floats3), true, {0, 0, 0}, {11, 2, 3}},
        {"misnamed", Stream(kPsVertexStreamUsage_Unknown, "Positions", kFloat, 3, floats3, sizeof floats3), false, {}, {}},
        {"normals", Stream(kPsVertexStreamUsage_Normal, "Position", kFloat, 3, floats3, sizeof floats3), false, {}, {}},
    };
    for (const auto& c : cases) {
        QelPtr<XUniformMatrix4f> dequantisation = New<XUniformMatrix4f>();
        dequantisation->SetName("deQuantValues");
        XMatrix4f values{};
        values.m[0][0] = 2;
        values.m[1][0] = 4;
        values.m[2][0] = 8;
        dequantisation->SetValue(values);
        QelPtr<XUniformInstance> uniform = New<XUniformInstance>();
        uniform->SetContents(dequantisation);
        QelPtr<XPsShaderInstance> instance = New<XPsShaderInstance>();
        instance->AppendUniform(uniform);
        QelPtr<XPsGeoSet> set = New<XPsGeoSet>();
        set->AppendVertexData(c.stream);
        // Held as a copy, because GetBoundBox returns a reference and would otherwise be compared
        // with itself after Apply.
        const XBoundBox ownBefore = set->GetBoundBox();
        QelPtr<XPsShape> shape = New<XPsShape>();
        shape->SetShader(instance);
        shape->SetGeometry(set);

        QelPtr<XBoundAction> action = NewAction<XBoundAction>();
        ASSERT_EQ(action->Apply(BoundGroupOf(BoundTranslation(10, 0, 0), {shape})), S_OK) << c.pszCase;
        EXPECT_EQ(std::memcmp(&set->GetBoundBox(), &ownBefore, sizeof ownBefore), 0) << c.pszCase;
        if (!c.bPosition) {
            EXPECT_TRUE(IsEmptyBox(*action->GetTotalBox())) << c.pszCase;
            continue;
        }
        ExpectBox(*action->GetTotalBox(), c.lo, c.hi, c.pszCase);
        // The shape's sphere is made from the total box, which here holds just this stream and the
        // origin, as each case has its own action.
        XBoundSphere sphere;
        XBoundSphere::FromBox(sphere, *action->GetTotalBox());
        ExpectSphere(shape->GetBounds(), sphere.center, sphere.radius, c.pszCase);
    }
}

// Five components make no position in either format. The action reports the stream once and keeps
// the zeros the box starts from, so the total is a point at the origin and not the empty box.
TEST(SceneBound, PositionStreamsOfOtherDimensionsAreReportedAndBoundAtTheOrigin)
{
    const float floats[5] = {1, 2, 3, 4, 5};
    for (const int32_t nFormat : {0x1402, 0x1406}) {
        QelPtr<XPsGeoSet> set = New<XPsGeoSet>();
        set->AppendVertexData(Stream(kPsVertexStreamUsage_Position, "", nFormat, 5, floats, sizeof floats));
        QelPtr<XPsShape> shape = New<XPsShape>();
        shape->SetGeometry(set);
        QelPtr<XBoundAction> action = NewAction<XBoundAction>();
        QelAssertCapture capture;
        ASSERT_EQ(action->Apply(shape), S_OK);
        EXPECT_EQ(capture.Count(), 1u) << nFormat;
        ExpectBox(*action->GetTotalBox(), {0, 0, 0}, {0, 0, 0}, "origin");
    }
    // A programmable shape without shader or geometry is bound by what it has.
    QelPtr<XPsShape> bare = New<XPsShape>();
    QelPtr<XBoundAction> action = NewAction<XBoundAction>();
    EXPECT_EQ(action->Apply(bare), S_OK);
}

// A skin's sphere moves by the centre of its skeleton's sphere; the last programmable shape met
// takes it too. A skeleton that is no interior node is reported and left out.
TEST(SceneBound, ASkinFollowsItsSkeleton)
{
    QelPtr<XBone> bone = New<XBone>();
    bone->AppendChild(PointShape({{0, 4, 0}, {0, 6, 0}}));
    QelPtr<XPsShape> skinned = New<XPsShape>();
    QelPtr<XSkin> skin = New<XSkin>();
    skin->AppendChild(skinned);
    // This shape comes after the programmable one but does not replace it as the last programmable
    // shape met. Its sphere is the whole union, since the other child has no geometry.
    skin->AppendChild(PointShape({{0, 0, 0}, {2, 0, 0}}));
    skin->SetSkeleton(bone);

    QelPtr<XBoundAction> action = NewAction<XBoundAction>();
    ASSERT_EQ(action->Apply(skin), S_OK);
    ExpectSphere(skin->GetBounds(), {1, 0, 0}, 1, "the skin keeps its children's union");
    // The bone's points give the centre (0, 5, 0), so (1, 0, 0) becomes (1, 5, 0) and the radius
    // stays 1.
    ExpectSphere(*action->GetBoundSphere(), {1, 5, 0}, 1, "moved by the skeleton's centre");
    ExpectSphere(skinned->GetBounds(), {1, 5, 0}, 1, "the programmable shape");

    // The same action is applied again and its sphere must start afresh; a leftover from the first
    // run would still show y = 5.
    skin->SetSkeleton(New<XSkeleton>());
    QelAssertCapture capture;
    ASSERT_EQ(action->Apply(skin), S_OK);
    EXPECT_TRUE(capture.Saw("pObj->GetClass()->IsKindOf(&T::c_class)"));
    ExpectSphere(*action->GetBoundSphere(), {1, 0, 0}, 1, "not moved");
}

TEST(SceneBound, OnlyInvertedBoxesAreReportedWhenTheTotalGrows)
{
    QelPtr<XBoundAction> action = NewAction<XBoundAction>();
    action->BeginApply(nullptr);
    QelAssertCapture capture;
    action->GrowTotalBox(XBoundBox::kEmpty);
    EXPECT_EQ(capture.Count(), 0u);
    // Only y is inverted, 5 against 1, so exactly one condition fails.
    action->GrowTotalBox({{0, 5, 0}, {1, 1, 1}});
    EXPECT_TRUE(capture.Saw("pBox->m_Min.y <= pBox->m_Max.y"));
    EXPECT_EQ(capture.Count(), 1u);
    // On each axis this box reaches at least as far as the inverted one's minimum and maximum, so
    // the expected total is the same whether that one was joined or left out.
    action->GrowTotalBox({{-1, -1, -1}, {1, 1, 1}});
    ExpectBox(*action->GetTotalBox(), {-1, -1, -1}, {1, 1, 1}, "total");
}

}  // namespace
