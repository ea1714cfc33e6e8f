#include "QelStartup/RegisterAllClasses.h"
#include "StartupTestSupport.h"

#include "media/XAnimChannel.h"
#include "media/XPfxEmissionEmitterGeom.h"
#include "media/XPfxEmitter.h"
#include "media/XPfxLibrary.h"
#include "media/XSAnimLibrary.h"

#include "XBase/QelClassManager.h"
#include "XBase/QelEngine.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class MediaStartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterAllUnits();
        RegisterAllClasses();
    }

    void TearDown() override { StopEngineAndUnregisterAllUnits(); }
};

TEST_F(MediaStartupTest, AnimationAndParticleUnitsStandBetweenTheResourceAndHelpUnits)
{
    std::vector<std::string> units;
    for (XUnit* pUnit = XAutoInit::GetFirstUnit(); pUnit; pUnit = pUnit->m_pNext) units.push_back(pUnit->m_pszName);
    const auto it = std::find(units.begin(), units.end(), "Xrm");
    ASSERT_NE(it, units.end());
    ASSERT_GE(units.end() - it, 4);
    EXPECT_EQ(*(it + 1), "XSAnim");
    EXPECT_EQ(*(it + 2), "XPfx");
    EXPECT_EQ(*(it + 3), "QelHelp");

    struct Row
    {
        XUnit* pUnit;
        GUID guid;
        uint8_t bEngineUnit;
        const char* pszModule;
    } const rows[] = {
        {&g_XSAnimUnit, QelMakeGuid("{5D926D9D-FE12-4F9C-8ECE-EFC31BF4ACAC}"), 1, "XSAnimVoodoo"},
        {&g_XPfxUnit, QelMakeGuid("{D4731750-4564-4E39-A06F-E963B283A322}"), 0, "XPfxVoodoo"},
    };
    for (const Row& row : rows) {
        EXPECT_TRUE(QelIsEqualGUID(*row.pUnit->m_pGuid, row.guid)) << row.pUnit->m_pszName;
        EXPECT_EQ(row.pUnit->m_bEngineUnit, row.bEngineUnit) << row.pUnit->m_pszName;
        ASSERT_NE(row.pUnit->m_pModules, nullptr);
        EXPECT_STREQ(row.pUnit->m_pModules->m_pszName, row.pszModule);
        EXPECT_EQ(row.pUnit->m_pModules->m_nPriority, 0);
        EXPECT_EQ(row.pUnit->m_pModules->m_pNext, nullptr);
    }
}

TEST_F(MediaStartupTest, StartedEngineMakesAnimationAndParticleObjectsByClassId)
{
    QelEngineStart();
    EXPECT_EQ(g_XSAnimUnit.m_bStarted, 1);
    EXPECT_EQ(g_XPfxUnit.m_bStarted, 1);
    for (const GUID* pClsid : {&CLSID_XAnimChannel, &CLSID_XPfxEmitter, &CLSID_XPfxEmissionEmitterGeom}) {
        QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(*pClsid));
        EXPECT_TRUE(pObject);
    }
}

}  // namespace
