#include "Grubs/tests/SceneEngine.h"

#include "Grubs/Physics/NodeTransformElement.h"

#include "XS/XGroup.h"
#include "XS/XMatrix.h"
#include "XS/XSceneFunc.h"
#include "XS/XTransform.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

template <class T>
QelPtr<T> New()
{
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown)));
}

XMatrix43f Translation(float x, float y, float z)
{
    XMatrix43f m = XMatrix43f::Identity;
    m.SetTranslation(x, y, z);
    return m;
}

XMatrix43f TurnAboutZ(float fAngle)
{
    XMatrix43f m = XMatrix43f::Identity;
    m.SetAxisAngle(0.0f, 0.0f, 1.0f, fAngle);
    return m;
}

// The graphs of the tests: groups made here are kept alive by the fixture.
class NodeTransformTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { GrubsTest::UseSceneEngine(); }

    // A group named pszName under pParent (none for a root); with a matrix core when given one.
    XGroup* Group(XGroup* pParent, const char* pszName, const XMatrix43f* pMatrix = nullptr)
    {
        QelPtr<XGroup> pGroup = New<XGroup>();
        pGroup->SetName(pszName);
        if (pMatrix) {
            QelPtr<XMatrix> pCore = New<XMatrix>();
            pCore->SetMatrix(*pMatrix);
            pGroup->SetCore(pCore);
        }
        if (pParent) pParent->AppendChild(pGroup);
        m_Kept.push_back(pGroup);
        return pGroup;
    }

    XGroup* Transform(XGroup* pParent, const char* pszName, const XMatrix43f& matrix)
    {
        return Group(pParent, pszName, &matrix);
    }

    static XVector3f Map(const XMatrix43f& m, const XVector3f& p)
    {
        return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
                p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
                p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
    }

    static void ExpectNear(const XMatrix43f& actual, const XMatrix43f& expected)
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-5f) << r << "," << c;
    }

    std::vector<QelPtr<XGroup>> m_Kept;
};

// The translation of the element's first matrix: the tests tell matrices apart by it.
float FirstX(const NodeTransformElement& element, uint32_t uIndex)
{
    const auto* pMatrix =
        static_cast<const XMatrix*>(static_cast<IXSerializable*>(element.m_Matrices[uIndex].operator->()));
    return pMatrix->GetMatrix().m[3][0];
}

TEST_F(NodeTransformTest, ARootHoldingTheOnlyMatrixIsFoundByNameButNotWithoutOne)
{
    const XMatrix43f m = Translation(3, 0, 0);
    XGroup* pRoot = Transform(nullptr, "Root", m);

    NodeTransformElement element;
    EXPECT_EQ(NodeTransformElement::Find(nullptr, element, pRoot), E_FAIL);
    EXPECT_EQ(NodeTransformElement::Find("", element, pRoot), E_FAIL);
    EXPECT_EQ(element.m_Matrices.size(), 0u);

    ASSERT_EQ(NodeTransformElement::Find("Root", element, pRoot), S_OK);
    ASSERT_EQ(element.m_Matrices.size(), 1u);
    EXPECT_FLOAT_EQ(FirstX(element, 0), 3.0f);
    EXPECT_STREQ(element.m_Name.CStr(), "Root");
    EXPECT_EQ(element.m_uNameHash, NodeTransformElement::HashName("Root"));
}

TEST_F(NodeTransformTest, LookupsFollowTheGraphDepthFirst)
{
    // Root (plain)
    //   A (x=1)            <- below one transform: none; A's children are below one
    //     Inner (plain)
    //       Loc (x=2)      <- first "Loc" depth first; first transform group below one
    //   Loc (x=3)
    //   Loose (x=4)        <- below no transform, but the countdown is not raised on the way back
    //     Deep (x=5)
    XGroup* pRoot = Group(nullptr, "Root");
    XGroup* pA = Transform(pRoot, "A", Translation(1, 0, 0));
    XGroup* pInner = Group(pA, "Inner");
    Transform(pInner, "Loc", Translation(2, 0, 0));
    Transform(pRoot, "Loc", Translation(3, 0, 0));
    XGroup* pLoose = Transform(pRoot, "Loose", Translation(4, 0, 0));
    Transform(pLoose, "Deep", Translation(5, 0, 0));

    const struct
    {
        const char* pszName;
        std::vector<float> chain;
    } kCases[] = {
        {"Loc", {1, 2}},
        {nullptr, {1, 2}},
        {"A", {1}},
        {"Deep", {4, 5}},
        {"Loose", {4}},
    };
    for (const auto& c : kCases) {
        NodeTransformElement element;
        ASSERT_EQ(NodeTransformElement::Find(c.pszName, element, pRoot), S_OK) << (c.pszName ? c.pszName : "(none)");
        ASSERT_EQ(element.m_Matrices.size(), c.chain.size()) << (c.pszName ? c.pszName : "(none)");
        for (uint32_t i = 0; i < c.chain.size(); ++i) EXPECT_FLOAT_EQ(FirstX(element, i), c.chain[i]);
    }

    // Once the first transform subtree has been left, the countdown stays used up: without a
    // name, a graph whose first transform has no transform group below it finds the next
    // transform group at the top.
    XGroup* pFlat = Group(nullptr, "Flat");
    Transform(pFlat, "First", Translation(6, 0, 0));
    Transform(pFlat, "Second", Translation(7, 0, 0));
    NodeTransformElement element;
    ASSERT_EQ(NodeTransformElement::Find(nullptr, element, pFlat), S_OK);
    ASSERT_EQ(element.m_Matrices.size(), 1u);
    EXPECT_FLOAT_EQ(FirstX(element, 0), 7.0f);
    EXPECT_TRUE(element.m_Name.IsEmpty());
    EXPECT_EQ(element.m_uNameHash, 5381u);
}

TEST_F(NodeTransformTest, AGroupWhoseCoreIsNoMatrixIsNoMatchButItsCoreStillLeadsOn)
{
    XGroup* pRoot = Group(nullptr, "Root");
    XGroup* pPlainCore = Group(pRoot, "Loc");
    QelPtr<XCore> pCore = New<XCore>();
    pPlainCore->SetCore(pCore);
    Transform(pPlainCore, "Below", Translation(1, 0, 0));

    NodeTransformElement element;
    EXPECT_EQ(NodeTransformElement::Find("Loc", element, pRoot), E_FAIL);
    EXPECT_EQ(NodeTransformElement::Find("Below", element, pRoot), S_OK);
    EXPECT_EQ(element.m_Matrices.size(), 1u);
}

TEST_F(NodeTransformTest, DerivedTransformsBringTheirMatricesUpToDateInTheChain)
{
    XGroup* pRoot = Group(nullptr, "Root");
    QelPtr<XGroup> pMoved = New<XGroup>();
    QelPtr<XTransform> pTransform = New<XTransform>();
    pTransform->SetTranslate({5, 0, 0});
    ASSERT_TRUE(pTransform->IsChanged());
    pMoved->SetCore(pTransform);
    pRoot->AppendChild(pMoved);
    Transform(pMoved, "Tip", Translation(1, 0, 0));

    NodeTransformElement element;
    ASSERT_EQ(NodeTransformElement::Find("Tip", element, pRoot), S_OK);
    ASSERT_EQ(element.m_Matrices.size(), 2u);
    XMatrix43f out;
    NodeTransformElement::GetTransform(element, out);
    EXPECT_FLOAT_EQ(out.m[3][0], 6.0f);
}

TEST_F(NodeTransformTest, TheTransformMapsThePointIntoTheRootsFrameInnermostFirst)
{
    const float kQuarter = std::numbers::pi_v<float> / 2.0f;
    const XMatrix43f outer = Translation(10, 0, 0);
    const XMatrix43f middle = TurnAboutZ(kQuarter);
    const XMatrix43f inner = Translation(1, 0, 0);
    XGroup* pRoot = Transform(nullptr, "Root", outer);
    XGroup* pMiddle = Transform(pRoot, "Middle", middle);
    Transform(pMiddle, "Tip", inner);

    NodeTransformElement element;
    XMatrix43f out;
    NodeTransformElement::GetTransform(element, out);
    ExpectNear(out, XMatrix43f::Identity);

    ASSERT_EQ(NodeTransformElement::Find("Tip", element, pRoot), S_OK);
    NodeTransformElement::GetTransform(element, out);
    XMatrix43f expected;
    XMatrix43f::Multiply(inner, middle, expected);
    XMatrix43f::Multiply(expected, outer, expected);
    ExpectNear(out, expected);
    // The tip's origin: one unit along x, turned onto y, then moved to x = 10.
    const XVector3f origin = Map(out, {0, 0, 0});
    EXPECT_NEAR(origin.x, 10.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(origin.y), 1.0f, 1e-5f);

    // The mesh entity's names are the same operations.
    XMatrix43f composed;
    NodeTransformElement::Compose(element, composed);
    ExpectNear(composed, out);

    // A failed lookup leaves the element as it was.
    EXPECT_EQ(NodeTransformElement::FindChain("Missing", element, pRoot), E_FAIL);
    EXPECT_STREQ(element.m_Name.CStr(), "Tip");
    EXPECT_EQ(element.m_Matrices.size(), 3u);

    NodeTransformElement::Clear(element);
    EXPECT_EQ(element.m_Matrices.size(), 0u);
    EXPECT_TRUE(element.m_Name.IsEmpty());
}

TEST(NodeTransformHash, IsDjb2WithXorAndKeepsCase)
{
    EXPECT_EQ(NodeTransformElement::HashName(""), 5381u);
    EXPECT_EQ(NodeTransformElement::HashName("a"), (5381u * 33u) ^ 'a');
    EXPECT_EQ(NodeTransformElement::HashName("ab"), (((5381u * 33u) ^ 'a') * 33u) ^ 'b');
    EXPECT_NE(NodeTransformElement::HashName("Tail4"), NodeTransformElement::HashName("tail4"));
}

// A lookup started from inside a running one is refused: the nested caller reaches a graph that
// would match, gets E_FAIL with a report, and neither search's element is touched.
struct NestedLookup
{
    XContainer* pGraph = nullptr;
    NodeTransformElement element;
    HRESULT hr = S_OK;
};
NestedLookup* g_pNested = nullptr;

HRESULT LookUpFromInside(XActionBase*, XSceneFunc*)
{
    g_pNested->hr = NodeTransformElement::Find("Tip", g_pNested->element, g_pNested->pGraph);
    return S_OK;
}

TEST_F(NodeTransformTest, ALookupNestedInARunningOneIsRefused)
{
    XGroup* pGraph = Transform(nullptr, "Tip", Translation(1, 0, 0));
    NestedLookup nested;
    nested.pGraph = pGraph;
    g_pNested = &nested;
    QelPtr<XSceneFunc> pFunc = New<XSceneFunc>();
    pFunc->SetFunction(&LookUpFromInside);

    NodeTransformElement outer;
    {
        QelAssertCapture asserts;
        EXPECT_EQ(NodeTransformElement::Find("Tip", outer, pFunc), E_FAIL);
        EXPECT_TRUE(asserts.Saw("s_pCurrent == 0 && \"node transform lookups do not nest\""));
    }
    g_pNested = nullptr;
    EXPECT_EQ(nested.hr, E_FAIL);
    EXPECT_EQ(nested.element.m_Matrices.size(), 0u);
    EXPECT_EQ(outer.m_Matrices.size(), 0u);

    // The search state was put back: the same lookup on its own succeeds.
    EXPECT_EQ(NodeTransformElement::Find("Tip", nested.element, pGraph), S_OK);
}

}  // namespace
