// The mesh entity over a real mesh instance: a bundle written in memory, loaded by the graphical
// resource manager, placed, coloured and searched through the entity.
#include "Grubs/tests/MeshBundleTestSupport.h"

#include "Grubs/Game/BaseMesh.h"

#include "XRm/XMeshInstance.h"

#include "XS/XGroup.h"
#include "XS/XTransform.h"
#include "XS/XVertexAttributeSets.h"

#include <string>

#include <gtest/gtest.h>

namespace GrubsTest {
namespace {

// Builds a scene node that has a name but no transform; a caller that needs the group moved sets
// its core afterwards.
QelPtr<XGroup> MakeGroup(const char* pszName)
{
    QelPtr<XGroup> p = MakeSceneNode<XGroup>();
    p->SetName(pszName);
    return p;
}

// Writes 4 whatever the name is, so only the return code tells the manager that a setting exists:
// GRM.MaxMeshes gives S_OK and every other name E_FAIL.
HRESULT MeshSettings(const char* pszName, int32_t* pnValue)
{
    *pnValue = 4;
    return std::string(pszName) == "GRM.MaxMeshes" ? S_OK : E_FAIL;
}

// The real manager with the layer "Main:Grubs" and the bundle "Props" of one mesh "Crate" (own
// colour set): Body > Lid, the lid raised by 2.
class BaseMeshResourceTest : public MeshBundleTest
{
protected:
    // The order matters: the manager must run before the bundle is loaded into it, and the bundle
    // is in place before a test names "Crate".
    void SetUp() override
    {
        TaskTreeTest::SetUp();
        StartManager(&MeshSettings, "Define Pass 'Main' Using Canvas None {'Grubs'}");

        QelPtr<XGroup> pBody = MakeGroup("Body");
        pBody->SetCore(MakeSceneNode<XTransform>());
        QelPtr<XGroup> pLid = MakeGroup("Lid");
        QelPtr<XTransform> pRaised = MakeSceneNode<XTransform>();
        pRaised->SetTranslate(XVector3f{0.0f, 2.0f, 0.0f});
        pLid->SetCore(pRaised);
        pBody->AppendChild(pLid);
        QelPtr<XMeshDescriptor> pCrate = Describe("Crate", QelPtr<XNode>(pBody.operator->()));
        pCrate->SetFlags(XMeshDescriptor::kMeshFlagsOwnColour);
        LoadBundle("Props", {pCrate});

        root = MakeRoot();
        mesh = new BaseMesh();
        taskMan->AddChild(root, mesh);
    }

    void TearDown() override
    {
        // Both pointers are dropped before the tree is torn down, and the manager stops last, so
        // that it is still there while the entities go.
        mesh = nullptr;
        root = nullptr;
        TaskTreeTest::TearDown();
        StopManager();
    }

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
    // The new instance is looked for as the layer's last child, under a name formed from the
    // resource name.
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
    // The entity hands out only the interface, so the concrete instance with its colour set is
    // reached through the descriptor's own list.
    int32_t nPosition = pCrate->FindFirstInstance();
    auto* pInstance = static_cast<XMeshInstance*>(pCrate->GetNextInstance(nPosition));
    ASSERT_NE(pInstance, nullptr);
    EXPECT_EQ(pInstance->GetColourSet()->GetColor().g, 0.25f);

    XMatrix43f lid;
    ASSERT_TRUE(mesh->GetNodeTransform("Lid", lid));
    // The fourth matrix row holds the translation. The lid adds its own (0, 2) to the entity's (3,
    // 4), which gives (3, 6).
    EXPECT_FLOAT_EQ(lid.m[3][0], 3.0f);
    EXPECT_FLOAT_EQ(lid.m[3][1], 6.0f);
    EXPECT_FALSE(mesh->GetNodeTransform("Hinge", lid));
    EXPECT_EQ(mesh->GetClipIndex("Walk"), -1) << "a mesh without clips";
    mesh->ReleaseMeshInstance();
}

}  // namespace
}  // namespace GrubsTest
