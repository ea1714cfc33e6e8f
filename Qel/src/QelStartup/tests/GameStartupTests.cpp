#include "QelStartup/RegisterAllClasses.h"
#include "StartupTestSupport.h"

#include "Grubs/Game/GameUnit.h"

#include "XBase/QelClass.h"
#include "XBase/QelClassManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class GameStartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterAllUnits();
        RegisterAllClasses();
    }

    void TearDown() override
    {
        StopEngineAndUnregisterAllUnits();
    }
};

TEST_F(GameStartupTest, GameClassesCloseThePendingListInTheGamesOrder)
{
    const struct
    {
        const char* name;
        uint32_t category;
        const char* guid;
    } expected[] = {
        // Pushed last, so first in the list.
        {"GrubStats", 9, "{F62262B7-ACD2-464E-9DC8-E41A920945E3}"},
        {"GrubPoserCore", 9, "{2534C0F9-B66A-4D0A-8F4E-05BCA3AFE334}"},
        {"GrubPoser", 9, "{61C470B9-227F-447A-A92E-6030F698A3ED}"},
        {"ResourceGroupMan", 10, "{114B09AC-0577-4543-A118-9A48006C58BC}"},
        {"PhysicalEntity", 9, "{9785C5E4-145B-4B57-A49F-BEE95E509ED8}"},
        {"Postmaster", 9, "{ECE94830-971E-4A1F-A2B5-E1B088389BAE}"},
        {"PhysicsMan", 9, "{7D9ED6EF-16E4-4094-81BC-959B653DBD30}"},
        {"LandscapeMan", 10, "{6752C758-B4DE-45ED-9BEE-8DF21BBD79BF}"},
        {"BaseEntity", 9, "{C762E8D8-4800-430C-90F2-F62908471B1B}"},
        {"BaseManager", 9, "{E9F8AE17-A585-485D-942E-69271C661507}"},
        {"BaseMesh", 9, "{DF43C783-7E5C-491C-9C7C-E41B9396FFC1}"},
        {"RawInputTranslator", 10, "{A3CCFE02-85B1-421F-A607-41435248BC63}"},
        {"TaskMan", 10, "{29BCC281-3EEC-4120-85FC-F9CBB12FCBF5}"},
        {"TaskObject", 0, "{846B3F4F-A13B-4F77-9D8C-7394D6BFE1F0}"},
    };
    QelClass* pClass = QelClassManager::GetFirstPending();
    for (const auto& e : expected) {
        ASSERT_NE(pClass, nullptr) << e.name;
        EXPECT_STREQ(pClass->GetName(), e.name);
        EXPECT_EQ(pClass->GetCategory(), e.category) << e.name;
        GUID id{};
        ASSERT_TRUE(QelParseGuid(e.guid, &id));
        ASSERT_NE(pClass->GetGuid(), nullptr) << e.name;
        EXPECT_TRUE(QelIsEqualGUID(*pClass->GetGuid(), id)) << e.name;
        pClass = pClass->GetNextClass();
    }
}

TEST_F(GameStartupTest, TheGameUnitIsLastAndKeepsItsOwnLog)
{
    XUnit* pLast = XAutoInit::GetFirstUnit();
    while (pLast && pLast->m_pNext) pLast = pLast->m_pNext;
    ASSERT_EQ(pLast, GetGameUnit());
    EXPECT_STREQ(pLast->m_pszName, "Game");
    EXPECT_EQ(pLast->m_bEngineUnit, 0);
    EXPECT_EQ(pLast->m_pHook, &GetGameUnitContext());
    GUID id{};
    ASSERT_TRUE(QelParseGuid("{FDBB87B6-4815-4BD1-B7EB-9C1093B8139D}", &id));
    EXPECT_TRUE(QelIsEqualGUID(*pLast->m_pGuid, id));
}

}  // namespace
