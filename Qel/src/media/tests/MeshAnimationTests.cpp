// The resource library's mesh instance drives the run time through its interfaces only: a mesh
// written and read back whose graph set holds a clip library plays a clip and its node follows.

#include "AnimRuntimeSupport.h"
#include "../../XRm/tests/ResourceTestSupport.h"

#include "XRm/SceneScript.h"
#include "XRm/XMeshDescriptor.h"
#include "XRm/XMeshInstance.h"

#include "XS/XGraphSet.h"
#include "XS/IXSearchAction.h"

#include "XBase/XBinaryObjectIn.h"
#include "XBase/XBinaryObjectOut.h"

#include <gtest/gtest.h>

namespace {

using namespace MediaTest;

// Each test gets its own resource manager, fed by a cull-sort double and a script with the one
// pass P. The "P:A" the tests hand to CreateInstance is made of that pass's name and the entry in
// its braces. The diagnostic sink and the descriptor pool are set through static calls, so they
// belong to the process and not to this manager.
class MeshAnimationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneScript::SetDiagnosticSink([](const char*) {});
        XGraphicalResourceManager::RegisterDescriptorPool(kRDT_Mesh, XMeshDescriptor::GetPoolOperations());
        m_pManager = new XGraphicalResourceManager;
        // The round-trip test has two mesh descriptors alive at once, the one it writes and the
        // one it reads back.
        ASSERT_EQ(m_pManager->SetMaxDescriptors(kRDT_Mesh, 2), S_OK);
        m_pCullSort = new XRmTest::CullSortDouble;
        ASSERT_EQ(m_pManager->Initialise(m_pCullSort), S_OK);
        SceneScript* pScript = new SceneScript(1280, 720);
        // The raw pointer holds a reference of its own while the script is parsed and handed over;
        // the matching Release comes after SetSceneScript.
        pScript->AddRef();
        ASSERT_EQ(pScript->Parse("Define Pass 'P' Using Canvas None {'A'}"), S_OK);
        m_pManager->SetSceneScript(pScript);
        pScript->Release();
    }

    void TearDown() override
    {
        m_pManager->Shutdown();
        m_pManager = nullptr;
        // The sink is static and would otherwise stay silent for whatever test runs next.
        SceneScript::SetDiagnosticSink(nullptr);
    }

    // TearDown shuts the manager down and drops it, while the cull-sort double given to Initialise
    // stays until the fixture itself is destroyed.
    QelPtr<XGraphicalResourceManager> m_pManager;
    QelPtr<XRmTest::CullSortDouble> m_pCullSort;
};

// Sends the mesh through a binary archive in memory and gives back the new object, or null when
// the root that was read is no mesh; callers check for that.
QelPtr<XMeshDescriptor> WrittenAndRead(XMeshDescriptor* pMesh)
{
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    QelPtr<XBinaryObjectOut> writer = new XBinaryObjectOut;
    writer->SetStream(stream);
    EXPECT_EQ(writer->WriteObject(pMesh, "root"), S_OK);
    // Writing leaves the stream at its end, so it goes back to the start before the reader takes
    // it.
    stream->Seek(0, kSeekSet, nullptr);
    QelPtr<XBinaryObjectIn> reader = new XBinaryObjectIn;
    reader->SetStream(stream);
    IXSerializable* pRead = nullptr;
    EXPECT_EQ(reader->ReadObject(&pRead, "root", 0), S_OK);
    QelPtr<IXSerializable> pHeld;
    // Attach takes over the reference that ReadObject hands out. The returned pointer is built
    // before pHeld is destroyed, so the mesh survives the return.
    pHeld.Attach(pRead);
    return QelDynamicCast<XMeshDescriptor>(static_cast<IXSerializable*>(pHeld));
}

TEST_F(MeshAnimationTest, WrittenMeshPlaysItsClipThroughTheMeshInstance)
{
    TransformGraph g;  // Root > A > B
    // One track moves the node B, found by its path "A|B" below the root, and each clip brings one
    // curve for it: Lift goes from 0 to 8 in 2 s, Rest holds 1.
    QelPtr<XAnimClipLibrary> library = BuildClipLibrary(
        "Crate", {{"A|B", g.uTranslate, 1, kAnimAttrGroupCore}},
        {{"Lift", 2.0f, {LinearCurve({{0.0f, 0.0f}, {2.0f, 8.0f}})}}, {"Rest", 1.0f, {LinearCurve({{0.0f, 1.0f}})}}});
    library->Optimise();
    QelPtr<XGraphSet> set = new XGraphSet;
    // Graph and library go in under the same GUID and differ by name.
    set->AddItem(GUID_PrimaryGraph, static_cast<XContainer*>(g.root), "graph");
    set->AddItem(GUID_PrimaryGraph, library, "clips");
    QelPtr<XMeshDescriptor> pWritten = new XMeshDescriptor;
    pWritten->SetResourceId("Crate");
    pWritten->SetGraphSet(set);
    pWritten->SetGraphRootNode(g.root);

    QelPtr<XMeshDescriptor> pMesh = WrittenAndRead(pWritten);
    ASSERT_TRUE(pMesh);
    pMesh->Load();
    QelPtr<IXResourceInstance> pResource;
    ASSERT_EQ(pMesh->CreateInstance(pResource, "P:A", false), S_OK);
    // The cast is unchecked and relies on a mesh descriptor making mesh instances.
    auto* pInstance = static_cast<XMeshInstance*>(static_cast<IXResourceInstance*>(pResource));
    ASSERT_TRUE(pInstance->HasAnimation());
    EXPECT_EQ(pInstance->GetAnimCount(), 2u);
    EXPECT_FLOAT_EQ(pInstance->GetAnimDurationByName("Lift"), 2.0f);

    int32_t nHandle = -1;
    ASSERT_EQ(pInstance->PlayAnim("Lift", 1.0f, 0.0f, 0.0f, false, &nHandle), S_OK);
    // A quarter of the way through Lift the curve gives 8 x 0.5 / 2 = 2, which is checked once the
    // node is found.
    m_pManager->Update(0.5f);

    IXSearchAction* pSearchRaw = nullptr;
    Qelmo::Get()->CreateInstance(CLSID_XSearchAction, IID_IXSearchAction, reinterpret_cast<void**>(&pSearchRaw));
    QelPtr<IXSearchAction> search;
    search.Attach(pSearchRaw);
    ASSERT_TRUE(search);
    search->SetSearchString("A|B");
    // The search runs on the instance's graph, which comes from the mesh that was read, so g's own
    // nodes cannot make the check pass.
    ASSERT_EQ(search->Apply(pInstance->GetGraph()), S_OK);
    XGroup* pB = QelDynamicCast<XGroup>(search->GetFoundNode());
    ASSERT_NE(pB, nullptr);
    auto* pTransform = QelDynamicCast<XTransform>(static_cast<XContainer*>(pB->GetCore()));
    ASSERT_NE(pTransform, nullptr);
    EXPECT_FLOAT_EQ(pTransform->GetTranslate().y, 2.0f);

    // Past its end the clip rests on its last keys and the instance leaves the update list.
    m_pManager->Update(5.0f);
    // The clock stands at 0.5 + 5.0 = 5.5 s, past the clip's 2 s. The handle still answers after
    // the end.
    EXPECT_TRUE(pInstance->IsAnimDone(nHandle));
    EXPECT_FLOAT_EQ(pTransform->GetTranslate().y, 8.0f);
    EXPECT_FALSE(pInstance->GetMeshFlags() & XMeshInstance::kMeshListed);
}

TEST_F(MeshAnimationTest, FlipBookMeshShowsItsClipThroughTheMeshInstance)
{
    QelPtr<XGroup> root = New<XGroup>();
    root->SetName("Paper");
    QelPtr<XPaperClipLibrary> library = BuildPaperLibrary();
    QelPtr<XGraphSet> set = new XGraphSet;
    set->AddItem(GUID_PrimaryGraph, static_cast<XContainer*>(root), "graph");
    set->AddItem(GUID_PrimaryGraph, static_cast<XContainer*>(library), "paper");
    QelPtr<XMeshDescriptor> pMesh = new XMeshDescriptor;
    pMesh->SetResourceId("Flag");
    pMesh->SetGraphSet(set);
    pMesh->SetGraphRootNode(root);
    pMesh->Load();
    // This mesh is built in memory and never read from an archive; the test calls PostLoad itself,
    // after Load.
    pMesh->PostLoad();
    QelPtr<IXResourceInstance> pResource;
    ASSERT_EQ(pMesh->CreateInstance(pResource, "P:A", false), S_OK);
    auto* pInstance = static_cast<XMeshInstance*>(static_cast<IXResourceInstance*>(pResource));
    ASSERT_TRUE(pInstance->IsPaper());
    EXPECT_EQ(pInstance->GetPaperNodeIndex("Right"), 1);

    int32_t nHandle = -1;
    ASSERT_EQ(pInstance->PlayAnim("Flap", 1.0f, 0.0f, 0.0f, false, &nHandle), S_OK);
    // The first update moves the clock to 0.15 s; the zero-length one after it shows the frame
    // without moving time further.
    m_pManager->Update(0.15f);
    m_pManager->Update(0.0f);  // shows the frame the clock reached: 1
    XMatrix43f m;
    ASSERT_EQ(pInstance->GetPaperNodePlacement(0, &m), S_OK);
    // Row 3 holds the translation, so this is the x offset of paper node 0.
    EXPECT_EQ(m.m[3][0], 1.0f);
    EXPECT_TRUE(pInstance->IsAnimPlaying(nHandle));
    m_pManager->Update(1.0f);
    m_pManager->Update(0.0f);
    EXPECT_TRUE(pInstance->IsAnimDone(nHandle));
}

}  // namespace
