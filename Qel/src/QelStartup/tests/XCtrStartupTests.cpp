#include "QelStartup/RegisterAllClasses.h"
#include "XBase/QelClass.h"
#include "XBase/QelClassManager.h"
#include "XBase/QelEngine.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XBaseUnit.h"
#include "XCtr/QelArray.h"
#include "XCtr/XAction.h"
#include "XCtr/XContainer.h"
#include "XCtr/XCtrLibrary.h"
#include "XMath/XMathUnit.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

// A container class that no start-up sets up: its objects are made with new.
inline constexpr GUID CLSID_IndexProbe = QelMakeGuid("{7B0E2C51-3D84-4F6A-9C21-5E8A0D4B6F13}");
class IndexProbe : public XContainer
{
    XCTR_DECLARE_CLASS()
public:
    IndexProbe() : XContainer(c_class) {}
    static HRESULT Setup(QelClass*)
    {
        XContainerClass::CompleteSetup(&c_class);
        return S_OK;
    }
};
XCTR_IMPLEMENT_CLASS(IndexProbe, XContainer, &CLSID_IndexProbe, &IndexProbe::Setup);

class XCtrStartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterAllUnits();
        RegisterAllClasses();
    }

    void TearDown() override
    {
        QelEngineStop();
        for (XUnit* pUnit = XAutoInit::GetFirstUnit(); pUnit; pUnit = XAutoInit::GetFirstUnit())
            XAutoInit::UnregisterUnit(pUnit);
    }
};

TEST_F(XCtrStartupTest, ContainerUnitFollowsTheMathUnitWithItsModulesByOrder)
{
    std::vector<std::string> units;
    for (XUnit* pUnit = XAutoInit::GetFirstUnit(); pUnit; pUnit = pUnit->m_pNext) units.push_back(pUnit->m_pszName);
    const auto itXCtr = std::find(units.begin(), units.end(), "XCtr");
    ASSERT_NE(itXCtr, units.end());
    ASSERT_NE(itXCtr, units.begin());
    EXPECT_EQ(*(itXCtr - 1), "XMath");

    XUnit* pUnit = GetXCtrUnit();
    EXPECT_TRUE(QelIsEqualGUID(*pUnit->m_pGuid, QelMakeGuid("{EA63281A-FBDB-4E98-8619-D00E5452711D}")));
    EXPECT_EQ(pUnit->m_nPriority, 0);
    EXPECT_EQ(pUnit->m_bEngineUnit, 1);
    EXPECT_EQ(pUnit->m_pHook, &GetXCtrUnitContext());

    std::vector<std::pair<std::string, int32_t>> modules;
    for (const XModule* pModule = pUnit->m_pModules; pModule; pModule = pModule->m_pNext)
        modules.emplace_back(pModule->m_pszName, pModule->m_nPriority);
    EXPECT_EQ(modules, (std::vector<std::pair<std::string, int32_t>>{{"MFImpl", 90}, {"XAction", 10}, {"XContainer", 0}}));
}

TEST_F(XCtrStartupTest, ContainerClassesFollowTheLibrariesBehindThem)
{
    const struct
    {
        const char* name;
        uint32_t category;
        GUID guid;
    } expected[] = {
        // Pushed last of the library, so first of its records.
        {"XContainerClass", 4, QelMakeGuid("{28E07C48-0C85-41EA-A663-089D59436874}")},
        {"XAction", 1, QelMakeGuid("{CFD71DBE-ACAC-4502-BB0E-FDBB9E43E663}")},
        {"XActionDispatchTable", 0, QelMakeGuid("{29A8253B-8262-44AD-BAB7-A6DFBCE1F8E1}")},
        {"XContainer", 2, QelMakeGuid("{5E1CD446-48A3-44FE-A55A-E247B8F5E713}")},
    };
    const QelClass* records[] = {&XContainerClass::c_class, &XAction::c_class, &XActionDispatchTable::c_class,
                                 &XContainer::c_class};
    // The libraries registered after the containers head the list.
    QelClass* pClass = QelClassManager::GetFirstPending();
    while (pClass && pClass != &XContainerClass::c_class) pClass = pClass->GetNextClass();
    for (size_t i = 0; i < std::size(expected); ++i, pClass = pClass->GetNextClass()) {
        ASSERT_NE(pClass, nullptr) << i;
        EXPECT_EQ(pClass, records[i]);
        EXPECT_STREQ(pClass->GetName(), expected[i].name);
        EXPECT_EQ(pClass->GetCategory(), expected[i].category) << expected[i].name;
        EXPECT_TRUE(QelIsEqualGUID(*pClass->GetGuid(), expected[i].guid)) << expected[i].name;
    }
}

TEST_F(XCtrStartupTest, EngineStartAndStopRunTheContainerModules)
{
    QelEngineStart();
    ASSERT_TRUE(QelEngineIsStarted());
    EXPECT_EQ(GetXCtrUnit()->m_bStarted, 1);

    // The first container made through the object manager sets its class up: it takes a class index.
    QelPtr<IXUnknown> pContainer(Qelmo::Get()->CreateObject(CLSID_XContainer));
    ASSERT_NE(static_cast<IXUnknown*>(pContainer), nullptr);
    pContainer = nullptr;
    uint32_t nIndex = 99;
    ASSERT_EQ(XContainerClass::FindIndexByClassId(&CLSID_XContainer, &nIndex), S_OK);
    EXPECT_EQ(XContainerClass::GetByIndex(nIndex), &XContainer::c_class);

    // "MFImpl" holds one permanent reference to the shared empty array; hold one more to watch it.
    QelArray* pEmpty = QelArrayManager::c_manager.GetEmpty();
    pEmpty->AddRef();
    const uint16_t nHeld = pEmpty->GetRefCount();

    EXPECT_EQ(QelEngineStop(), 0);
    EXPECT_EQ(GetXCtrUnit()->m_bStarted, 0);
    EXPECT_EQ(pEmpty->GetRefCount(), nHeld - 1);
    EXPECT_NE(QelArrayManager::c_manager.GetEmpty(), pEmpty);
    pEmpty->Release();
    // "XContainer" emptied the class-index table.
    EXPECT_EQ(XContainerClass::FindIndexByClassId(&CLSID_XContainer, &nIndex), E_FAIL);
}

// Stopping the engine undoes the container classes' set-ups; a second start must make them anew
// and announce them again.
TEST_F(XCtrStartupTest, ASecondStartSetsTheContainerClassesUpAgain)
{
    QelEngineStart();
    QelPtr<IXUnknown>(Qelmo::Get()->CreateObject(CLSID_XContainer));
    QelEngineStop();
    RegisterAllClasses();
    QelEngineStart();

    std::vector<uint32_t> announced;
    XContainerClass::ConnectClassAdded(&announced, [](void* p, uint32_t u) {
        static_cast<std::vector<uint32_t>*>(p)->push_back(u);
    });
    QelPtr<IXUnknown> pContainer(Qelmo::Get()->CreateObject(CLSID_XContainer));
    ASSERT_NE(static_cast<IXUnknown*>(pContainer), nullptr);
    uint32_t nIndex = 99;
    ASSERT_EQ(XContainerClass::FindIndexByClassId(&CLSID_XContainer, &nIndex), S_OK);
    EXPECT_EQ(XContainerClass::GetByIndex(nIndex), &XContainer::c_class);
    EXPECT_EQ(announced, std::vector<uint32_t>{nIndex});
    XContainerClass::Disconnect(&announced);
}

// The class record keeps the index of the last run through a stop; a container made with new in
// the next run must still carry the index of this run, which only its class's set-up gives.
TEST_F(XCtrStartupTest, AContainerMadeWithNewCarriesItsClassIndexOfThisRun)
{
    QelEngineStart();
    QelPtr<IndexProbe> pProbe = new IndexProbe;
    EXPECT_EQ(XContainerClass::GetByIndex(pProbe->GetClassIndex()), &IndexProbe::c_class);
    pProbe = nullptr;
    QelEngineStop();
    RegisterAllClasses();
    QelEngineStart();

    // Another class takes the first free index before the probe class is met again.
    QelPtr<IXUnknown>(Qelmo::Get()->CreateObject(CLSID_XContainer));
    pProbe = new IndexProbe;
    EXPECT_TRUE(IndexProbe::c_class.IsInitialised());
    EXPECT_EQ(XContainerClass::GetByIndex(pProbe->GetClassIndex()), &IndexProbe::c_class);
}

}  // namespace
