// The flatten action: transforms baked into copies of the geometry below them, interior nodes
// dissolved into the nearest node that stays, and the sources left as they were.
#include "ActionGraphSupport.h"

#include "XS/XBinSelector.h"
#include "XS/XFlattenAction.h"
#include "XS/XIndexArray.h"
#include "XS/XSlGeoSet.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace XSTest;

template <class Set>
std::vector<float> FlattenValues(Set* pSet)
{
    std::vector<float> values;
    for (uint32_t n = 0; n < pSet->GetCount(); ++n) {
        const auto& v = pSet->GetData()[n];
        values.insert(values.end(), {v.x, v.y, v.z});
    }
    return values;
}

XGeoSet* GeoSetOf(XNode* pShape)
{
    return static_cast<XGeoSet*>(static_cast<XShape*>(pShape)->GetGeometry());
}

QelPtr<XFlattenAction> MakeFlatten(uint32_t uOptions)
{
    QelPtr<XFlattenAction> action = NewAction<XFlattenAction>();
    if (action) action->SetFlattenOptions(uOptions);
    return action;
}

// A group scaling x by 2 and moving by (1, 2, 3), over a shape whose triangle set has two points
// and one normal: the group loses its core, its child becomes a copy of the shape over a copy of
// the set, whose points took the matrix and whose normal its inverse transpose; the sources stay.
TEST(FlattenAction, BakesAMatrixIntoCopiesOfTheGeometry)
{
    QelPtr<XShape> shape = MakeCoordShape({{0, 0, 0}, {1, 0, 0}});
    QelPtr<XNormal3fSet> normals = New<XNormal3fSet>();
    *normals->EditData(1) = {1, 1, 0};
    GeoSetOf(shape)->SetNormalSet(normals);
    XMatrix43f m;
    m.SetTranslation(1, 2, 3);
    m.m[0][0] = 2;
    QelPtr<XGroup> root = MakeGroup(MakeMatrixCore(m), {shape});
    XGeoSet* pSourceSet = GeoSetOf(shape);
    XCoordSet* pSourceCoords = pSourceSet->GetCoordSet();

    QelPtr<XFlattenAction> action = MakeFlatten(IXFlattenAction::kBakeTransforms);
    ASSERT_TRUE(action);
    ASSERT_EQ(action->Apply(root), S_OK);
    EXPECT_EQ(root->GetCore(), nullptr);
    ASSERT_EQ(root->GetChildCount(), 1u);
    XNode* pCopy = root->GetChild(0);
    ASSERT_NE(pCopy, shape);
    ASSERT_NE(GeoSetOf(pCopy), pSourceSet);
    EXPECT_EQ(FlattenValues(static_cast<XCoord3fSet*>(GeoSetOf(pCopy)->GetCoordSet())), std::vector<float>({1, 2, 3, 3, 2, 3}));
    EXPECT_EQ(FlattenValues(static_cast<XNormal3fSet*>(GeoSetOf(pCopy)->GetNormalSet())), std::vector<float>({0.5f, 1, 0}))
        << "through the inverse transpose, not renormalised";

    EXPECT_EQ(GeoSetOf(shape), pSourceSet);
    EXPECT_EQ(pSourceSet->GetCoordSet(), pSourceCoords);
    EXPECT_EQ(FlattenValues(static_cast<XCoord3fSet*>(pSourceCoords)), std::vector<float>({0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(FlattenValues(normals.operator XNormal3fSet*()), std::vector<float>({1, 1, 0}));
}

// What stays shared: an identity core goes with nothing copied; a core with the animated flag (on
// itself or on its group) stays, and nothing below it moves, not even by the enclosing matrix.
TEST(FlattenAction, LeavesIdentitiesAndAnimatedCoresUnbaked)
{
    const struct
    {
        const char* pszWhat;
        bool bIdentity;
        bool bFlagCore;
        bool bFlagGroup;
    } cases[] = {
        {"identity", true, false, false},
        {"animated core", false, true, false},
        {"animated group", false, false, true},
    };
    for (const auto& c : cases) {
        QelPtr<XShape> shape = MakeCoordShape({{1, 1, 1}});
        QelPtr<XMatrix> core = c.bIdentity ? MakeMatrixCore(XMatrix43f::Identity) : MakeTranslation(1, 2, 3);
        QelPtr<XGroup> inner = MakeGroup(core, {shape});
        if (c.bFlagCore) core->SetFlags(core->GetFlags() | XContainer::kFlagAnimated);
        if (c.bFlagGroup) inner->SetFlags(inner->GetFlags() | XContainer::kFlagAnimated);
        QelPtr<XGroup> root = MakeGroup(c.bIdentity ? nullptr : MakeTranslation(5, 0, 0).operator XMatrix*(), {inner});

        QelPtr<XFlattenAction> action = MakeFlatten(IXFlattenAction::kBakeTransforms);
        ASSERT_EQ(action->Apply(root), S_OK) << c.pszWhat;
        EXPECT_EQ(root->GetCore(), nullptr) << c.pszWhat;
        EXPECT_EQ(ChildrenOf(root), std::vector<XNode*>({inner})) << c.pszWhat;
        EXPECT_EQ(inner->GetCore(), c.bIdentity ? nullptr : static_cast<XCore*>(core)) << c.pszWhat;
        EXPECT_EQ(ChildrenOf(inner), std::vector<XNode*>({shape})) << c.pszWhat << ": the shape is shared";
        EXPECT_EQ(FlattenValues(static_cast<XCoord3fSet*>(GeoSetOf(shape)->GetCoordSet())), std::vector<float>({1, 1, 1}));
    }
}

// Root > [A > [s1, B (bin selector) > [s4, s5], s2], s3]: A is dissolved and its children follow
// the root's remaining ones; the bin selector stays with its own children.
TEST(FlattenAction, DissolvesInteriorNodesIntoTheNodeThatStays)
{
    QelPtr<XShape> s1 = MakeCoordShape({}), s2 = MakeCoordShape({}), s3 = MakeCoordShape({});
    QelPtr<XShape> s4 = MakeCoordShape({}), s5 = MakeCoordShape({});
    QelPtr<XBinSelector> bin = MakeGroup<XBinSelector>(nullptr, {s4, s5});
    QelPtr<XInteriorNode> a = MakeGroup<XInteriorNode>(nullptr, {s1, bin, s2});
    QelPtr<XGroup> root = MakeGroup(nullptr, {a, s3});

    QelPtr<XFlattenAction> action = MakeFlatten(IXFlattenAction::kDissolveInteriorNodes);
    ASSERT_EQ(action->Apply(root), S_OK);
    EXPECT_EQ(ChildrenOf(root), std::vector<XNode*>({s3, s1, bin, s2}));
    EXPECT_EQ(ChildrenOf(bin), std::vector<XNode*>({s4, s5}));
    EXPECT_EQ(ChildrenOf(a), std::vector<XNode*>({s1, bin, s2})) << "the dissolved node itself is not emptied";
}

// Both bits: the baking pass copies the group that held the matrix (its source keeps core and
// shape), then the dissolving pass hoists the baked copy of the shape into the root.
TEST(FlattenAction, BakesFirstThenDissolves)
{
    QelPtr<XShape> s1 = MakeCoordShape({{0, 0, 0}});
    QelPtr<XShape> s2 = MakeCoordShape({});
    QelPtr<XMatrix> core = MakeTranslation(1, 0, 0);
    QelPtr<XGroup> a = MakeGroup(core, {s1});
    QelPtr<XGroup> root = MakeGroup(nullptr, {a, s2});

    QelPtr<XFlattenAction> action = MakeFlatten(IXFlattenAction::kDissolveInteriorNodes | IXFlattenAction::kBakeTransforms);
    ASSERT_EQ(action->Apply(root), S_OK);
    EXPECT_EQ(action->GetFlattenOptions(), 3u);
    ASSERT_EQ(root->GetChildCount(), 2u);
    EXPECT_EQ(root->GetChild(0), s2);
    XNode* pBaked = root->GetChild(1);
    ASSERT_NE(pBaked, s1);
    EXPECT_EQ(FlattenValues(static_cast<XCoord3fSet*>(GeoSetOf(pBaked)->GetCoordSet())), std::vector<float>({1, 0, 0}));
    EXPECT_EQ(a->GetCore(), core);
    EXPECT_EQ(ChildrenOf(a), std::vector<XNode*>({s1}));
}

// A shading-language set whose positions move becomes a new set holding only its index set,
// primitive count and vertex data (the moved sets in place of the old ones).
TEST(FlattenAction, RebuildsAShadingLanguageSetAroundItsMovedData)
{
    QelPtr<XSlGeoSet> set = New<XSlGeoSet>();
    QelPtr<XCoord3fSet> coords = MakeCoords({{0, 0, 0}});
    QelPtr<XTexCoord2fSet> uvs = New<XTexCoord2fSet>();
    QelPtr<XTangent3fSet> tangents = New<XTangent3fSet>();
    *tangents->EditData(1) = {0, 1, 0};
    QelPtr<XIndexSet> indices = New<XIndexSet>();
    set->AppendVertexData(coords);
    set->AppendVertexData(uvs);
    set->AppendVertexData(tangents);
    set->SetIndexSet(indices);
    set->SetPrimitiveCount(7);
    set->SetType(XSlGeoSet::kSlGeoType_IndexedTriangleStrip);
    set->SetGeoFlags(4);
    QelPtr<XShape> shape = New<XShape>();
    shape->SetGeometry(set);
    QelPtr<XGroup> root = MakeGroup(MakeTranslation(0, 0, 4), {shape});

    ASSERT_EQ(MakeFlatten(IXFlattenAction::kBakeTransforms)->Apply(root), S_OK);
    auto* pNew = static_cast<XSlGeoSet*>(static_cast<XShape*>(root->GetChild(0))->GetGeometry());
    ASSERT_NE(pNew, set);
    EXPECT_EQ(pNew->GetIndexSet(), indices);
    EXPECT_EQ(pNew->GetPrimitiveCount(), 7u);
    EXPECT_EQ(pNew->GetType(), New<XSlGeoSet>()->GetType()) << "other fields keep their initial values";
    EXPECT_EQ(pNew->GetGeoFlags(), New<XSlGeoSet>()->GetGeoFlags());
    ASSERT_EQ(pNew->GetVertexDataCount(), 3u);
    EXPECT_EQ(FlattenValues(static_cast<XCoord3fSet*>(pNew->GetVertexData(0))), std::vector<float>({0, 0, 4}));
    EXPECT_EQ(pNew->GetVertexData(1), uvs);
    ASSERT_NE(pNew->GetVertexData(2), tangents) << "a moved tangent set of its own kind";
    EXPECT_TRUE(QelDynamicCast<XTangent3fSet>(pNew->GetVertexData(2)));
    EXPECT_EQ(FlattenValues(static_cast<XTangent3fSet*>(pNew->GetVertexData(2))), std::vector<float>({0, 1, 0}));
}

// Quantised positions cannot be carried through a matrix: the application fails and the core
// stays. Where nothing has to be carried (no baking, or the identity) they pass.
TEST(FlattenAction, SetsOfOtherKindsFailWhenTheyWouldHaveToMove)
{
    const struct
    {
        uint32_t uOptions;
        bool bIdentity;
        HRESULT hrExpected;
    } cases[] = {
        {IXFlattenAction::kBakeTransforms, false, E_FAIL},
        {IXFlattenAction::kBakeTransforms, true, S_OK},
        {IXFlattenAction::kDissolveInteriorNodes, false, S_OK},
    };
    for (const auto& c : cases) {
        QelPtr<XTriangleSet> triangles = New<XTriangleSet>();
        QelPtr<XCoord3sSet> quantised = New<XCoord3sSet>();
        triangles->SetCoordSet(quantised);
        QelPtr<XShape> shape = New<XShape>();
        shape->SetGeometry(triangles);
        QelPtr<XMatrix> core = c.bIdentity ? MakeMatrixCore(XMatrix43f::Identity) : MakeTranslation(1, 2, 3);
        QelPtr<XGroup> root = MakeGroup(core, {shape});
        QelAssertCapture capture;
        EXPECT_EQ(MakeFlatten(c.uOptions)->Apply(root), c.hrExpected) << c.uOptions << " " << c.bIdentity;
        EXPECT_EQ(capture.Saw("false"), XFAILED(c.hrExpected));
        const bool bBaked = (c.uOptions & IXFlattenAction::kBakeTransforms) && XSUCCEEDED(c.hrExpected);
        EXPECT_EQ(root->GetCore(), bBaked ? nullptr : static_cast<XCore*>(core));
        EXPECT_EQ(ChildrenOf(root), std::vector<XNode*>({shape}));
    }
}

}  // namespace
