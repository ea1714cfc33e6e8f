/*
 * Checks the application's start-up unit: its fields, the order of its modules, and a start
 * followed by a stop. The fixture registers the unit before each test and takes it off afterwards,
 * because the unit and the list it joins are global.
 */
#include "app/XAppUnit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class XAppUnitTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterXAppUnit(); }
    void TearDown() override { XAutoInit::UnregisterUnit(GetXAppUnit()); }

    static std::vector<std::string> ModuleNames()
    {
        std::vector<std::string> names;
        for (XModule* pModule = GetXAppUnit()->m_pModules; pModule; pModule = pModule->m_pNext)
            names.push_back(pModule->m_pszName);
        return names;
    }
};

TEST_F(XAppUnitTest, UnitIsAnEngineUnitWithoutHookOrPriority)
{
    const XUnit* pUnit = GetXAppUnit();
    EXPECT_EQ(XAutoInit::GetFirstUnit(), pUnit);
    EXPECT_STREQ(pUnit->m_pszName, "XApp");
    EXPECT_TRUE(QelIsEqualGUID(*pUnit->m_pGuid, UNITID_XApp));
    EXPECT_EQ(pUnit->m_nPriority, 0);
    EXPECT_EQ(pUnit->m_pHook, nullptr);
    EXPECT_EQ(pUnit->m_bEngineUnit, 1);
}

TEST_F(XAppUnitTest, ModulesKeepTheirOrderWhenListedAgain)
{
    const std::vector<std::string> expected = {"XEntityClass", "XServiceClass", "XLogicEntityClass"};
    EXPECT_EQ(ModuleNames(), expected);
    // Registering again must neither add the modules a second time nor link the unit twice, so
    // there are still three names and no successor.
    RegisterXAppUnit();
    EXPECT_EQ(ModuleNames(), expected);
    EXPECT_EQ(XAutoInit::GetFirstUnit()->m_pNext, nullptr);
    for (XModule* pModule = GetXAppUnit()->m_pModules; pModule; pModule = pModule->m_pNext)
        EXPECT_EQ(pModule->m_nPriority, 0) << pModule->m_pszName;
}

TEST_F(XAppUnitTest, StartsAndStopsWithoutFailure)
{
    // The result must be S_OK exactly; another success code such as S_FALSE would fail.
    EXPECT_EQ(XAutoInit::InitialiseUnits(), S_OK);
    EXPECT_EQ(GetXAppUnit()->m_bStarted, 1);
    EXPECT_EQ(XAutoInit::ShutdownUnits(), S_OK);
    EXPECT_EQ(GetXAppUnit()->m_bStarted, 0);
}

}  // namespace
