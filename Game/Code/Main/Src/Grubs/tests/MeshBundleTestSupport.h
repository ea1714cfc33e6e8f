#pragma once
// The real graphical resource manager, registered as the instance, over a render-pass script
// parsed from text, with bundles of mesh descriptors written in memory: the set-up of the tests
// of the mesh and particle-effect entities and of what makes them.

#include "Grubs/tests/GrubsTestSupport.h"
#include "Grubs/tests/SceneEngine.h"

#include "XRm/SceneScript.h"
#include "XRm/tests/BundleTestSupport.h"
#include "XRm/XGraphicalResourceManager.h"
#include "XRm/XMeshDescriptor.h"

#include "XS/XCullSortAction.h"
#include "XS/XGraphSet.h"

#include "XBase/QelmoImpl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GrubsTest {

using XRmTest::MakeSceneNode;

class MeshBundleTest : public TaskTreeTest
{
protected:
    static void SetUpTestSuite() { UseSceneEngine(); }

    // Call from SetUp after TaskTreeTest::SetUp.
    void StartManager(XGraphicalResourceManager::SettingLookup pfnSettings, const char* pszScript)
    {
        XGraphicalResourceManager::RegisterDescriptorPool(kRDT_Mesh, XMeshDescriptor::GetPoolOperations());
        XGraphicalResourceManager::SetSettingLookup(pfnSettings);
        m_pManager = new XGraphicalResourceManager;
        Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager,
                                       static_cast<IXGraphicalResourceManager*>(m_pManager));
        m_pCullSort = new XCullSortAction;
        ASSERT_EQ(m_pManager->Initialise(m_pCullSort), S_OK);
        SceneScript* pScript = new SceneScript(640, 480);
        pScript->AddRef();
        ASSERT_EQ(pScript->Parse(pszScript), S_OK);
        m_pManager->SetSceneScript(pScript);
        pScript->Release();
    }

    // Call from TearDown after TaskTreeTest::TearDown: the bundles go, then the manager.
    void StopManager()
    {
        for (const std::string& name : m_bundles) m_pManager->UnloadBundle(name.c_str());
        m_bundles.clear();
        m_pManager->Shutdown();
        Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager,
                                     static_cast<IXGraphicalResourceManager*>(m_pManager));
        m_pManager = nullptr;
        XGraphicalResourceManager::SetSettingLookup(nullptr);
        XGraphicalResourceManager::RegisterDescriptorPool(kRDT_Mesh, nullptr);
    }

    void LoadBundle(const char* pszName, const std::vector<QelPtr<XMeshDescriptor>>& descriptors)
    {
        const std::vector<IXBaseResourceDescriptor*> list(descriptors.begin(), descriptors.end());
        ASSERT_EQ(XRmTest::LoadBundleOf(m_pManager, pszName, list), S_OK);
        m_bundles.emplace_back(pszName);
    }

    // A mesh resource of that name whose primary graph is the given root.
    static QelPtr<XMeshDescriptor> Describe(const char* pszName, const QelPtr<XNode>& pRoot)
    {
        QelPtr<IXUnknown> pSetObject(Qelmo::Get()->CreateObject(CLSID_XGraphSet));
        QelPtr<XGraphSet> pSet = static_cast<XGraphSet*>(static_cast<IXUnknown*>(pSetObject));
        pSet->AddItem(GUID_PrimaryGraph, static_cast<XContainer*>(pRoot.operator->()), "graph");
        QelPtr<XMeshDescriptor> pDescriptor = new XMeshDescriptor;
        pDescriptor->SetResourceId(pszName);
        pDescriptor->SetGraphSet(pSet);
        pDescriptor->SetGraphRootNode(pRoot);
        return pDescriptor;
    }

    QelPtr<XGraphicalResourceManager> m_pManager;
    QelPtr<XCullSortAction> m_pCullSort;

private:
    std::vector<std::string> m_bundles;
};

}  // namespace GrubsTest
