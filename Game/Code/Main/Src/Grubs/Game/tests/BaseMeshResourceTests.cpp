// The mesh entity over a real mesh instance: a bundle written in memory, loaded by the graphical
// resource manager, placed, coloured and searched through the entity.
#include "Grubs/tests/GrubsTestSupport.h"
#include "Grubs/tests/SceneEngine.h"

#include "Grubs/Game/BaseMesh.h"

#include "XRm/SceneScript.h"
#include "XRm/XBundleWriter.h"
#include "XRm/XGraphicalResourceManager.h"
#include "XRm/XMeshDescriptor.h"
#include "XRm/XMeshInstance.h"

#include "XS/XCullSortAction.h"
#include "XS/XGraphSet.h"
#include "XS/XGroup.h"
#include "XS/XTransform.h"
#include "XS/XVertexAttributeSets.h"

#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

namespace GrubsTest {
namespace {

template <class T>
QelPtr<T> MakeNode()
{
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    return static_cast<T*>(static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown))));
}

QelPtr<XGroup> MakeGroup(const char* pszName)
{
    QelPtr<XGroup> p = MakeNode<XGroup>();
    p->SetName(pszName);
    return p;
}

HRESULT MeshSettings(const char* pszName, int32_t* pnValue)
{
    *pnValue = 4;
    return std::string(pszName) == "GRM.MaxMeshes" ? S_OK : E_FAIL;
}

// The real manager with the layer "Main:Grubs" and the bundle "Props" of one mesh "Crate" (own
// colour set): Body > Lid, the lid raised by 2.
class BaseMeshResourceTest : public TaskTreeTest
{
protected:
    static void SetUpTestSuite() { UseSceneEngine(); }

    void SetUp() override
    {
        TaskTreeTest::SetUp();
        XGraphicalResourceManager::RegisterDescriptorPool(kRDT_Mesh, XMeshDescriptor::GetPoolOperations());
        XGraphicalResourceManager::SetSettingLookup(&MeshSettings);
        m_pManager = new XGraphicalResourceManager;
        Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager,
                                       static_cast<IXGraphicalResourceManager*>(m_pManager));
        m_pCullSort = new XCullSortAction;
        ASSERT_EQ(m_pManager->Initialise(m_pCullSort), S_OK);
        SceneScript* pScript = new SceneScript(640, 480);
        pScript->AddRef();
        ASSERT_EQ(pScript->Parse("Define Pass 'Main' Using Canvas None {'Grubs'}"), S_OK);
        m_pManager->SetSceneScript(pScript);
        pScript->Release();

        QelPtr<XGroup> pBody = MakeGroup("Body");
        pBody->SetCore(MakeNode<XTransform>());
        QelPtr<XGroup> pLid = MakeGroup("Lid");
        QelPtr<XTransform> pRaised = MakeNode<XTransform>();
        pRaised->SetTranslate(XVector3f{0.0f, 2.0f, 0.0f});
        pLid->SetCore(pRaised);
        pBody->AppendChild(pLid);
        QelPtr<IXUnknown> pSetObject(Qelmo::Get()->CreateObject(CLSID_XGraphSet));
        QelPtr<XGraphSet> pSet = static_cast<XGraphSet*>(static_cast<IXUnknown*>(pSetObject));
        pSet->AddItem(GUID_PrimaryGraph, static_cast<XContainer*>(pBody), "graph");
        QelPtr<XMeshDescriptor> pCrate = new XMeshDescriptor;
        pCrate->SetResourceId("Crate");
        pCrate->SetFlags(XMeshDescriptor::kMeshFlagsOwnColour);
        pCrate->SetGraphSet(pSet);
        pCrate->SetGraphRootNode(pBody);

        QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
        ASSERT_EQ(XBundleWriter::WriteBundle(pStream, {pCrate}), S_OK);
        XStreamStats stats{};
        pStream->Stat(&stats);
        pStream->Seek(0, kSeekSet, nullptr);
        ASSERT_EQ(m_pManager->LoadBundleByName("Props", pStream, static_cast<uint32_t>(stats.nSize)), S_OK);

        root = MakeRoot();
        mesh = new BaseMesh();
        taskMan->AddChild(root, mesh);
    }

    void TearDown() override
    {
        mesh = nullptr;
        root = nullptr;
        TaskTreeTest::TearDown();
        m_pManager->UnloadBundle("Props");
        m_pManager->Shutdown();
        Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager,
                                     static_cast<IXGraphicalResourceManager*>(m_pManager));
        m_pManager = nullptr;
        XGraphicalResourceManager::SetSettingLookup(nullptr);
        XGraphicalResourceManager::RegisterDescriptorPool(kRDT_Mesh, nullptr);
    }

    QelPtr<XGraphicalResourceManager> m_pManager;
    QelPtr<XCullSortAction> m_pCullSort;
    QelPtr<Recorder> root;
    QelPtr<BaseMesh> mesh;
};

TEST_F(BaseMeshResourceTest, PlacesColoursAndFindsNodesInARealInstance)
{
    mesh->SetResourceName("Crate");
    mesh->CreateMeshInstance("Main:Grubs");
    IXMeshInstance* pSeam = mesh->GetMeshInstance();
    ASSERT_NE(pSeam, nullptr);
    XInteriorNode* pLayer = m_pManager->GetLayerRoot("Main:Grubs");
    EXPECT_STREQ(pLayer->GetChild(pLayer->GetChildCount() - 1)->GetName().CStr(), "Instance-M-Crate");

    mesh->SetPosition(3.0f, 4.0f, 0.0f);
    float position[3] = {};
    pSeam->GetWorldPosition(position);
    EXPECT_EQ(position[0], 3.0f);
    EXPECT_EQ(position[1], 4.0f);

    mesh->SetColour(0.5f, 0.25f, 1.0f, 1.0f);
    ASSERT_TRUE(pSeam->HasColourSet());
    auto* pCrate = QelDynamicCast<XMeshDescriptor>(m_pManager->GetDescriptor("Crate"));
    ASSERT_NE(pCrate, nullptr);
    int32_t nPosition = pCrate->FindFirstInstance();
    auto* pInstance = static_cast<XMeshInstance*>(pCrate->GetNextInstance(nPosition));
    ASSERT_NE(pInstance, nullptr);
    EXPECT_EQ(pInstance->GetColourSet()->GetColor().g, 0.25f);

    XMatrix43f lid;
    ASSERT_TRUE(mesh->GetNodeTransform("Lid", lid));
    EXPECT_FLOAT_EQ(lid.m[3][0], 3.0f);
    EXPECT_FLOAT_EQ(lid.m[3][1], 6.0f);
    EXPECT_FALSE(mesh->GetNodeTransform("Hinge", lid));
    EXPECT_EQ(mesh->GetClipIndex("Walk"), -1) << "a mesh without clips";
    mesh->ReleaseMeshInstance();
}

}  // namespace
}  // namespace GrubsTest
