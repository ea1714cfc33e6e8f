// Mesh descriptors and instances: stored form, graph building, colour sets, selectors, light
// scopes, node matrices, animation control on the run-time doubles and live replacement.
#include "AnimationDoubles.h"
#include "ResourceTestSupport.h"

#include "XRm/SceneScript.h"
#include "XRm/XBitmapDescriptor.h"
#include "XRm/XMeshDescriptor.h"
#include "XRm/XMeshInstance.h"

#include "XS/XAnimInfo.h"
#include "XS/XChildSelector.h"
#include "XS/XData.h"
#include "XS/XGeoSet.h"
#include "XS/XGraphSet.h"
#include "XS/XGroup.h"
#include "XS/XLight.h"
#include "XS/XLightScope.h"
#include "XS/XNamedAttribute.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsTexFont.h"
#include "XS/XPsTextureReference.h"
#include "XS/XShader.h"
#include "XS/XShape.h"
#include "XS/XSlShader.h"
#include "XS/XTextureMap.h"
#include "XS/XTransform.h"
#include "XS/XUniform.h"
#include "XS/XVertexAttributeSets.h"
#include "XS/XViewPlaneAlignTransform.h"

#include "xml/XXmlObjectOut.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XBinaryObjectIn.h"
#include "XBase/XBinaryObjectOut.h"
#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace XRmTest;

// Creates the object through the class GUID, as the reader of stored files would need it, and
// walks down from IXUnknown to T. The casts are unchecked, so T::c_class must belong to T itself.
// This variant is for classes that derive from IXSerializable without XContainer between.
template <class T>
QelPtr<T> Make()
{
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    // The returned pointer takes its own reference before pUnknown drops its one at the end of the
    // scope, so the object survives the return.
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown)));
}

// The same as Make for classes below XContainer: the cast has to pass through XContainer on its
// way from IXSerializable to T.
template <class T>
QelPtr<T> MakeContainer()
{
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    return static_cast<T*>(static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown))));
}

template <class T>
QelPtr<T> Named(const char* pszName)
{
    QelPtr<T> p = MakeContainer<T>();
    p->SetName(pszName);
    return p;
}

// Body (transform) > (shape "Skin" with geometry, "Choice" selector of two, "$Hidden" selector,
// group "Props" > node "Leaf").
struct MeshGraph
{
    // Builds the tree from the root down and keeps root, shape, geometry and leaf, so that a test
    // can compare an instance's nodes with these by address and tell a copy from a shared node.
    MeshGraph()
    {
        root = Named<XGroup>("Body");
        root->SetCore(MakeContainer<XTransform>());
        shape = Named<XShape>("Skin");
        geometry = MakeContainer<XGeoSet>();
        shape->SetGeometry(geometry);
        root->AppendChild(shape);
        // Both selectors are built alike and differ only in their names. An instance lists just
        // "Choice", so the leading "$" is what keeps the other out of its selector count.
        for (const char* pszName : {"Choice", "$Hidden"}) {
            QelPtr<XGroup> selector = Named<XGroup>(pszName);
            selector->SetCore(MakeContainer<XChildSelector>());
            selector->AppendChild(Named<XNode>("A"));
            selector->AppendChild(Named<XNode>("B"));
            root->AppendChild(selector);
        }
        QelPtr<XGroup> props = Named<XGroup>("Props");
        // The leaf hangs in a branch without a shape. Nothing in that branch has to change per
        // instance, which makes it the probe for what instances share.
        leaf = Named<XNode>("Leaf");
        props->AppendChild(leaf);
        root->AppendChild(props);
        set = Make<XGraphSet>();
        // The set starts with this one item. Tests that add clip libraries count on from here, for
        // example graph, clips and paper make three.
        set->AddItem(GUID_PrimaryGraph, static_cast<XContainer*>(root), "graph");
    }
    QelPtr<XGroup> root;
    QelPtr<XShape> shape;
    QelPtr<XGeoSet> geometry;
    QelPtr<XNode> leaf;
    QelPtr<XGraphSet> set;
};

// Gives a loaded descriptor over the given graph. The graph is referenced and not copied, so
// several descriptors can be made from one MeshGraph. Whatever Load should find in the set has to
// be added before this call.
QelPtr<XMeshDescriptor> NewMesh(const char* pszName, uint16_t uFlags, const MeshGraph& graph)
{
    QelPtr<XMeshDescriptor> pMesh = new XMeshDescriptor;
    pMesh->SetResourceId(pszName);
    pMesh->SetFlags(uFlags);
    pMesh->SetGraphSet(graph.set);
    pMesh->SetGraphRootNode(graph.root);
    pMesh->Load();
    return pMesh;
}

// Adds the library under the same id as the graph, told apart by its item name. It returns the
// library so that the test can go on holding it.
QelPtr<ClipLibraryDouble> AddClips(XGraphSet* pSet, std::initializer_list<ClipDouble> clips)
{
    QelPtr<ClipLibraryDouble> pClips = Make<ClipLibraryDouble>();
    pClips->clips = clips;
    pSet->AddItem(GUID_PrimaryGraph, pClips, "clips");
    return pClips;
}

// Stores the object and returns the bytes as a copy, because the mapping belongs to the stream,
// which ends with this function. The length comes from Stat, since binary data may contain zero
// bytes.
std::string WriteBinary(IXSerializable* pRoot)
{
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    QelPtr<XBinaryObjectOut> writer = new XBinaryObjectOut;
    writer->SetStream(stream);
    EXPECT_EQ(writer->WriteObject(pRoot, "root"), S_OK);
    XStreamMapping mapping{};
    XStreamStats stats{};
    stream->GetMapping(&mapping);
    stream->Stat(&stats);
    return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

// Reads what WriteBinary made. If the read fails, the result is whatever ReadObject left in pRead,
// which starts as null; a caller that expects the failure passes phr to see the code.
QelPtr<IXSerializable> ReadBinary(const std::string& bytes, HRESULT* phr = nullptr)
{
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
    // Writing leaves the position at the end of the stream, so without the rewind the reader would
    // find no data.
    stream->Seek(0, kSeekSet, nullptr);
    QelPtr<XBinaryObjectIn> reader = new XBinaryObjectIn;
    reader->SetStream(stream);
    IXSerializable* pRead = nullptr;
    const HRESULT hr = reader->ReadObject(&pRead, "root", 0);
    if (phr) *phr = hr;
    QelPtr<IXSerializable> pHeld;
    // ReadObject hands its reference over to the caller. Attach takes it on without counting
    // again, where a plain assignment would leave one reference too many.
    pHeld.Attach(pRead);
    return pHeld;
}

// The text form of the same store, in which key names can be searched for.
std::string WriteXml(IXSerializable* pRoot)
{
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    QelPtr<XXmlObjectOut> writer = new XXmlObjectOut;
    writer->SetStream(stream);
    EXPECT_EQ(writer->WriteObject(pRoot, "root"), S_OK);
    XStreamMapping mapping{};
    XStreamStats stats{};
    stream->GetMapping(&mapping);
    stream->Stat(&stats);
    return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

TEST(MeshDescriptor, WritesItsKeysInOrderAndStripsPaperMeshesOnTheWayOut)
{
    MeshGraph graph;
    // 0x0009 is 0x0001 and 0x0008 together, the bits that the instance tests below use for own
    // colour sets and for a light scope.
    QelPtr<XMeshDescriptor> pMesh = NewMesh("Crate", 0x0009, graph);
    QelPtr<XAnimInfo> pInfo = MakeContainer<XAnimInfo>();
    pInfo->SetHasAnimatedAlpha(true);
    pMesh->SetAnimInfo(pInfo);
    pMesh->SetInitCallbackNameIndex(4);

    const std::string xml = WriteXml(pMesh);
    size_t uAt = 0;
    for (const char* pszKey : {"ResourceId", "SectionId", "GraphSet", "Flags", "SceneIndex", "InitCallbackNameIndex",
                               "AnimInfo", "ExpandedAnimInfo", "GraphRootNode"}) {
        // Each search starts at the previous hit, so the order counts: a key that stands only
        // before that point gives npos, and the message names it.
        const size_t uFound = xml.find(pszKey, uAt);
        ASSERT_NE(uFound, std::string::npos) << pszKey << " after " << uAt;
        uAt = uFound;
    }

    const QelPtr<IXSerializable> pReadRoot = ReadBinary(WriteBinary(pMesh));
    // pRead is a bare pointer into the object held by pReadRoot, which must therefore stay in
    // scope as long as pRead is used.
    auto* pRead = QelDynamicCast<XMeshDescriptor>(static_cast<IXSerializable*>(pReadRoot));
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(pRead->GetFlags(), 0x0009);
    EXPECT_EQ(pRead->GetInitCallbackNameIndex(), 4);
    ASSERT_NE(pRead->GetAnimInfo(), nullptr);
    EXPECT_TRUE(pRead->GetAnimInfo()->HasAnimatedAlpha());
    ASSERT_NE(pRead->GetGraphRootNode(), nullptr);
    EXPECT_STREQ(pRead->GetGraphRootNode()->GetName().CStr(), "Body");
    // The loaded state is not part of the stored form. The source was loaded by NewMesh, yet the
    // copy that comes back still has to be loaded.
    EXPECT_FALSE(pRead->IsLoaded());

    // A complete paper library: the skeletal clips, AnimInfo and the root stay home.
    AddClips(graph.set, {{"Walk", 1.0f}});
    QelPtr<PaperLibraryDouble> pPaper = Make<PaperLibraryDouble>();
    graph.set->AddItem(GUID_PrimaryGraph, pPaper, "paper");
    // The library joined the set after NewMesh had loaded the mesh, so the descriptor has to be
    // told to look for it before the next write.
    pMesh->FindPaperClipLibrary();
    const QelPtr<IXSerializable> pPaperRoot = ReadBinary(WriteBinary(pMesh));
    auto* pPaperRead = QelDynamicCast<XMeshDescriptor>(static_cast<IXSerializable*>(pPaperRoot));
    ASSERT_NE(pPaperRead, nullptr);
    EXPECT_EQ(pPaperRead->GetAnimInfo(), nullptr);
    EXPECT_EQ(pPaperRead->GetGraphRootNode(), nullptr);
    // The set holds three items by now, graph, skeletal clips and paper clips. The skeletal clips
    // are left out of the file, which leaves two.
    EXPECT_EQ(pPaperRead->GetGraphSet()->GetItemCount(), 2u);
    // Only the written form is stripped. The descriptor in memory keeps its info and root, and its
    // set still has three items.
    EXPECT_NE(pMesh->GetAnimInfo(), nullptr);
    EXPECT_NE(pMesh->GetGraphRootNode(), nullptr);
    EXPECT_EQ(graph.set->GetItemCount(), 3u);
}

TEST(MeshDescriptor, AnObjectOfAnotherClassFailsTheRead)
{
    MeshGraph graph;
    QelPtr<XMeshDescriptor> pMesh = NewMesh("Crate", 0, graph);
    // An expanded info written where the plain one belongs.
    QelPtr<XExpandedAnimInfo> pWrong = MakeContainer<XExpandedAnimInfo>();
    // The cast puts an object of the other class into the plain slot, so the writer stores it
    // under the key of the plain info with its real class.
    pMesh->SetAnimInfo(reinterpret_cast<XAnimInfo*>(static_cast<XExpandedAnimInfo*>(pWrong)));
    const std::string bytes = WriteBinary(pMesh);
    // Once the bytes are taken the slot is emptied, so that nothing later uses the object through
    // the wrong type.
    pMesh->SetAnimInfo(nullptr);
    QelAssertCapture capture;
    // Starts as success, so a failure seen below can only come from the read.
    HRESULT hr = S_OK;
    ReadBinary(bytes, &hr);
    EXPECT_TRUE(XFAILED(hr));
    EXPECT_TRUE(capture.Saw("pObj->GetClass()->IsKindOf(&T::c_class)"));
}

// A positive HRESULT counts as success although it is not S_OK. PostLoad is expected to turn it
// into plain S_OK.
HRESULT AnswerOne(IXGraphSet*)
{
    return 1;
}

// The top bit is set, which makes this HRESULT a failure. PostLoad has to pass it on unchanged.
HRESULT AnswerFailure(IXGraphSet*)
{
    return static_cast<HRESULT>(0x80070057u);
}

// A plain TEST and not one of the fixture's: no manager is created here, and Load and PostLoad
// must manage without one.
TEST(MeshDescriptor, LoadsWithoutTheManagerAndPassesOnlyCallbackFailures)
{
    MeshGraph graph;
    QelPtr<XMeshDescriptor> pMesh = new XMeshDescriptor;
    pMesh->SetGraphSet(graph.set);
    EXPECT_EQ(pMesh->Load(), S_OK);
    // With no callback set, PostLoad has nothing to ask and succeeds.
    EXPECT_EQ(pMesh->PostLoad(), S_OK);
    pMesh->SetInitCallback(&AnswerOne);
    EXPECT_EQ(pMesh->PostLoad(), S_OK);
    pMesh->SetInitCallback(&AnswerFailure);
    EXPECT_EQ(pMesh->PostLoad(), static_cast<HRESULT>(0x80070057u));
    QelAssertCapture capture;
    // The descriptor is loaded already, and a second Load is refused. The capture stands before
    // the call to take up an assertion it may raise.
    EXPECT_EQ(pMesh->Load(), E_FAIL);
}

TEST(MeshDescriptor, AnimatedPlacementKeepsTheOlderInfosFlags)
{
    const struct
    {
        bool bAlpha, bColour, bPlacement;
        // The expected bits are 1 for colour, 2 for alpha and 4 for placement. Alpha with
        // placement, the second row, gives 2 + 4 = 6.
        uint32_t uFlags;
    } cases[] = {{true, true, true, 7}, {true, false, true, 6}, {true, false, false, 2}, {false, true, false, 1}};
    for (const auto& c : cases) {
        QelPtr<XMeshDescriptor> pMesh = new XMeshDescriptor;
        QelPtr<XAnimInfo> pInfo = MakeContainer<XAnimInfo>();
        pInfo->SetHasAnimatedAlpha(c.bAlpha);
        pInfo->SetHasAnimatedColor(c.bColour);
        pMesh->SetAnimInfo(pInfo);
        // The call moves the plain info's flags into a new expanded info and drops the plain one.
        // This happens for false as well: the third row ends with an expanded info holding just 2
        // for alpha.
        pMesh->SetHasAnimatedPlacement(c.bPlacement);
        ASSERT_NE(pMesh->GetExpandedAnimInfo(), nullptr);
        EXPECT_EQ(pMesh->GetExpandedAnimInfo()->GetFlags(), c.uFlags);
        EXPECT_EQ(pMesh->GetAnimInfo(), nullptr);
        EXPECT_EQ(pMesh->HasAnimatedAlpha(), c.bAlpha);
        EXPECT_EQ(pMesh->HasAnimatedColor(), c.bColour);
        EXPECT_EQ(pMesh->HasAnimatedPlacement(), c.bPlacement);
    }

    // Both infos in the set: the expanded one wins.
    MeshGraph graph;
    // The plain info goes in first, so the result below cannot come from the order of the items.
    graph.set->AddItem(GUID_PrimaryGraph, static_cast<XContainer*>(MakeContainer<XAnimInfo>()), "info");
    graph.set->AddItem(GUID_PrimaryGraph, static_cast<XContainer*>(MakeContainer<XExpandedAnimInfo>()), "expanded");
    QelPtr<XMeshDescriptor> pRegistered = new XMeshDescriptor;
    QelPtr<XMeshDescriptor> pCopy = new XMeshDescriptor;
    pCopy->SetGraphSet(graph.set);
    // pRegistered is empty. The info and the root node that pCopy has afterwards were therefore
    // found in its own graph set and not taken from the source.
    EXPECT_EQ(pCopy->CopyFrom(pRegistered), S_OK);
    EXPECT_EQ(pCopy->GetAnimInfo(), nullptr);
    EXPECT_NE(pCopy->GetExpandedAnimInfo(), nullptr);
    EXPECT_EQ(pCopy->GetGraphRootNode(), static_cast<XNode*>(graph.root));
}

// A manager whose script has the layers "P:A" and "P:B", with a pool of eight mesh instances.
class MeshInstanceTest : public ::testing::Test
{
protected:
    // The order matters: the mesh pool is registered before the manager sets its size, the size is
    // set before Initialise, and the script is parsed before the manager gets it, since instances
    // are hung under its layers.
    void SetUp() override
    {
        // Swallows the script's messages during a test. The sink is a global setting, so TearDown
        // has to put it back.
        SceneScript::SetDiagnosticSink([](const char*) {});
        XGraphicalResourceManager::RegisterDescriptorPool(kRDT_Mesh, XMeshDescriptor::GetPoolOperations());
        m_pManager = new XGraphicalResourceManager;
        // Tests rely on this number: eight live instances use up the pool, and a replacement that
        // needs a spare one then fails.
        ASSERT_EQ(m_pManager->SetMaxDescriptors(kRDT_Mesh, 8), S_OK);
        m_pCullSort = new CullSortDouble;
        ASSERT_EQ(m_pManager->Initialise(m_pCullSort), S_OK);
        SceneScript* pScript = new SceneScript(1280, 720);
        // Holds the script while it is parsed. The reference is given back once the manager has
        // been handed the script.
        pScript->AddRef();
        ASSERT_EQ(pScript->Parse("Define Pass 'P' Using Canvas None {'A' 'B'}"), S_OK);
        m_pManager->SetSceneScript(pScript);
        pScript->Release();
    }

    // Runs after the locals of the test body are gone, so an instance still counted here is one
    // that was never given back. The count is taken before Shutdown can change the picture.
    void TearDown() override
    {
        EXPECT_EQ(XMeshDescriptor::GetNumAllocatedInstances(), 0u);
        m_pManager->Shutdown();
        m_pManager = nullptr;
        SceneScript::SetDiagnosticSink(nullptr);
    }

    // Makes an instance in the named layers and returns it as its concrete class. The unchecked
    // cast holds because a mesh descriptor creates mesh instances.
    static QelPtr<XMeshInstance> Create(XMeshDescriptor* pMesh, const char* pszLayers = "P:A")
    {
        QelPtr<IXResourceInstance> pInstance;
        EXPECT_EQ(pMesh->CreateInstance(pInstance, pszLayers, false), S_OK);
        return static_cast<XMeshInstance*>(static_cast<IXResourceInstance*>(pInstance));
    }

    QelPtr<XGraphicalResourceManager> m_pManager;
    QelPtr<CullSortDouble> m_pCullSort;
};

TEST_F(MeshInstanceTest, BuildsItsRootTransformAndLightGroupByTheFlags)
{
    MeshGraph graph;
    // One flag is set per row: 0x0010 asks for a root that aligns with the view plane, 0x0008 for
    // a light group.
    const struct
    {
        uint16_t uFlags;
        bool bAligned, bLit;
    } cases[] = {{0x0000, false, false}, {0x0010, true, false}, {0x0008, false, true}};
    for (const auto& c : cases) {
        QelPtr<XMeshDescriptor> pMesh = NewMesh("Crate", c.uFlags, graph);
        QelPtr<XMeshInstance> pInstance = Create(pMesh);
        XGroup* pRoot = pInstance->GetGraph();
        EXPECT_STREQ(pRoot->GetName().CStr(), "Instance-M-Crate");
        const bool bAligned = QelDynamicCast<XViewPlaneAlignTransform>(static_cast<XContainer*>(pRoot->GetCore()));
        EXPECT_EQ(bAligned, c.bAligned) << c.uFlags;
        ASSERT_EQ(pRoot->GetChildCount(), 1u);
        auto* pChild = static_cast<XGroup*>(pRoot->GetChild(0));
        EXPECT_EQ(pInstance->GetLightScope() != nullptr, c.bLit);
        // A light scope puts one more group between the instance root and the mesh graph. Lit, the
        // path is root, light group, "Body"; unlit, "Body" is the root's only child.
        XNode* pMeshGraph = c.bLit ? pChild->GetChild(0) : static_cast<XNode*>(pChild);
        EXPECT_EQ(pInstance->GetMeshRoot(), pMeshGraph);
        EXPECT_STREQ(pMeshGraph->GetName().CStr(), "Body");
        // A new instance is appended to its layer, so it is the last child there.
        EXPECT_EQ(m_pManager->GetLayerRoot("P:A")->GetChild(m_pManager->GetLayerRoot("P:A")->GetChildCount() - 1),
                  static_cast<XNode*>(pRoot));
    }
}

TEST_F(MeshInstanceTest, OwnColourSetsCopyWhatChangesAndShareTheRest)
{
    MeshGraph graph;
    QelPtr<XMeshDescriptor> pMesh = NewMesh("Crate", 0x0001, graph);
    QelPtr<XMeshInstance> pFirst = Create(pMesh);
    QelPtr<XMeshInstance> pSecond = Create(pMesh);

    auto shapeOf = [](XMeshInstance* p) { return static_cast<XShape*>(p->FindNode("Skin")); };
    XGeoSet* pGeo1 = static_cast<XGeoSet*>(shapeOf(pFirst)->GetGeometry());
    XGeoSet* pGeo2 = static_cast<XGeoSet*>(shapeOf(pSecond)->GetGeometry());
    // With 0x0001 each instance gets its own geometry object, different from the other's and from
    // the one in the descriptor's graph, because the colour set hangs on the geometry.
    EXPECT_NE(pGeo1, pGeo2);
    EXPECT_NE(pGeo1, static_cast<XGeoSet*>(graph.geometry));
    EXPECT_EQ(pGeo1->GetColorSet(), static_cast<XColorSet*>(pFirst->GetColourSet()));
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(pFirst->SetColour(red), S_OK);
    EXPECT_EQ(pFirst->GetColourSet()->GetColor().r, 1.0f);
    // Red has no green part. The second instance still showing green 1.0 proves that the write
    // stayed in the first one's set.
    EXPECT_EQ(pSecond->GetColourSet()->GetColor().g, 1.0f);
    // "Leaf" lies in a branch that holds no geometry, so both instances point to the very node of
    // the source graph.
    EXPECT_EQ(pFirst->FindNode("Leaf"), static_cast<XNode*>(graph.leaf));
    EXPECT_EQ(pSecond->FindNode("Leaf"), static_cast<XNode*>(graph.leaf));

    // The graph has two selectors, but "$Hidden" is not counted. Index 1 is therefore already out
    // of range in the checks below.
    ASSERT_EQ(pFirst->GetSelectorCount(), 1u);
    EXPECT_STREQ(pFirst->GetSelectorName(0), "Choice");
    EXPECT_EQ(pFirst->GetSelectorChildCount(0), 2u);
    QelAssertCapture capture;
    // A bad index yields an empty string and not null, so a caller may compare the name without a
    // test. The setter answers E_FAIL.
    EXPECT_STREQ(pFirst->GetSelectorName(1), "");
    EXPECT_EQ(pFirst->SetSelectedChild(1, 0), E_FAIL);
    EXPECT_TRUE(capture.Saw("uSelectorIndex < GetSelectorCount()"));

    // Without the flag there is no colour set to write.
    QelPtr<XMeshDescriptor> pPlain = NewMesh("Plain", 0, graph);
    QelPtr<XMeshInstance> pPlainInstance = Create(pPlain);
    EXPECT_EQ(pPlainInstance->SetColour(red), E_FAIL);
}

TEST_F(MeshInstanceTest, NodeMatricesAndSharedLightScopes)
{
    MeshGraph graph;
    QelPtr<XMeshDescriptor> pLit = NewMesh("Lit", 0x0008, graph);
    QelPtr<XMeshInstance> pFirst = Create(pLit);
    QelPtr<XMeshInstance> pSecond = Create(pLit);

    pFirst->SetPosition(XVector3f{1.0f, 2.0f, 3.0f}, false);
    XMatrix43f matrix = XMatrix43f::Identity;
    XGroup* pProps = static_cast<XGroup*>(pFirst->FindNode("Props"));
    EXPECT_EQ(pFirst->GetNodeMatrix("Props", matrix), S_OK);
    // Row 3 of the matrix holds the translation. "Props" has no transform of its own, so it shows
    // the position given to the instance, x = 1 and z = 3.
    EXPECT_EQ(matrix.m[3][0], 1.0f);
    EXPECT_EQ(matrix.m[3][2], 3.0f);
    // Asking for the matrix must leave nothing behind in the graph: "Props" has its one child
    // "Leaf", as before.
    EXPECT_EQ(pProps->GetChildCount(), 1u);
    EXPECT_EQ(pFirst->GetNodeMatrix(nullptr, matrix), E_FAIL);
    EXPECT_EQ(pFirst->GetNodeMatrix("Nowhere", matrix), E_FAIL);

    // From here both instances refer to one scope. A light added through the second is counted in
    // the first, and clearing through the first empties the second.
    EXPECT_EQ(pSecond->ShareLightScope(pFirst), S_OK);
    QelPtr<XLight> pLight = MakeContainer<XLight>();
    EXPECT_EQ(pSecond->AddScopeLight(pLight), S_OK);
    EXPECT_EQ(pFirst->GetLightScope()->GetLightCount(), 1u);
    EXPECT_EQ(pSecond->GetLightScope(), pFirst->GetLightScope());
    EXPECT_EQ(pFirst->RemoveAllScopeLights(), S_OK);
    EXPECT_EQ(pSecond->GetLightScope()->GetLightCount(), 0u);

    // Without the flag the instance has no light scope, so sharing, adding and removing are all
    // refused, even though pFirst has a scope to offer.
    QelPtr<XMeshDescriptor> pDark = NewMesh("Dark", 0, graph);
    QelPtr<XMeshInstance> pUnlit = Create(pDark);
    QelAssertCapture capture;
    EXPECT_EQ(pUnlit->ShareLightScope(pFirst), E_FAIL);
    EXPECT_TRUE(capture.Saw("false"));
    EXPECT_EQ(pUnlit->AddScopeLight(pLight), E_FAIL);
    EXPECT_EQ(pUnlit->RemoveAllScopeLights(), E_FAIL);
}

// A skeletal mesh with the clips "Idle" (1 s) and "Jump" (2 s).
struct SkeletalMesh
{
    // The clips go into the set before NewMesh loads the descriptor, so that the instances made
    // from it have animation.
    explicit SkeletalMesh(uint16_t uFlags = 0)
    {
        clips = AddClips(graph.set, {{"Idle", 1.0f}, {"Jump", 2.0f}});
        mesh = NewMesh("Grub", uFlags, graph);
    }
    MeshGraph graph;
    QelPtr<ClipLibraryDouble> clips;
    QelPtr<XMeshDescriptor> mesh;
};

// Gives access to the double's records. The cast is unchecked and fits only an instance with
// skeletal clips, whose scheduler comes from the doubles.
AnimSchedulerDouble* SchedulerOf(XMeshInstance* p)
{
    return static_cast<AnimSchedulerDouble*>(p->GetAnimScheduler());
}

TEST_F(MeshInstanceTest, PlayingListsTheInstanceUntilItsClipsEnd)
{
    SkeletalMesh skeletal;
    QelPtr<XMeshInstance> pInstance = Create(skeletal.mesh);
    ASSERT_TRUE(pInstance->HasAnimation());
    AnimSchedulerDouble* pScheduler = SchedulerOf(pInstance);

    int32_t nHandle = -1;
    EXPECT_EQ(pInstance->PlayAnim("Jump", 2.0f, 0.0f, 0.0f, false, &nHandle), S_OK);
    ASSERT_EQ(pScheduler->entries.size(), 1u);
    // The factor 2.0 arrives as its reciprocal, 1 / 2.0 = 0.5: a larger factor makes the clip
    // slower.
    EXPECT_EQ(pScheduler->entries[0].fSpeed, 0.5f);
    EXPECT_EQ(pScheduler->applies, 1);  // the first pose within the call
    EXPECT_TRUE(pInstance->GetMeshFlags() & XMeshInstance::kMeshListed);
    int32_t nLoop = -1;
    EXPECT_EQ(pInstance->PlayAnimIndex(0, &nLoop, 1.0f, 0.0f, 0.0f, true, false), S_OK);
    EXPECT_EQ(pScheduler->applies, 1);  // listed already: no pose within the call

    // At half speed the 2 s clip "Jump" needs 4 s, so 5 s carry it past its end, while the looping
    // clip goes on. Two clips still make a single pose in one Update.
    m_pManager->Update(5.0f);
    EXPECT_EQ(pScheduler->applies, 2);
    EXPECT_TRUE(pInstance->IsAnimDone(nHandle));
    EXPECT_FALSE(pInstance->IsAnimDone(nLoop));
    EXPECT_TRUE(pInstance->GetMeshFlags() & XMeshInstance::kMeshListed);  // the loop keeps it
    pInstance->StopAnim(nLoop);
    // This Update finds no running clip. It poses a last time, which takes the count from 2 to 3,
    // and removes the instance from the list; the next Update leaves the count at 3.
    m_pManager->Update(0.1f);
    EXPECT_FALSE(pInstance->GetMeshFlags() & XMeshInstance::kMeshListed);
    m_pManager->Update(0.1f);
    EXPECT_EQ(pScheduler->applies, 3);

    // When the scheduler refuses the clip, the handle kept from the earlier play is overwritten
    // with -1 and the instance is not listed.
    pScheduler->bRefuse = true;
    EXPECT_EQ(pInstance->PlayAnimIndex(1, &nHandle, 1.0f, 0.0f, 0.0f, false, false), E_FAIL);
    EXPECT_EQ(nHandle, -1);
    EXPECT_FALSE(pInstance->GetMeshFlags() & XMeshInstance::kMeshListed);
}

TEST_F(MeshInstanceTest, ClipLookupsAndTheirBounds)
{
    SkeletalMesh skeletal;
    QelPtr<XMeshInstance> pSkeletal = Create(skeletal.mesh);
    MeshGraph bare;
    QelPtr<XMeshDescriptor> pBare = NewMesh("Bare", 0, bare);
    QelPtr<XMeshInstance> pWithout = Create(pBare);

    int32_t nIndex = 7;
    EXPECT_EQ(pWithout->GetAnimIndex("Jump", &nIndex), E_FAIL);
    // Without a clip library the index is left as it was. With a library that lacks the name it is
    // set to 0, so only the return value tells a miss from the first clip.
    EXPECT_EQ(nIndex, 7);
    EXPECT_EQ(pSkeletal->GetAnimIndex("Fly", &nIndex), E_FAIL);
    EXPECT_EQ(nIndex, 0);
    EXPECT_EQ(pSkeletal->GetAnimIndex("Jump", &nIndex), S_OK);
    EXPECT_EQ(nIndex, 1);
    EXPECT_EQ(pSkeletal->GetAnimDuration(1u), 2.0f);
    int32_t nHandle = 5;
    EXPECT_EQ(pWithout->PlayAnim("Jump", 1.0f, 0.0f, 0.0f, false, &nHandle), E_FAIL);
    // Unlike the index above, the handle is set to -1 even when there is no library.
    EXPECT_EQ(nHandle, -1);

    QelAssertCapture capture;
    // Index 2 is the first one past the two clips. Getters answer with 0 or an empty string, the
    // setter with E_FAIL.
    EXPECT_EQ(pSkeletal->GetAnimDuration(2u), 0.0f);
    EXPECT_STREQ(pSkeletal->GetAnimName(9), "");
    EXPECT_EQ(pSkeletal->SetAnimWeight(2, 1.0f), E_FAIL);
    EXPECT_EQ(pSkeletal->GetAnimWeight(2), 0.0f);
    EXPECT_TRUE(capture.Saw("uAnimIndex < m_pClipLibrary->GetLibraryInfo()->m_nClipCount"));
    EXPECT_EQ(pWithout->ApplyPose(), E_FAIL);
    EXPECT_TRUE(capture.Saw("m_pAnimInstance != 0"));

    // Paper: 45 frames at 1/30 s last 1.5 s; a play leaves the caller's handle alone.
    MeshGraph paperGraph;
    QelPtr<PaperLibraryDouble> pPaper = Make<PaperLibraryDouble>();
    pPaper->clips = {{"Flap", 45}};
    paperGraph.set->AddItem(GUID_PrimaryGraph, pPaper, "paper");
    QelPtr<XMeshDescriptor> pPaperMesh = NewMesh("Bird", 0, paperGraph);
    // Has to come before Create: the bird is a paper instance because its descriptor knows the
    // library by then.
    pPaperMesh->FindPaperClipLibrary();
    QelPtr<XMeshInstance> pBird = Create(pPaperMesh);
    ASSERT_TRUE(pBird->IsPaper());
    EXPECT_FLOAT_EQ(pBird->GetAnimDuration(0u), 1.5f);
    EXPECT_EQ(pBird->GetAnimDuration(1u), 0.0f);
    nHandle = 42;
    EXPECT_EQ(pBird->PlayAnim("Flap", 1.0f, 0.0f, 0.0f, false, &nHandle), S_OK);
    EXPECT_EQ(nHandle, 42);
    // The paper play issued no handle, so 42 is the test's own number. The question is still
    // answered, and a clip just started is not done.
    EXPECT_FALSE(pBird->IsAnimDone(nHandle));
}

TEST_F(MeshInstanceTest, PausedTimeStandsStillAndRecycledInstancesLeaveTheList)
{
    SkeletalMesh skeletal;
    QelPtr<XMeshInstance> pInstance = Create(skeletal.mesh);
    int32_t nHandle = -1;
    pInstance->PlayAnim("Idle", 1.0f, 0.0f, 0.0f, true, &nHandle);
    pInstance->PauseAnimation();
    AnimSchedulerDouble* pScheduler = SchedulerOf(pInstance);
    // The play itself has already made a pose, so the count is taken here and compared, not
    // expected to be zero.
    const int nApplies = pScheduler->applies;
    m_pManager->Update(0.5f);
    EXPECT_EQ(pInstance->GetAnimationTime(), 0.0f);
    EXPECT_EQ(pScheduler->applies, nApplies);
    pInstance->ResumeAnimation();
    m_pManager->Update(0.5f);
    // Only the half second after the resume counts. The half second that passed while paused is
    // not made up for.
    EXPECT_EQ(pInstance->GetAnimationTime(), 0.5f);

    // Listed, then barred from registering, then recycled: the manager must not update it again.
    pInstance->DisableAutoUpdate();
    pInstance = nullptr;
    m_pManager->Update(0.5f);
    // The pool may hand out the slot just given back. The new instance must come up unlisted, and
    // its time must stay at 0 through the next Update.
    QelPtr<XMeshInstance> pAgain = Create(skeletal.mesh);
    EXPECT_FALSE(pAgain->GetMeshFlags() & XMeshInstance::kMeshListed);
    m_pManager->Update(0.5f);
    EXPECT_EQ(pAgain->GetAnimationTime(), 0.0f);
}

TEST_F(MeshInstanceTest, ReplacementShowsTheNewGraphInLiveInstances)
{
    MeshGraph oldGraph;
    QelPtr<XMeshDescriptor> pMesh = NewMesh("Crate", 0, oldGraph);
    QelPtr<XMeshInstance> pFirst = Create(pMesh);
    QelPtr<XMeshInstance> pSecond = Create(pMesh);

    MeshGraph newGraph;
    newGraph.root->SetName("NewBody");
    QelPtr<XMeshDescriptor> pNew = NewMesh("Crate", 0, newGraph);
    // The registered descriptor takes over the new content and its live instances are rebuilt in
    // place, so pointers held to either stay good.
    EXPECT_EQ(pMesh->ReplaceWith(pNew), S_OK);
    for (XMeshInstance* p : {static_cast<XMeshInstance*>(pFirst), static_cast<XMeshInstance*>(pSecond)}) {
        // One child means that the new graph took the place of the old one and was not added
        // beside it.
        ASSERT_EQ(p->GetGraph()->GetChildCount(), 1u);
        EXPECT_STREQ(p->GetMeshRoot()->GetName().CStr(), "NewBody");
    }
    EXPECT_EQ(pMesh->GetGraphRootNode(), static_cast<XNode*>(newGraph.root));
    // Both are let go so that the second replacement meets a descriptor without live instances.
    pFirst = nullptr;
    pSecond = nullptr;

    // Without live instances the descriptor still takes the new content.
    MeshGraph third;
    QelPtr<XMeshDescriptor> pThird = NewMesh("Crate", 0, third);
    EXPECT_EQ(pMesh->ReplaceWith(pThird), S_OK);
    EXPECT_EQ(pMesh->GetGraphSet(), static_cast<IXGraphSet*>(third.set));
}

}  // namespace

namespace {

TEST_F(MeshInstanceTest, AWorkerThreadAsksForListChangesThatTheNextUpdateApplies)
{
    SkeletalMesh skeletal;
    QelPtr<XMeshInstance> pPosed = Create(skeletal.mesh);
    QelPtr<XMeshInstance> pOther = Create(skeletal.mesh);
    int32_t nHandle = -1;
    std::thread worker([&] {
        // Off the main thread a play does not touch the update list; it leaves a request that the
        // manager's next Update carries out.
        pPosed->PlayAnim("Jump", 1.0f, 0.0f, 0.0f, false, &nHandle);
        pPosed->Update(0.033f);
    });
    // The main thread goes on with another instance meanwhile.
    pOther->PlayAnim("Idle", 1.0f, 0.0f, 0.0f, false, nullptr);
    // The join comes before the first check, so that everything the worker did is complete and
    // visible here.
    worker.join();
    EXPECT_FALSE(m_pManager->IsOnUpdateList(pPosed));
    m_pManager->Update(0.1f);
    EXPECT_TRUE(m_pManager->IsOnUpdateList(pPosed));

    // Finished on the worker: off the list with the next Update.
    std::thread([&] { pPosed->Update(5.0f); }).join();
    EXPECT_TRUE(m_pManager->IsOnUpdateList(pPosed));
    // Zero time is enough, because pending requests are applied whatever the step is.
    m_pManager->Update(0.0f);
    EXPECT_FALSE(m_pManager->IsOnUpdateList(pPosed));

    // Finished on the worker and let go on the main thread before the next Update (a creature
    // removed while its pose ran): the instance leaves the list with its recycling, and no later
    // Update reaches it without its clips.
    pPosed->PlayAnim("Jump", 1.0f, 0.0f, 0.0f, false, &nHandle);
    ASSERT_TRUE(m_pManager->IsOnUpdateList(pPosed));
    std::thread([&] { pPosed->Update(5.0f); }).join();
    // Keeps only the address to ask the list about. The instance goes back to the pool in the next
    // line.
    XMeshInstance* pRecycled = pPosed;
    pPosed = nullptr;
    // No Update lies between the release and this check: on the main thread the recycling itself
    // takes the instance off the list.
    EXPECT_FALSE(m_pManager->IsOnUpdateList(pRecycled));
    QelAssertCapture asserts;
    m_pManager->Update(0.1f);
    EXPECT_FALSE(asserts.Saw("m_pClipLibrary"));

    // Let go on a worker (a round's objects released on the loading thread), while listed or
    // just finished there: the next Update takes it off the list and no Update reaches it
    // without its clips; an instance made on the main thread meanwhile (the slot may be the
    // same) stays listed.
    for (const bool bFinished : {false, true}) {
        pPosed = Create(skeletal.mesh);
        pPosed->PlayAnim("Jump", 1.0f, 0.0f, 0.0f, false, &nHandle);
        ASSERT_TRUE(m_pManager->IsOnUpdateList(pPosed));
        XMeshInstance* pLetGo = pPosed;
        std::thread([&] {
            // In this round two things wait for the main thread, the end of the clip and the
            // release of the instance.
            if (bFinished) pPosed->Update(5.0f);
            pPosed = nullptr;
        }).join();
        // Made before the worker's requests are applied, so it can sit in the same slot. A removal
        // meant for the old instance must not strike this one.
        QelPtr<XMeshInstance> pNext = Create(skeletal.mesh);
        pNext->PlayAnim("Idle", 1.0f, 0.0f, 0.0f, true, nullptr);
        // The first Update applies the requests, the second would reach an instance wrongly left
        // on the list.
        m_pManager->Update(0.1f);
        m_pManager->Update(0.1f);
        EXPECT_TRUE(m_pManager->IsOnUpdateList(pNext)) << bFinished;
        // If the slot was reused, both pointers are equal and the address is rightly on the list
        // for pNext, so the check only makes sense when they differ.
        if (pLetGo != pNext) {
            EXPECT_FALSE(m_pManager->IsOnUpdateList(pLetGo)) << bFinished;
        }
        EXPECT_FALSE(asserts.Saw("m_pClipLibrary")) << bFinished;
    }
}

}  // namespace

namespace {

TEST_F(MeshInstanceTest, ShaderFloatsReachTheNamedAttributesOfEveryShaderInstance)
{
    MeshGraph graph;
    QelPtr<XSlShaderInstance> pShader = MakeContainer<XSlShaderInstance>();
    QelPtr<XDataFloat> pGlow = MakeContainer<XDataFloat>(), pOther = MakeContainer<XDataFloat>();
    // The two names differ only in case, so the untouched second value shows that the comparison
    // is case-sensitive.
    const std::pair<const char*, XDataFloat*> attributes[] = {{"Glow", pGlow}, {"glow", pOther}};
    for (const auto& [pszName, pData] : attributes) {
        QelPtr<XNamedAttribute> pAttribute = MakeContainer<XNamedAttribute>();
        pAttribute->SetAttributeName(pszName);
        pAttribute->SetData(pData);
        pShader->AppendAttribute(pAttribute);
    }
    graph.shape->SetShader(pShader);
    QelPtr<XMeshDescriptor> pMesh = NewMesh("Lamp", 0, graph);
    QelPtr<XMeshInstance> pInstance = Create(pMesh);
    pInstance->SetShaderFloat("Glow", 2.5f);
    // pGlow is the data object put into the source graph. The value arriving there shows that this
    // mesh's instance writes to the graph's own shader and not to a copy.
    EXPECT_EQ(pGlow->GetValue(), 2.5f);
    EXPECT_EQ(pOther->GetValue(), 0.0f);
}

// A value every material of a mesh carries (a ghost look, a fade) is the whole mesh's: the one the
// game finds sets it in each material, and only in that instance's copy of the graph.
TEST_F(MeshInstanceTest, AFloatFoundByNameIsSetInEveryMaterialOfThatInstanceOnly)
{
    MeshGraph graph;
    QelPtr<XShape> pTrim = Named<XShape>("Trim");
    pTrim->SetGeometry(MakeContainer<XGeoSet>());
    graph.root->AppendChild(pTrim);
    // The list needs plain pointers of one type, and operator-> yields them without a reference;
    // graph and pTrim hold the shapes meanwhile.
    for (XShape* pShape : {graph.shape.operator->(), pTrim.operator->()}) {
        QelPtr<XPsShaderInstance> pShader = Named<XPsShaderInstance>(pShape->GetName().CStr());
        // One name is the beginning of the other, so a search by prefix would wrongly hit both.
        for (const char* pszName : {"GhostNum", "GhostNumber"}) {
            QelPtr<XUniformFloat> pValue = MakeContainer<XUniformFloat>();
            pValue->SetName(pszName);
            QelPtr<XUniformInstance> pUniform = MakeContainer<XUniformInstance>();
            pUniform->SetContents(pValue);
            pShader->AppendUniform(pUniform);
        }
        pShape->SetShader(pShader);
    }
    QelPtr<XMeshDescriptor> pMesh = NewMesh("Crate", 0, graph);
    QelPtr<XMeshInstance> pGhost = Create(pMesh), pObject = Create(pMesh);
    // Collects the value from every material of the instance that has the name. The mesh has two
    // shapes, "Skin" and "Trim", so two numbers are expected each time.
    const auto values = [](XMeshInstance& instance, const char* pszName) {
        std::vector<float> found;
        for (const QelPtr<XContainer>& pValue : instance.FindShaderFloats(pszName))
            found.push_back(static_cast<XUniformFloat*>(static_cast<XContainer*>(pValue))->GetValue());
        return found;
    };

    IXMeshInstance* pSeam = nullptr;
    ASSERT_EQ(pGhost->QueryInterface(IID_IXMeshInstance, reinterpret_cast<void**>(&pSeam)), S_OK);
    pSeam->Release();  // the instance holds the seam
    IXUniformFloat* pRaw = nullptr;
    ASSERT_EQ(pSeam->FindFloatUniform("GhostNum", &pRaw), S_OK);
    QelPtr<IXUniformFloat> pFound;
    // FindFloatUniform hands out a reference of its own, which Attach takes over and releases at
    // the end.
    pFound.Attach(pRaw);
    // One write through the found value must reach both materials of pGhost, hence 1.0 twice
    // below.
    pFound->SetValue(1.0f);
    EXPECT_EQ(values(*pGhost, "GhostNum"), (std::vector<float>{1.0f, 1.0f}));
    EXPECT_EQ(values(*pGhost, "GhostNumber"), (std::vector<float>{0.0f, 0.0f})) << "names match exactly";
    EXPECT_EQ(values(*pObject, "GhostNum"), (std::vector<float>{0.0f, 0.0f})) << "another instance keeps its own";
    // The same rule by the other way in and for the other instance: both of its materials change,
    // and pGhost keeps 1.0.
    pObject->SetShaderFloat("GhostNum", 0.5f);
    EXPECT_EQ(values(*pObject, "GhostNum"), (std::vector<float>{0.5f, 0.5f}));
    EXPECT_EQ(values(*pGhost, "GhostNum"), (std::vector<float>{1.0f, 1.0f}));
}

TEST_F(MeshInstanceTest, LocalBoundsAreTheMeshsOwnBoxWhereverTheInstanceStands)
{
    MeshGraph graph;
    QelPtr<XCoord3fSet> coords = MakeContainer<XCoord3fSet>();
    XCoord3f* pPoints = coords->EditData(2);
    pPoints[0] = {-1.0f, 2.0f, 0.0f};
    pPoints[1] = {3.0f, 4.0f, 0.5f};
    // The points are in place before the instance is made. Their box runs from -1 to 3 in x and
    // from 2 to 4 in y.
    graph.geometry->SetCoordSet(coords);
    QelPtr<XMeshDescriptor> pMesh = NewMesh("Icon", 0, graph);
    QelPtr<XMeshInstance> pInstance = Create(pMesh);
    IXMeshInstance* pSeam = nullptr;
    ASSERT_EQ(pInstance->QueryInterface(IID_IXMeshInstance, reinterpret_cast<void**>(&pSeam)), S_OK);
    pSeam->Release();  // the instance holds the seam
    XMatrix43f placed = XMatrix43f::Identity;
    // Moves the instance 100 along x. If the placement counted, the box would run from 99 to 103
    // instead of from -1 to 3.
    placed.m[3][0] = 100.0f;
    pSeam->SetMatrix(placed);
    XBoundBox box = XBoundBox::kEmpty;
    ASSERT_EQ(pSeam->GetLocalBounds(box), S_OK);
    EXPECT_EQ(box.minimum.x, -1.0f);
    EXPECT_EQ(box.maximum.x, 3.0f);
    EXPECT_EQ(box.minimum.y, 2.0f);
    EXPECT_EQ(box.maximum.y, 4.0f);
}

}  // namespace

namespace {

// Every simple shader under the node, depth first.
void CollectSimpleShaders(XNode* pNode, std::vector<XSimpleShader*>& out)
{
    // A shape whose shader is of another kind is passed over. The collected pointers hold no
    // reference and are good only while the graph keeps its shaders.
    if (auto* pShape = QelDynamicCast<XShape>(static_cast<XContainer*>(pNode)))
        if (auto* pShader = QelDynamicCast<XSimpleShader>(static_cast<XContainer*>(pShape->GetShader())))
            out.push_back(pShader);
    // Shapes are tested first and children visited in order, so the result follows the order in
    // which they were appended.
    if (auto* pInterior = QelDynamicCast<XInteriorNode>(static_cast<XContainer*>(pNode)))
        for (uint32_t i = 0; i < pInterior->GetChildCount(); ++i) CollectSimpleShaders(pInterior->GetChild(i), out);
}

TEST_F(MeshInstanceTest, ASkinReplacesTheFirstStageOrIsAppendedAndOnlyALoadedBitmapServes)
{
    MeshGraph graph;
    // The two cases of the test: pStaged already has a texture stage, which a skin replaces, and
    // pBare has none, so the skin is appended.
    QelPtr<XSimpleShader> pStaged = MakeContainer<XSimpleShader>(), pBare = MakeContainer<XSimpleShader>();
    QelPtr<XOglTextureMap> pOld = MakeContainer<XOglTextureMap>();
    pStaged->AppendTextureStage(pOld);
    graph.shape->SetShader(pStaged);
    QelPtr<XShape> pSecond = Named<XShape>("Lid");
    pSecond->SetShader(pBare);
    graph.root->AppendChild(pSecond);
    QelPtr<XMeshDescriptor> pMesh = NewMesh("Chest", XMeshDescriptor::kMeshFlagsSkinControl, graph);
    QelPtr<XMeshInstance> pInstance = Create(pMesh);

    // Builds the chain that SetSkin must follow from the bitmap to the texture: descriptor, font
    // as its shader, first texture reference, texture map.
    QelPtr<XPsTextureReference> pReference = new XPsTextureReference;
    QelPtr<XOglTextureMap> pSkin = new XOglTextureMap;
    pReference->SetTextureMap(pSkin);
    QelPtr<XPsTexFont> pFont = new XPsTexFont;
    pFont->AppendTexture(pReference);
    QelPtr<XBitmapDescriptor> pBitmap = new XBitmapDescriptor;
    pBitmap->SetResourceId("Rusty");
    pBitmap->SetShader(pFont);
    ASSERT_EQ(m_pManager->GetResourceTrie().Insert(pBitmap), S_OK);
    // The mesh is registered too, so that the name "Chest" is found but belongs to a resource of
    // the wrong type.
    ASSERT_EQ(m_pManager->GetResourceTrie().Insert(pMesh), S_OK);

    std::vector<XSimpleShader*> shaders;
    CollectSimpleShaders(pInstance->GetGraph(), shaders);
    // "Skin" was appended to the root before "Lid", so index 0 is the staged shader and index 1
    // the bare one.
    ASSERT_EQ(shaders.size(), 2u);
    XTextureStage* pOwnCopy = shaders[0]->GetTextureStage(0);  // a skin-controlled mesh copies its maps
    {
        QelAssertCapture capture;
        EXPECT_EQ(pInstance->SetSkin("Missing"), E_FAIL);
        EXPECT_EQ(pInstance->SetSkin("Chest"), E_FAIL);  // a mesh is no bitmap
        EXPECT_TRUE(capture.Saw("RequiredDescriptor::GetStaticType() == pOriginalDescriptor->GetType()"));
        EXPECT_EQ(pInstance->SetSkin("Rusty"), E_FAIL);  // not loaded: no texture yet
    }
    // Three refused skins must leave both shaders as they were: the first with its own copy of the
    // map, the second still without a stage.
    EXPECT_EQ(shaders[0]->GetTextureStage(0), pOwnCopy);
    EXPECT_EQ(shaders[1]->GetTextureStageCount(), 0u);

    pBitmap->Load();
    EXPECT_EQ(pInstance->SetSkin("Rusty"), S_OK);
    for (XSimpleShader* pShader : shaders) {
        // One stage in each shader means replaced in the first and appended in the second. Both
        // then refer to the bitmap's map itself, not to copies.
        ASSERT_EQ(pShader->GetTextureStageCount(), 1u);
        EXPECT_EQ(pShader->GetTextureStage(0), static_cast<XTextureStage*>(pSkin));
    }
    // The entries are taken out by name while the descriptors are still held by the locals, before
    // TearDown shuts the manager down.
    m_pManager->GetResourceTrie().Remove("Rusty");
    m_pManager->GetResourceTrie().Remove("Chest");
}

TEST_F(MeshInstanceTest, AReplacementWithoutAFreeInstanceSkipsTheLiveOneAndFails)
{
    MeshGraph oldGraph;
    QelPtr<XMeshDescriptor> pMesh = NewMesh("Crate", 0, oldGraph);
    std::vector<QelPtr<XMeshInstance>> live;
    // Takes all eight instances that SetUp allowed, so the replacement finds none free to build
    // the new graph in.
    for (int i = 0; i < 8; ++i) live.push_back(Create(pMesh));  // the whole pool
    MeshGraph newGraph;
    newGraph.root->SetName("NewBody");
    QelPtr<XMeshDescriptor> pNew = NewMesh("Crate", 0, newGraph);
    QelAssertCapture capture;
    EXPECT_EQ(pMesh->ReplaceWith(pNew), E_FAIL);
    // The failed replacement leaves the live instance showing its old graph.
    EXPECT_STREQ(live.front()->GetMeshRoot()->GetName().CStr(), "Body");
    // The counts show that nothing was lost or moved: all eight instances still belong to the old
    // descriptor and none to the new one.
    EXPECT_EQ(pMesh->GetNumInstances(), 8u);
    EXPECT_EQ(pNew->GetNumInstances(), 0u);
}

}  // namespace
