#include "QelStartup/RegisterAllClasses.h"
#include "StartupTestSupport.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/QelClassManager.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XCtr/XAction.h"
#include "XCtr/XActionClass.h"
#include "XCtr/XContainer.h"
#include "XS/IXResourceManager.h"
#include "devservers/XEventLogPipeConnection.h"
#include "devservers/XHttpServer.h"
#include "devservers/XTelnetConsole.h"
#include "XS/XAttribute.h"
#include "XS/XGroup.h"
#include "XS/XLineAttributes.h"
#include "XS/XRenderAttributes.h"
#include "XS/XSLibrary.h"
#include "XS/XShape.h"
#include "XS/XStateManagerSingleton.h"
#include "XS/XTextureMap.h"
#include "app/IXResourceManagers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class XSStartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterAllUnits();
        RegisterAllClasses();
    }

    void TearDown() override { StopEngineAndUnregisterAllUnits(); }
};

TEST_F(XSStartupTest, SceneGraphUnitFollowsTheContainerUnit)
{
    std::vector<std::string> units;
    for (XUnit* pUnit = XAutoInit::GetFirstUnit(); pUnit; pUnit = pUnit->m_pNext) units.push_back(pUnit->m_pszName);
    const auto it = std::find(units.begin(), units.end(), "XS");
    ASSERT_NE(it, units.end());
    ASSERT_NE(it, units.begin());
    EXPECT_EQ(*(it - 1), "XCtr");

    XUnit* pUnit = GetXSUnit();
    EXPECT_TRUE(QelIsEqualGUID(*pUnit->m_pGuid, QelMakeGuid("{EDE0E1A0-BA5A-4DE2-AC80-0A2D641F7EBA}")));
    EXPECT_EQ(pUnit->m_nPriority, 0);
    EXPECT_EQ(pUnit->m_bEngineUnit, 1);
    EXPECT_EQ(pUnit->m_pHook, &GetXSUnitContext());
}

// The scene-graph records are registered behind the containers' own, so the list runs from the
// library's last record back to its first (XOglTextureMap), then through the resource library's
// records and the developer utilities' records to the containers' records. The libraries behind
// the scene graph in the library order (XML archives, the game) stand in front.
QelClass* const kUtilityClassesLastFirst[] = {&XTelnetConsole::c_class, &XHttpServer::c_class,
                                              &XEventLogPipeConnection::c_class};

TEST_F(XSStartupTest, SceneGraphClassesArePendingBeforeTheContainerClasses)
{
    QelClass* pClass = QelClassManager::GetFirstPending();
    while (pClass && !pClass->IsKindOf(&XContainer::c_class)) pClass = pClass->GetNextClass();
    uint32_t nScene = 0;
    for (; pClass && pClass != &XOglTextureMap::c_class; pClass = pClass->GetNextClass(), ++nScene) {
        // Besides the containers, the library registers its cache, loader, graph set, state manager
        // and actions.
        EXPECT_TRUE(pClass->IsKindOf(&XContainer::c_class) || pClass->IsKindOf(&XAction::c_class) || pClass->IsRoot())
            << pClass->GetName();
    }
    ASSERT_NE(pClass, nullptr);
    EXPECT_GT(nScene, 0u);
    pClass = pClass->GetNextClass();
    ASSERT_NE(pClass, nullptr);
    EXPECT_STREQ(pClass->GetName(), "XBundleProcessInfo");
    // The resource library registers thirty-two records.
    for (int i = 0; i < 32 && pClass; ++i) pClass = pClass->GetNextClass();
    // The developer utilities' records, then the input library's seven, stand between the resource
    // library's and the containers'.
    QelClass* pNext = pClass;
    for (QelClass* pUtility : kUtilityClassesLastFirst) {
        EXPECT_EQ(pNext, pUtility);
        if (pNext) pNext = pNext->GetNextClass();
    }
    for (int i = 0; i < 7 && pNext; ++i) pNext = pNext->GetNextClass();
    EXPECT_EQ(pNext, &XContainerClass::c_class);
}

TEST_F(XSStartupTest, StartedEngineMakesSceneGraphObjectsByClassId)
{
    QelEngineStart();
    ASSERT_TRUE(QelEngineIsStarted());
    EXPECT_EQ(GetXSUnit()->m_bStarted, 1);

    QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(CLSID_XGroup));
    ASSERT_NE(static_cast<IXUnknown*>(pObject), nullptr);
    auto* pGroup = static_cast<XGroup*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject)));
    EXPECT_EQ(pGroup->GetClass(), &XGroup::c_class);
    EXPECT_EQ(pGroup->GetVisible(), 1);
    pObject = nullptr;

    EXPECT_EQ(QelEngineStop(), 0);
    EXPECT_EQ(GetXSUnit()->m_bStarted, 0);
}

// The application's start-up sets every class up: the render-state manager indexes the attribute
// classes and shares their defaults through the scene resource cache, and none of it is reported.
// A second start indexes the classes again.
TEST_F(XSStartupTest, EveryStartIndexesTheAttributeClassesWithoutAReport)
{
    for (int nStart = 0; nStart < 2; ++nStart) {
        if (nStart > 0) RegisterAllClasses();
        QelAssertCapture capture;
        QelEngineStart();
        XActionClass::SetVerification(false);
        QelClassManager::InitialiseAll();
        XActionClass::SetVerification(true);

        XStateManagerSingleton* pStates = XStateManagerSingleton::GetInstance();
        ASSERT_NE(pStates, nullptr) << nStart;
        const uint8_t uWidth = XStateManagerSingleton::GetAttributeIndex(XLineWidth::c_class.GetClassIndex());
        const uint8_t uStipple = XStateManagerSingleton::GetAttributeIndex(XLineStipple::c_class.GetClassIndex());
        EXPECT_NE(uWidth, 0) << nStart;
        EXPECT_NE(uStipple, 0) << nStart;
        EXPECT_NE(uWidth, uStipple) << nStart;
        EXPECT_EQ(XStateManagerSingleton::GetAttributeIndex(XAttribute::c_class.GetClassIndex()), 0) << nStart;
        ASSERT_NE(pStates->GetDefault(uWidth), nullptr) << nStart;
        EXPECT_EQ(pStates->GetDefault(uWidth)->GetClass(), &XLineWidth::c_class) << nStart;

        QelPtr<IXUnknown> pWidth(Qelmo::Get()->CreateObject(CLSID_XLineWidth));
        ASSERT_NE(static_cast<IXUnknown*>(pWidth), nullptr) << nStart;
        auto* pAttribute = static_cast<XAttribute*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pWidth)));
        EXPECT_EQ(pAttribute->GetAttributeIndex(), uWidth) << nStart;
        pWidth = nullptr;

        for (const auto& entry : capture.Entries()) ADD_FAILURE() << entry.text;
        EXPECT_EQ(QelEngineStop(), 0);
        EXPECT_EQ(XStateManagerSingleton::GetInstance(), nullptr);
        EXPECT_TRUE(XStateManagerSingleton::c_AttributeIdMap.empty()) << "the stop forgets every index";
    }
}

// The cache is one instance at a time: once its last reference goes, the next request makes a new one.
TEST_F(XSStartupTest, TheSceneResourceCacheIsMadeAgainAfterItsLastReference)
{
    QelEngineStart();
    IXUnknown* pFirst = Qelmo::Get()->GetInstance(CLSID_XResourceManager);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(Qelmo::Get()->GetInstance(CLSID_XResourceManager), pFirst);

    IXResourceManager* pCache = nullptr;
    ASSERT_EQ(pFirst->QueryInterface(IID_IXResourceManager, reinterpret_cast<void**>(&pCache)), S_OK);
    QelPtr<IXUnknown> pImage(Qelmo::Get()->CreateObject(CLSID_XGroup));
    pCache->AddImage("marker", static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pImage))));
    pCache->Release();
    ASSERT_EQ(Qelmo::Get()->RevokeInstance(CLSID_XResourceManager, pFirst), S_OK);

    IXUnknown* pSecond = Qelmo::Get()->GetInstance(CLSID_XResourceManager);
    ASSERT_NE(pSecond, nullptr);
    ASSERT_EQ(pSecond->QueryInterface(IID_IXResourceManager, reinterpret_cast<void**>(&pCache)), S_OK);
    XContainer* pFound = nullptr;
    pCache->SetRequestHandler(nullptr);
    EXPECT_EQ(pCache->GetImage("marker", &pFound), E_FAIL) << "a new cache";
    pCache->Release();
    EXPECT_EQ(QelEngineStop(), 0);
}

}  // namespace
