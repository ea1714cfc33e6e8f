#include "BundleTestSupport.h"
#include "ResourceTestSupport.h"

#include "XRm/GrmFunctions.h"
#include "XRm/SceneScript.h"
#include "XRm/XResourceInstance.h"

#include "XS/XGroup.h"
#include "XS/XTransform.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using namespace XRmTest;

// A kind on the instance base that records what its hooks were given.
class HookInstance : public XResourceInstance
{
public:
    uint32_t GetResourceType() override { return kRDT_Null; }
    const char* GetTypeName() override { return "HookInstance"; }
    uint8_t GetSectionId() override { return 0; }
    HRESULT Update(float) override { return S_OK; }

    // One count for all four hooks, so a test can tell whether a setter reached a hook or was
    // skipped.
    int hookCalls = 0;
    XMatrix43f applied = XMatrix43f::Identity;

protected:
    // The comma operator counts the call and then yields S_OK, so the base sees the hook succeed.
    HRESULT ApplyPosition(const XVector3f&) override { return ++hookCalls, S_OK; }
    HRESULT ApplyRotation(const XVector3f&) override { return ++hookCalls, S_OK; }
    HRESULT ApplyScale(const XVector3f&) override { return ++hookCalls, S_OK; }
    HRESULT ApplyMatrix(const XMatrix43f& matrix) override
    {
        applied = matrix;
        return ++hookCalls, S_OK;
    }
};

// A pooled graph-based kind: a group with a transform core, hung under its layers.
class GraphInstance : public XGraphBasedInstance
{
public:
    // Must match GetResourceType: typed access compares the static number of the wanted kind with
    // the number the instance reports.
    static uint32_t GetStaticResourceType() { return kRDT_Null; }
    uint32_t GetResourceType() override { return kRDT_Null; }
    const char* GetTypeName() override { return "GraphInstance"; }
    uint8_t GetSectionId() override { return m_pDescriptor ? m_pDescriptor->GetSectionId() : 0; }
    HRESULT Update(float) override { return S_OK; }
    // The base goes first because it stores the descriptor and the layer list that the later steps
    // rely on. The graph is placed even when c_hrInitialise holds a failure, so a failed creation
    // also has a graph to take out of its layers.
    HRESULT Initialise(IXBaseResourceDescriptor* pDescriptor, const XString& layers, bool bUserFlag) override
    {
        const HRESULT hr = XGraphBasedInstance::Initialise(pDescriptor, layers, bUserFlag);
        m_pGraphRoot = MakeSceneNode<XGroup>();
        m_pGraphRoot->SetCore(MakeSceneNode<XTransform>());
        // Needs m_pGraphRoot, so it comes after the group and its transform core are built.
        PlaceGraph();
        // A failure set by the test wins; otherwise the base's own result is passed on.
        return XFAILED(c_hrInitialise) ? c_hrInitialise : hr;
    }
    // The base cleans up first, while the slot still belongs to this instance. Handing it to the
    // descriptor comes last, because the pool may give the slot out again after that.
    void Recycle() override
    {
        XGraphBasedInstance::Recycle();
        if (m_pDescriptor) m_pDescriptor->ReleaseInstance(this);
    }
    // Opens the base's transform node to the tests, which compare it with what the instance
    // reports.
    XTransform* Transform() const { return GetTransformNode(); }

    // Set to a failure code to make the next creations fail. It is static, so TearDown puts S_OK
    // back for the following test.
    static inline HRESULT c_hrInitialise = S_OK;
};

// Another kind, for typed access that must refuse a graph instance.
struct TextKind : XGraphBasedInstance
{
    // Just this number matters: no TextKind is ever created here, it only serves as a type to ask
    // for.
    static uint32_t GetStaticResourceType() { return kRDT_Text; }
};

using GraphPool = XResourceInstancePool<GraphInstance>;

// Passes creation and release to the same static pool, with itself as the descriptor the instances
// belong to.
class GraphDescriptor : public XBaseResourceDescriptor
{
public:
    static uint32_t GetStaticType() { return kRDT_Null; }
    HRESULT CreateInstance(QelPtr<IXResourceInstance>& rpInstance, const XString& layers, bool bUserFlag) override
    {
        return GraphPool::CreateInstance(this, rpInstance, layers, bUserFlag);
    }
    HRESULT ReleaseInstance(IXResourceInstance* pInstance) override { return GraphPool::ReleaseInstance(this, pInstance); }
};

// A manager whose script has the layers L0 to L9 in one pass.
class InstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneScript::SetDiagnosticSink([](const char*) {});
        // The manager is not initialised here. Calls that need it report "m_bInitialised", which
        // the creation test expects; the update test calls Initialise itself.
        m_pManager = new XGraphicalResourceManager;
        SceneScript* pScript = new SceneScript(1280, 720);
        pScript->AddRef();
        ASSERT_EQ(pScript->Parse("Define Pass 'P' Using Canvas None {'L0' 'L1' 'L2' 'L3' 'L4' 'L5' 'L6' 'L7' 'L8' 'L9'}"), S_OK);
        m_pManager->SetSceneScript(pScript);
        pScript->Release();
        m_pDescriptor = new GraphDescriptor;
    }

    void TearDown() override
    {
        GraphInstance::c_hrInitialise = S_OK;
        // Each instance taken with Create must have been released by now. This is checked before
        // the pool is sized down to zero and before the descriptor goes, since instances return
        // their slots through it.
        EXPECT_EQ(GraphPool::GetNumAllocatedInstances(), 0u);
        GraphPool::InitialiseInstancePool(0);
        m_pDescriptor = nullptr;
        m_pManager = nullptr;
        SceneScript::SetDiagnosticSink(nullptr);
    }

    // Returns a raw pointer that owns one reference, so each call needs one Release in the test.
    // The local smart pointer gives up its own reference on return.
    GraphInstance* Create(const char* pszLayers)
    {
        QelPtr<IXResourceInstance> pInstance;
        EXPECT_EQ(m_pDescriptor->CreateInstance(pInstance, pszLayers, false), S_OK);
        pInstance->AddRef();  // the test's own reference, given back with Release
        return static_cast<GraphInstance*>(static_cast<IXResourceInstance*>(pInstance));
    }

    XInteriorNode* Root(const char* pszLayer) const { return m_pManager->GetLayerRoot(pszLayer); }

    QelPtr<XGraphicalResourceManager> m_pManager;
    QelPtr<GraphDescriptor> m_pDescriptor;
};

TEST_F(InstanceTest, LayerListKeepsKnownNamesAndRefusesATenth)
{
    // The text passed in, the expected result, the list as it reads back, and whether the overflow
    // assert must fire.
    struct Case
    {
        const char* pszLayers;
        HRESULT hrExpected;
        const char* pszJoined;
        bool bReported;
    } cases[] = {
        {"P:L0,,P:L1", E_FAIL, "P:L0,P:L1", false},
        {"P:L3", S_OK, "P:L3", false},
        {"P:L0,P:L1,P:L2,P:L3,P:L4,P:L5,P:L6,P:L7,P:L8", S_OK, "P:L0,P:L1,P:L2,P:L3,P:L4,P:L5,P:L6,P:L7,P:L8", false},
        {"P:L0,P:L1,P:L2,P:L3,P:L4,P:L5,P:L6,P:L7,P:L8,P:L9", E_FAIL, "P:L0,P:L1,P:L2,P:L3,P:L4,P:L5,P:L6,P:L7,P:L8",
         true},
    };
    for (const Case& c : cases) {
        // A fresh instance for each case, so that no layers carry over from the case before.
        HookInstance instance;
        QelAssertCapture capture;
        EXPECT_EQ(instance.Initialise(nullptr, c.pszLayers, true), c.hrExpected) << c.pszLayers;
        EXPECT_EQ(std::string(instance.GetLayers().CStr()), c.pszJoined);
        EXPECT_EQ(capture.Saw("false && \"Maximum number of layers exceeded\""), c.bReported) << c.pszLayers;
        EXPECT_TRUE(instance.GetUserFlag()) << "set even when the list overflows";
        // The list has one entry more than kMaxLayers, and -1 ends it. With nine layers stored,
        // this last entry is all that stops a reader of the list.
        EXPECT_EQ(instance.GetLayerList()[XResourceInstance::kMaxLayers], -1) << "the end marker survives";
    }
}

TEST_F(InstanceTest, CountSaturatesInsteadOfWrapping)
{
    HookInstance instance;
    QelAssertCapture capture;
    // Releasing at zero stays at zero instead of wrapping to a huge count. This is the first of
    // the two reports counted below.
    EXPECT_EQ(instance.Release(), 0u);
    EXPECT_FALSE(instance.IsUsed());
    // 0x3FFF is 16383, the highest count. The loop reaches it without a report; the AddRef after
    // it leaves the count there and makes the second report.
    for (int i = 0; i < 0x3FFF; ++i) instance.AddRef();
    EXPECT_EQ(instance.AddRef(), 0x3FFFu);
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_TRUE(instance.IsUsed());
}

TEST_F(InstanceTest, UnchangedVectorsDoNothingUnlessForced)
{
    HookInstance instance;
    instance.SetPosition({1.0f, 2.0f, 3.0f}, false);
    EXPECT_EQ(instance.hookCalls, 1);
    // The same vector again is skipped before it reaches the hook, so the count stays at 1; with
    // the last argument true it goes through regardless.
    instance.SetPosition({1.0f, 2.0f, 3.0f}, false);
    EXPECT_EQ(instance.hookCalls, 1);
    instance.SetPosition({1.0f, 2.0f, 3.0f}, true);
    EXPECT_EQ(instance.hookCalls, 2);
}

TEST_F(InstanceTest, ChildTakesOnlyWhatTheInheritFlagsPass)
{
    HookInstance parent, child;
    // A quarter turn about z, a scale of 2 and a move of 10 along x, chosen so that each inherited
    // part shows in a different element of the child's matrix.
    parent.SetRotation({0.0f, 0.0f, 1.5707964f}, false);
    parent.SetScale({2.0f, 2.0f, 2.0f}, false);
    parent.SetPosition({10.0f, 0.0f, 0.0f}, false);
    // With flag 1 just the position passes down: 10 + 1 = 11 along x, with no scale in m[0][0] and
    // no turn in m[0][1].
    parent.SetInheritFlags(1);
    ASSERT_EQ(parent.AttachChild(&child, nullptr), S_OK);
    child.SetPosition({1.0f, 0.0f, 0.0f}, false);
    XMatrix43f world;
    child.GetWorldMatrix(world);
    EXPECT_FLOAT_EQ(world.m[3][0], 11.0f);
    EXPECT_FLOAT_EQ(world.m[0][0], 1.0f);
    EXPECT_NEAR(world.m[0][1], 0.0f, 1e-6f);

    // All three parts pass now, with no need to attach again. The child's (1, 0, 0) is scaled to
    // (2, 0, 0), turned to (0, 2, 0) and moved to (10, 2, 0). The angle is rounded, hence
    // EXPECT_NEAR.
    parent.SetInheritFlags(7);
    child.GetWorldMatrix(world);
    EXPECT_NEAR(world.m[3][0], 10.0f, 1e-5f);
    EXPECT_NEAR(world.m[3][1], 2.0f, 1e-5f) << "turned and scaled by the parent";
    // Detached while both are alive: locals are destroyed in reverse order, so the child would go
    // before the parent that lists it.
    EXPECT_EQ(parent.DetachChild(&child), S_OK);
}

TEST_F(InstanceTest, AttachingMovesAChildAndRefusesCycles)
{
    HookInstance a, b, c;
    QelAssertCapture capture;
    // Builds the chain a, b, c. Attaching a below c or below itself would close a loop, so both
    // are refused and the chain stays as it was.
    ASSERT_EQ(a.AttachChild(&b, nullptr), S_OK);
    ASSERT_EQ(b.AttachChild(&c, nullptr), S_OK);
    EXPECT_EQ(c.AttachChild(&a, nullptr), E_FAIL) << "a parent under its own descendant";
    EXPECT_EQ(a.AttachChild(&a, nullptr), E_FAIL);
    EXPECT_EQ(a.AttachChild(&c, nullptr), S_OK) << "taken from its old parent, with a report";
    EXPECT_EQ(b.GetChildCount(), 0u);
    EXPECT_EQ(c.GetParent(), &a);
    EXPECT_EQ(a.DetachChild(&a), E_FAIL);
    // An index past the last child answers null instead of failing.
    EXPECT_EQ(a.GetChild(5), nullptr);
    // Recycling lets go of b and c together. They are not recycled with it, they just lose their
    // parent.
    a.Recycle();
    EXPECT_EQ(a.GetChildCount(), 0u);
    EXPECT_FALSE(b.GetAttached());
    EXPECT_FALSE(c.GetAttached());
}

TEST_F(InstanceTest, GraphHangsUnderItsLayersAndLeavesThemWhenRecycled)
{
    GraphPool::InitialiseInstancePool(4);
    // The empty name does not make this creation fail, although a plain HookInstance answers
    // E_FAIL to the same list.
    GraphInstance* pInstance = Create("P:L0,,P:L1");
    EXPECT_EQ(std::string(pInstance->GetLayers().CStr()), "P:L0,P:L1");
    // A layer root holds the layer's own group first.
    ASSERT_EQ(Root("P:L1")->GetChildCount(), 2u);
    EXPECT_EQ(Root("P:L1")->GetChild(1), pInstance->GetGraph());
    EXPECT_TRUE(pInstance->GetVisible());

    pInstance->SetVisible(false);
    // Bit 4 of the node's flags means hidden: set while the instance is invisible, clear when it
    // shows.
    EXPECT_EQ(pInstance->GetGraph()->GetFlags() & 4, 4);
    pInstance->SetVisible(true);
    EXPECT_EQ(pInstance->GetGraph()->GetFlags() & 4, 0);

    GraphInstance* pChild = Create("P:L2");
    ASSERT_EQ(pInstance->AttachChild(pChild, nullptr), S_OK);
    // Read before the Release below, after which the instance is back in the pool and must not be
    // used.
    const uint16_t uSlot = pInstance->GetPoolIndex();
    pInstance->Release();
    // Just the layer's own group is left under each of the two roots.
    EXPECT_EQ(Root("P:L0")->GetChildCount(), 1u);
    EXPECT_EQ(Root("P:L1")->GetChildCount(), 1u);
    EXPECT_FALSE(pChild->GetAttached()) << "children of a recycled parent stay, unparented";
    EXPECT_EQ(Root("P:L2")->GetChildCount(), 2u);

    // Nothing else was given back in between, so the pool's free slots work as a stack and the
    // same index comes up again.
    GraphInstance* pAgain = Create("P:L0");
    EXPECT_EQ(pAgain->GetPoolIndex(), uSlot) << "the last slot given back is the next one used";
    pAgain->Release();
    pChild->Release();
}

TEST_F(InstanceTest, WorldMatrixAndDetachingWriteThroughToTheTransformNode)
{
    GraphPool::InitialiseInstancePool(2);
    GraphInstance* pParent = Create("P:L0");
    GraphInstance* pChild = Create("P:L0");
    pParent->SetPosition({5.0f, 0.0f, 0.0f}, false);
    EXPECT_FLOAT_EQ(pParent->Transform()->GetTranslate().x, 5.0f);

    XMatrix43f world = XMatrix43f::Identity;
    // A y offset of 7 and an x scale of 16, values that the position set above could not have
    // produced.
    world.m[3][1] = 7.0f;
    world.m[0][0] = 16.0f;
    pParent->SetWorldMatrix(world);
    EXPECT_FLOAT_EQ(pParent->Transform()->GetMatrix().m[3][1], 7.0f);
    // A changed node would rebuild its matrix from its own components and lose the one just given.
    EXPECT_FALSE(pParent->Transform()->IsChanged()) << "the node keeps the given matrix";
    XMatrix43f readBack;
    pParent->GetWorldMatrix(readBack);
    EXPECT_FLOAT_EQ(readBack.m[0][0], 16.0f) << "the matrix set is read back, its scale with it";
    EXPECT_FLOAT_EQ(readBack.m[3][1], 7.0f);
    // The same position as at the start of the test. Normally it would be skipped as unchanged,
    // but the matrix set in between has replaced it, so it must be applied again.
    pParent->SetPosition({5.0f, 0.0f, 0.0f}, false);
    EXPECT_TRUE(pParent->Transform()->IsChanged()) << "not skipped after SetWorldMatrix";

    ASSERT_EQ(pParent->AttachChild(pChild, nullptr), S_OK);
    pParent->SetPosition({3.0f, 0.0f, 0.0f}, false);
    XMatrix43f childWorld;
    // The child has no offset of its own, so it stands where its parent is, at x = 3.
    pChild->GetWorldMatrix(childWorld);
    EXPECT_FLOAT_EQ(childWorld.m[3][0], 3.0f);
    EXPECT_FLOAT_EQ(pParent->Transform()->GetMatrix().m[3][0], 3.0f);

    // Overwrites the node's translation behind the instance's back, so the 3 read after
    // DetachChild can only have been written back by the instance.
    pParent->Transform()->SetTranslate({0.0f, 0.0f, 0.0f});
    ASSERT_EQ(pParent->DetachChild(pChild), S_OK);
    EXPECT_FLOAT_EQ(pParent->Transform()->GetTranslate().x, 3.0f) << "its own components put back";
    EXPECT_TRUE(pParent->Transform()->IsChanged());
    pChild->Release();
    pParent->Release();
}

TEST_F(InstanceTest, AChildUnderANamedNodeFollowsItsGatheredMatrix)
{
    GraphPool::InitialiseInstancePool(2);
    GraphInstance* pParent = Create("P:L0");
    GraphInstance* pChild = Create("P:L0");
    QelPtr<XGroup> pHand = MakeSceneNode<XGroup>();
    pHand->SetName("Hand");
    QelPtr<XTransform> pHandTransform = MakeSceneNode<XTransform>();
    pHandTransform->SetTranslate({0.0f, 5.0f, 0.0f});
    pHand->SetCore(pHandTransform);
    // Hung below the parent's own graph, because FindNode and AttachChild look for names there.
    pParent->GetGraph()->AppendChild(pHand);
    EXPECT_EQ(pParent->FindNode("Hand"), static_cast<XNode*>(pHand));
    EXPECT_EQ(pParent->FindNode("Foot"), nullptr);
    EXPECT_EQ(pParent->FindCamera("Hand"), nullptr) << "no camera of that name";

    // The name is looked up before anything is linked, so a failure leaves the child unattached
    // and free to be attached elsewhere.
    EXPECT_EQ(pParent->AttachChild(pChild, "Foot"), E_FAIL);
    EXPECT_FALSE(pChild->GetAttached()) << "nothing attached under an unknown node";
    ASSERT_EQ(pParent->AttachChild(pChild, "Hand"), S_OK);
    EXPECT_EQ(pHand->GetChildCount(), 1u) << "the proxy hangs under the node";
    // The child's place is the parent's x of 10 plus the hand's y of 5, giving (10, 5).
    pParent->SetPosition({10.0f, 0.0f, 0.0f}, false);
    XMatrix43f world;
    pChild->GetWorldMatrix(world);
    EXPECT_FLOAT_EQ(world.m[3][0], 10.0f);
    EXPECT_FLOAT_EQ(world.m[3][1], 5.0f);

    ASSERT_EQ(pParent->DetachChild(pChild), S_OK);
    // Detaching also takes the proxy out from under the named node.
    EXPECT_EQ(pHand->GetChildCount(), 0u);
    pChild->Release();
    pParent->Release();
}

TEST_F(InstanceTest, DrawOrderWithinLayers)
{
    GraphPool::InitialiseInstancePool(3);
    // Children of P:L0 now stand as: own group, A, B, C. Later children are drawn in front, so C
    // is already at the front and cannot be moved further.
    GraphInstance* pA = Create("P:L0,P:L1");
    GraphInstance* pB = Create("P:L0");
    GraphInstance* pC = Create("P:L0");
    EXPECT_EQ(pC->BringToFront("P:L0"), E_FAIL) << "already last";
    // A is already last in P:L1, but moving it in P:L0 is enough for S_OK. P:L0 becomes own group,
    // B, C, A.
    EXPECT_EQ(pA->BringToFront("P:L0,P:L1"), S_OK);
    XInteriorNode* pRoot = Root("P:L0");
    EXPECT_EQ(pRoot->GetChild(1), pB->GetGraph());
    EXPECT_EQ(pRoot->GetChild(2), pC->GetGraph());
    EXPECT_EQ(pRoot->GetChild(3), pA->GetGraph());
    // The order counts every child of the root, including the layer's own group, so 0 puts A
    // before that group and leaves C last at 3.
    EXPECT_EQ(pA->SetDrawOrder("P:L0", 0), S_OK);
    EXPECT_EQ(pRoot->GetChild(0), pA->GetGraph());
    EXPECT_EQ(pRoot->GetChild(3), pC->GetGraph());
    {
        QelAssertCapture capture;
        // With four children the valid places are 0 to 3, so 4 is refused and reported.
        EXPECT_EQ(pA->SetDrawOrder("P:L0", 4), E_FAIL);
        EXPECT_EQ(capture.Count(), 1u);
    }
    EXPECT_EQ(pA->SetDrawOrder("P:Nonesuch", 0), E_FAIL);
    EXPECT_EQ(pB->BringToFront("P:L1"), E_FAIL) << "not in that layer";
    // Takes the graph out of the layer but leaves the name in the instance's list. Adding it again
    // therefore lists P:L0 twice.
    EXPECT_EQ(pB->RemoveFromLayer("P:L0"), S_OK);
    EXPECT_EQ(pB->RemoveFromLayer("P:L0"), E_FAIL);
    EXPECT_EQ(pB->AddToLayer("P:L0"), S_OK);
    EXPECT_EQ(std::string(pB->GetLayers().CStr()), "P:L0,P:L0");
    pC->Release();
    pB->Release();  // listed twice in P:L0, held once: taken out once
    pA->Release();
    EXPECT_EQ(pRoot->GetChildCount(), 1u);
}

// Where a layer and an order set again would leave the graph (so that the GUI's layouts, which set
// every item's layer and order each time, move nothing that stands in place): listed in that one
// layer only, at that place among its root's children.
TEST_F(InstanceTest, AGraphStandsAtThePlaceItHoldsInItsOneLayer)
{
    GraphPool::InitialiseInstancePool(2);
    GraphInstance* pOne = Create("P:L0");
    GraphInstance* pTwo = Create("P:L0,P:L1");
    XInteriorNode* pRoot = Root("P:L0");
    // The root holds its own group, pOne and pTwo, three children in all, so pOne is at 3 - 2 = 1
    // and pTwo at 2.
    const uint32_t uPlace = pRoot->GetChildCount() - 2;
    ASSERT_EQ(pRoot->GetChild(uPlace), pOne->GetGraph());
    // Each row changes one thing from the first, which is the only one that stands. The last row
    // names pTwo's true place and still fails, because pTwo is listed in a second layer.
    const struct
    {
        const char* pszCase;
        GraphInstance* pInstance;
        const char* pszLayer;
        uint32_t uOrder;
        bool bStands;
    } cases[] = {
        {"its place", pOne, "P:L0", uPlace, true},
        {"another place", pOne, "P:L0", uPlace + 1, false},
        {"beyond the children", pOne, "P:L0", uPlace + 9, false},
        {"another layer", pOne, "P:L1", 0, false},
        {"an unknown layer", pOne, "P:Nonesuch", uPlace, false},
        {"a list of layers", pOne, "P:L0,P:L1", uPlace, false},
        {"listed in two layers", pTwo, "P:L0", uPlace + 1, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.pInstance->StandsAt(c.pszLayer, c.uOrder), c.bStands) << c.pszCase;
    pTwo->Release();
    pOne->Release();
}

TEST_F(InstanceTest, CreationByNameAndByToken)
{
    GraphPool::InitialiseInstancePool(2);
    m_pDescriptor->SetResourceId("CrateBig");
    // Put into the trie by hand, so the manager can find the descriptor by name without loading a
    // bundle.
    ASSERT_EQ(m_pManager->GetResourceTrie().Insert(m_pDescriptor), S_OK);
    QelPtr<IXResourceInstance> pInstance;
    {
        QelAssertCapture capture;
        EXPECT_EQ(m_pManager->CreateInstance("Barrel", pInstance, "P:L0", false), E_FAIL);
        EXPECT_FALSE(pInstance);
        EXPECT_TRUE(capture.Saw("m_bInitialised")) << "reported before Initialise, looked up all the same";
        // The two parts are joined into one name: "Crate" and "Big" find "CrateBig".
        EXPECT_EQ(m_pManager->CreateInstanceByToken("Crate", "Big", pInstance, "P:L0", true), S_OK);
        EXPECT_EQ(pInstance->GetDescriptor(), Raw(m_pDescriptor));
        EXPECT_TRUE(pInstance->GetUserFlag());

        IXUnknown* pUnknown = nullptr;
        // Names are matched without regard to case. The last argument of 0 leaves the user flag
        // off, which is checked below.
        EXPECT_EQ(m_pManager->CreateResourceInstance("CRATEBIG", &pUnknown, "P:L1", 0), S_OK);
        ASSERT_NE(pUnknown, nullptr);
        auto* pCreated = static_cast<IXResourceInstance*>(pUnknown);
        EXPECT_FALSE(pCreated->GetUserFlag());
        EXPECT_EQ(pCreated->Release(), 0u) << "one reference, the caller's";

        GraphInstance::c_hrInitialise = E_OUTOFMEMORY;
        // Starts from a pointer that is not null, so the null afterwards must have been written by
        // the failed call. The old address is overwritten, never followed.
        pUnknown = pCreated;
        EXPECT_EQ(m_pManager->CreateResourceInstance("CrateBig", &pUnknown, "P:L1", 0), E_OUTOFMEMORY);
        EXPECT_EQ(pUnknown, nullptr) << "a failed instance is given back, not handed out";
        // Just pInstance is still out: the instance whose Initialise failed has returned to the
        // pool.
        EXPECT_EQ(GraphPool::GetNumAllocatedInstances(), 1u);
    }
    pInstance = nullptr;
    m_pManager->GetResourceTrie().Remove("CrateBig");
}

TEST(TypedResourceAccess, RefusesAnotherKindAndKeepsTheCallersPointer)
{
    // LoadTypedResource is given no manager and finds the shared one itself, so this test works
    // with that instance instead of a fixture's own. The reference keeps it alive until it is
    // revoked at the end.
    QelPtr<IXUnknown> pShared = Qelmo::Get()->GetInstance(CLSID_XGraphicalResourceManager);
    XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
    ASSERT_TRUE(pManager);
    GraphPool::InitialiseInstancePool(2);
    QelPtr<GraphDescriptor> pDescriptor = new GraphDescriptor;
    pDescriptor->SetResourceId("Crate");
    pManager->GetResourceTrie().Insert(pDescriptor);
    {
        QelAssertCapture capture;
        QelPtr<GraphInstance> pGraph;
        EXPECT_EQ(LoadTypedResource(pGraph, "Crate", "", false), S_OK);
        ASSERT_TRUE(pGraph);
        EXPECT_EQ(ResourceInstanceCast<GraphInstance>(pGraph), Raw(pGraph));
        // The cast goes by the resource type number: the instance reports kRDT_Null and TextKind
        // stands for kRDT_Text, so the answer is null.
        EXPECT_EQ(ResourceInstanceCast<TextKind>(pGraph), nullptr);
        EXPECT_EQ(ResourceDescriptorCast<GraphDescriptor>(static_cast<IXResourceInstance*>(nullptr)), nullptr);

        QelPtr<TextKind> pText;
        // The descriptor is found and makes an instance, but its kind does not match. That
        // instance is given back, which is why the count below is 1, for pGraph alone.
        EXPECT_EQ(LoadTypedResource(pText, "Crate", "", false), E_FAIL);
        EXPECT_FALSE(pText);
        EXPECT_EQ(LoadTypedResource(pGraph, "Barrel", "", false), E_FAIL);
        EXPECT_TRUE(pGraph) << "a failure keeps what the pointer held";
        EXPECT_EQ(GraphPool::GetNumAllocatedInstances(), 1u);
        EXPECT_TRUE(capture.Saw("RequiredInterface::GetStaticResourceType() == pOriginalInstance->GetResourceType()"));
    }
    // pGraph ended with the block above, so no instance is out when the pool is sized to zero.
    pManager->GetResourceTrie().Remove("Crate");
    GraphPool::InitialiseInstancePool(0);
    Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, pShared);
}

// Records its updates in a shared log; can remove itself, or add another, from its Update.
class ListedInstance : public XResourceInstance
{
public:
    // Keeps a reference to the log, so the string must outlive the instance.
    ListedInstance(char cName, std::string& rLog) : m_cName(cName), m_rLog(rLog) {}
    uint32_t GetResourceType() override { return kRDT_Null; }
    const char* GetTypeName() override { return "ListedInstance"; }
    uint8_t GetSectionId() override { return 0; }
    HRESULT Update(float fSeconds) override
    {
        // Logged before the lists are touched, so an instance that removes itself still shows up
        // in that frame.
        m_rLog += m_cName;
        lastStep = fSeconds;
        XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
        if (bRemoveSelf) pManager->RemoveFromUpdateList(this);
        // The exchange clears the pointer, so the other instance is added once and not again in
        // later frames.
        if (pAddOnUpdate) pManager->AddToUpdateList(std::exchange(pAddOnUpdate, nullptr));
        // Always a failure, to show that the manager carries on with the other entries and still
        // answers S_OK.
        return E_FAIL;
    }

    // Negative until the first Update, so a real step of 0 can be told from no update at all.
    float lastStep = -1.0f;
    bool bRemoveSelf = false;
    IXResourceInstance* pAddOnUpdate = nullptr;

private:
    char m_cName;
    std::string& m_rLog;
};

// Milliseconds read by the test clock. It stands at file scope because the clock is a lambda
// without captures.
uint32_t s_uTestClock = 0;

TEST_F(InstanceTest, UpdateListsRunInOrderAndRemoveBySwapping)
{
    QelPtr<CullSortDouble> action = new CullSortDouble;
    ASSERT_EQ(m_pManager->Initialise(action), S_OK);
    const auto pfnOldClock = XGraphicalResourceManager::SetRealTimeClock([] { return s_uTestClock; });
    std::string log;
    ListedInstance a('a', log), b('b', log), c('c', log), d('d', log), r('r', log);
    // The user flag puts r in the real-time list, which runs before the normal one and takes its
    // step from the clock instead of the argument.
    r.Initialise(nullptr, "P:L0", true);
    XGraphicalResourceManager& manager = *m_pManager;
    for (IXResourceInstance* p : {&a, &b, &c, &r}) manager.AddToUpdateList(p);
    // Duplicates are kept: the normal list is now a, b, c, c, and c runs twice in a frame.
    manager.AddToUpdateList(&c);

    s_uTestClock = 5000;
    EXPECT_EQ(manager.Update(0.5f), S_OK) << "instance failures are not passed on";
    EXPECT_EQ(log, "rabcc");
    EXPECT_EQ(r.lastStep, 0.0f) << "the first real-time step";
    EXPECT_EQ(a.lastStep, 0.5f);
    s_uTestClock = 5040;
    manager.Update(0.5f);
    // 5040 - 5000 is 40 ms, or 0.04 s, whatever step was passed to Update.
    EXPECT_FLOAT_EQ(r.lastStep, 0.04f);
    s_uTestClock = 9000;
    manager.Update(0.5f);
    // 9000 - 5040 would be 3.96 s; a real-time step is capped at 0.1 s.
    EXPECT_FLOAT_EQ(r.lastStep, 0.1f);

    log.clear();
    // The last c fills a's place, giving c, b, c. Removing c once then takes out a single entry
    // and leaves c, b.
    EXPECT_EQ(manager.RemoveFromUpdateList(&a), S_OK);
    EXPECT_EQ(manager.RemoveFromUpdateList(&c), S_OK);
    b.bRemoveSelf = true;
    {
        QelAssertCapture capture;
        b.pAddOnUpdate = &d;
        // During the run b takes itself out and adds d. The change is reported through the assert
        // but still takes effect: d does not run in this frame, and the list ends as c, d.
        manager.Update(0.5f);
        EXPECT_TRUE(capture.Saw("!m_bUpdating"));
    }
    EXPECT_EQ(log, "rcb") << "the last entry took the removed one's place; b still ran";
    log.clear();
    manager.Update(0.5f);
    EXPECT_EQ(log, "rcd") << "b is gone, d joined for the next frame";

    manager.SetPaused(true);
    // Added while paused, so a goes to the paused list, which runs with the step passed in while c
    // and d stand still.
    manager.AddToUpdateList(&a);
    log.clear();
    manager.Update(0.25f);
    EXPECT_EQ(log, "ra") << "paused: real-time and paused lists only";
    EXPECT_EQ(a.lastStep, 0.25f);
    manager.SetPaused(false);
    log.clear();
    manager.Update(0.5f);
    EXPECT_EQ(log, "rcda") << "the paused entries join the end of the normal list";

    {
        QelAssertCapture capture;
        // b took itself out earlier, so there is nothing to remove.
        EXPECT_EQ(manager.RemoveFromUpdateList(&b), E_FAIL);
        manager.Shutdown();
        EXPECT_TRUE(capture.Saw("m_UpdateList.size() == 0"));
        EXPECT_TRUE(capture.Saw("m_RealtimeUpdateList.size() == 0"));
        // The paused list was emptied when its entries joined the normal one, so Shutdown reports
        // just the other two.
        EXPECT_FALSE(capture.Saw("m_PausedUpdateList.size() == 0"));
    }
    // The instances are locals of this test, so they are taken off the lists before they go out of
    // scope.
    for (IXResourceInstance* p : {&a, &c, &d, &r}) manager.RemoveFromUpdateList(p);
    // The clock is static and would otherwise stay in place for later tests.
    XGraphicalResourceManager::SetRealTimeClock(pfnOldClock);
}

}  // namespace
