/*
 * Checks that a realm name maps to one stable index whatever its letter case, in a local
 * RealmTable and through the shared Realm::Register. Registering a known name gives back its
 * existing index, so registration may be repeated, even on a full table that refuses new names
 * with -1.
 */
#include "PlatformTestSupport.h"

#include "QelPlatform/Realm.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace QelPlatform;
using PlatformTest::Reports;
using PlatformTest::ReportsOf;

TEST(RealmTest, NamesMatchWithoutRegardToCase)
{
    RealmTable table;
    const int32_t nNetwork = table.Register("Network");
    const int32_t nAchievements = table.Register("Achievements");
    EXPECT_EQ(table.Register("Achievements"), nAchievements);
    EXPECT_EQ(table.Register("network"), nNetwork);
    EXPECT_NE(nNetwork, nAchievements);
    EXPECT_STREQ(table.GetName(static_cast<uint32_t>(nNetwork)), "Network");

    table.SetAllLevels(2);
    table.SetLevel("ACHIEVEMENTS", 1);
    // An unknown name must leave the levels of the two registered realms as they were, 1 and 2.
    table.SetLevel("Unregistered", 7);
    EXPECT_EQ(table.GetLevel(static_cast<uint32_t>(nAchievements)), 1);
    EXPECT_EQ(table.GetLevel(static_cast<uint32_t>(nNetwork)), 2);
}

TEST(RealmTest, AFullTableRefusesANewNameAndKeepsTheOldOnes)
{
    // The table keeps the names' pointers: they outlive it.
    std::vector<std::string> names;
    // One name more than the table holds: indices 0 to kRealm_Limit - 1 fill it, and the last name
    // is the one refused.
    for (uint32_t i = 0; i <= kRealm_Limit; ++i) names.push_back("Realm" + std::to_string(i));

    RealmTable table;
    for (uint32_t i = 0; i < kRealm_Limit; ++i) ASSERT_EQ(table.Register(names[i].c_str()), static_cast<int32_t>(i));
    QelAssertCapture capture;
    EXPECT_EQ(table.Register(names[kRealm_Limit].c_str()), -1);
    EXPECT_EQ(table.Register("realm5"), 5);
    EXPECT_EQ(table.GetName(kRealm_Limit), nullptr);
    // The reports in order: the refused registration, then the name lookup one past the end.
    // Finding realm5 again adds none.
    EXPECT_EQ(ReportsOf(capture), (Reports{{"false", "Realm"}, {"Realm < kRealm_Limit", "Realm"}}));
}

TEST(RealmTest, ThePlatformRegistersItsRealmsOnce)
{
    RegisterRealms();
    const int32_t nMatron = Realm::Register("QelPlatform::Matron");
    const int32_t nOnlineSteam = Realm::Register("QelPlatform::OnlineSteam");
    RegisterRealms();
    EXPECT_EQ(Realm::Register("qelplatform::matron"), nMatron);
    EXPECT_EQ(Realm::Register("QelPlatform::OnlineSteam"), nOnlineSteam);
    EXPECT_NE(nMatron, nOnlineSteam);
    EXPECT_GE(nMatron, 0);
}

}  // namespace
