#pragma once
// The real graphical resource manager with a render-pass script of its own, the bundle strings
// naming every custom-draw creator of the game, the game's creators registered, and bundles of
// custom resources loaded from memory: what the fade, the custom-draw entity and the other
// custom geometry need to build their scene objects. The object graph only: nothing is drawn.

#include "SceneEngine.h"

#include "Grubs/Game/CustomDrawCreators.h"

#include "XRm/SceneScript.h"
#include "XRm/XBundleStringTables.h"
#include "XRm/XBundleWriter.h"
#include "XRm/XCustomDescriptor.h"
#include "XRm/XGraphicalResourceManager.h"
#include "XRm/tests/BundleTestSupport.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"
#include "XS/XCullSortAction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace GrubsTest {

// A custom resource of a test bundle: its name, the creator names it calls (null for none) and
// its flags.
struct CustomResourceSpec
{
    const char* pszName;
    const char* pszObjectCreator;
    const char* pszGeometryCreator;
    uint16_t uFlags = 0;
};

class CustomResourceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { UseSceneEngine(); }

    void SetUp() override
    {
        SceneScript::SetDiagnosticSink([](const char*) {});
        XGraphicalResourceManager::RegisterDescriptorPool(kRDT_Custom, XCustomDescriptor::GetPoolOperations());
        XGraphicalResourceManager::SetSettingLookup([](const char*, int32_t* pnValue) -> HRESULT {
            *pnValue = 8;
            return S_OK;
        });
        manager = new XGraphicalResourceManager;
        cullSort = new XCullSortAction;
        ASSERT_EQ(manager->Initialise(cullSort), S_OK);
        SetScript(kDefaultScript);
        LoadStrings();
        {
            // The creators other modules bring are reported once; that is not the tests' business.
            QelAssertCapture quiet;
            RegisterCustomDrawCreators(*manager);
        }
    }

    void TearDown() override
    {
        for (const std::string& bundle : m_Bundles) manager->UnloadBundle(bundle.c_str());
        manager->Shutdown();
        manager = nullptr;
        cullSort = nullptr;
        XGraphicalResourceManager::SetSettingLookup(nullptr);
        SceneScript::SetDiagnosticSink(nullptr);
    }

    // Gives the manager a new script parsed from the text.
    void SetScript(const char* pszText)
    {
        SceneScript* pScript = new SceneScript(640, 480);
        pScript->AddRef();
        ASSERT_EQ(pScript->Parse(pszText), S_OK);
        manager->SetSceneScript(pScript);
        pScript->Release();
    }

    void LoadCustomBundle(const char* pszBundle, std::initializer_list<CustomResourceSpec> resources)
    {
        std::vector<QelPtr<XCustomDescriptor>> held;
        std::vector<IXBaseResourceDescriptor*> descriptors;
        for (const CustomResourceSpec& spec : resources) {
            QelPtr<XCustomDescriptor> pDescriptor = new XCustomDescriptor;
            pDescriptor->SetResourceId(spec.pszName);
            pDescriptor->SetFlags(spec.uFlags);
            pDescriptor->SetIndices(CreatorIndex(spec.pszObjectCreator), CreatorIndex(spec.pszGeometryCreator), -1);
            held.push_back(pDescriptor);
            descriptors.push_back(pDescriptor);
        }
        ASSERT_EQ(XRmTest::LoadBundleOf(manager, pszBundle, descriptors), S_OK);
        m_Bundles.emplace_back(pszBundle);
    }

    void UnloadCustomBundle(const char* pszBundle)
    {
        EXPECT_EQ(manager->UnloadBundle(pszBundle), S_OK);
        std::erase(m_Bundles, std::string(pszBundle));
    }

    SceneLayer* Layer(const char* pszName) const
    {
        SceneScript* pScript = manager->GetSceneScript();
        return pScript ? pScript->FindLayer(pszName) : nullptr;
    }

    static constexpr const char* kDefaultScript = "Define Pass 'PostProcess' Using Canvas None {'Fade' 'Popup1'}\n"
                                                  "Define Pass 'Main' Using Canvas None {'Grubs'}";

    QelPtr<XGraphicalResourceManager> manager;
    QelPtr<XCullSortAction> cullSort;

private:
    // The strings' callback table lists the game's creators in their table's order.
    void LoadStrings()
    {
        QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(CLSID_XBundleStringTables));
        auto* pTables = QelDynamicCast<XBundleStringTables>(
            static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject))));
        ASSERT_TRUE(pTables);
        std::vector<XString> names;
        uint32_t uCount = 0;
        const CustomDrawCreator* pCreators = GetCustomDrawCreators(uCount);
        for (uint32_t i = 0; i < uCount; ++i) names.emplace_back(pCreators[i].pszName);
        pTables->SetStrings(XBundleStringTables::kCallbackFunctions, names);
        QelPtr<XMemoryStream> pStrings = XMemoryStream::Create();
        ASSERT_EQ(XBundleWriter::WriteBundleStrings(pStrings, pTables), S_OK);
        pStrings->Seek(0, kSeekSet, nullptr);
        ASSERT_EQ(manager->LoadBundleStrings(nullptr, pStrings, 0), S_OK);
    }

    static int32_t CreatorIndex(const char* pszName)
    {
        if (!pszName) return -1;
        uint32_t uCount = 0;
        const CustomDrawCreator* pCreators = GetCustomDrawCreators(uCount);
        for (uint32_t i = 0; i < uCount; ++i)
            if (std::strcmp(pCreators[i].pszName, pszName) == 0) return static_cast<int32_t>(i);
        ADD_FAILURE() << "no creator named " << pszName;
        return -1;
    }

    std::vector<std::string> m_Bundles;
};

}  // namespace GrubsTest
