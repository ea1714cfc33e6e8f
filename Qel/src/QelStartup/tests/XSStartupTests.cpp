#include "QelStartup/RegisterAllClasses.h"
#include "StartupTestSupport.h"
#include "XBase/QelClassManager.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XCtr/XContainer.h"
#include "XS/XGroup.h"
#include "XS/XSLibrary.h"
#include "XS/XShape.h"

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
// library's last record back to its first (XShape) and then to the containers' records.
TEST_F(XSStartupTest, SceneGraphClassesArePendingBeforeTheContainerClasses)
{
    // The game library's classes, registered after them, head the list.
    QelClass* pClass = QelClassManager::GetFirstPending();
    while (pClass && !pClass->IsKindOf(&XContainer::c_class)) pClass = pClass->GetNextClass();
    uint32_t nScene = 0;
    for (; pClass && pClass != &XShape::c_class; pClass = pClass->GetNextClass(), ++nScene)
        EXPECT_TRUE(pClass->IsKindOf(&XContainer::c_class)) << pClass->GetName();
    ASSERT_NE(pClass, nullptr);
    EXPECT_GT(nScene, 0u);
    EXPECT_EQ(pClass->GetNextClass(), &XContainerClass::c_class);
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

}  // namespace
