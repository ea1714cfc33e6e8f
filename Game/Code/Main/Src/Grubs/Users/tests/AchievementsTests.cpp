/*
 * Checks which achievements pass, what a pass leaves behind and when nothing may pass. Each test
 * sets options and saved statistics, makes the achievements manager and asks CheckAchievement,
 * then looks at three traces: the save data, the platform's award queue and the call log filled by
 * the analytics double. The queue, the log, the options and the manager are shared by the whole
 * process, so the fixture and some tests reset them between runs. Options are set before the
 * manager is made or asked.
 */
#include "Grubs/tests/AnalyticsDoubles.h"
#include "Grubs/tests/CallLog.h"
#include "Grubs/tests/SaveTestSupport.h"

#include "Grubs/Game/GameApp.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Users/Achievements.h"
#include "Grubs/Users/SaveGame.h"
#include "Grubs/Users/SaveGameHelper.h"

#include "QelPlatform/Impl/AchievementQueue.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelClassManager.h"
#include "XBase/QelmoImpl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using GrubsTest::CallLog;

// A gamer with save data, the options tree, an application whose analytics manager records its
// metrics, and the achievements manager made as the save manager makes it.
class AchievementsTest : public ::testing::Test
{
protected:
    // The fake analytics class is registered before RegisterStaticClasses runs. The log is cleared
    // last, so lines written during set-up do not count in a test that compares the whole log.
    void SetUp() override
    {
        saves.AddGamer(gamer);
        GameOptions::Create();
        QelClassManager::RegisterClass(&GrubsTest::FakeAnalytics::c_class);
        QelClassManager::RegisterStaticClasses();
        CallLog().clear();
    }
    // The award queue outlives the test, so awards left in it would show up in the next one.
    // ReleaseAchvManager may find no manager here, as DisabledOrToolRunsPassNothing has already
    // released its own.
    void TearDown() override
    {
        QelPlatform::AchievementQueue::Get().Clear();
        Achievements::ReleaseAchvManager();
        Qelmo::Get()->UnregisterClass(&GrubsTest::FakeAnalytics::c_class);
        QelClassManager::UnregisterClass(&GrubsTest::FakeAnalytics::c_class);
        GameOptions::Release();
    }

    // Flattens the queue's entries into one list of names in queue order, keeping those filed
    // under this gamer's code.
    std::vector<std::string> Awards() const
    {
        std::vector<std::string> names;
        for (const auto& entry : QelPlatform::AchievementQueue::Get().GetEntries())
            if (entry.GamerCode == gamer.GetGamerCode())
                for (const auto& item : entry.Items) names.push_back(item.Name.CStr());
        return names;
    }
    size_t Metrics() const
    {
        size_t uCount = 0;
        // rfind with position 0 can match only at the start of the line, so this is a prefix test.
        // Its bool adds 0 or 1 to the count.
        for (const std::string& line : CallLog()) uCount += line.rfind("metric ", 0) == 0;
        return uCount;
    }

    // Members are built in this order and destroyed in reverse, so the save support exists before
    // the application and outlives it.
    GrubsTest::TestSaves saves;
    GameApp app;
    QelPlatform::Gamer gamer = QelPlatform::MakeTestGamer(0x81, "Juniper");
};

// Which achievements pass, by their rules: the criterion ones with every lock open, the kill ones
// from the saved count, the two that always pass, and never identifier 0.
TEST_F(AchievementsTest, EachRuleDecidesItsAchievement)
{
    // The kill rows sit on both sides of a limit: identifier 8 fails at 9 kills and passes at 10,
    // and identifier 9 fails at 99. Identifier 0 fails even with open locks and 500 kills. A null
    // name marks a row that must not pass.
    const struct
    {
        AchvID eID;
        bool bIgnoreLocks;
        uint32_t uKills;
        bool bPass;
        const char* pszName;
    } cases[] = {
        {0, true, 500, false, nullptr},
        {1, false, 0, false, nullptr},
        {1, true, 0, true, "FirstSortie"},
        {7, true, 0, true, "AllOpsCleared"},
        {11, true, 0, true, "CrewFounder"},
        {13, true, 0, true, "FullyKitted"},
        {8, false, 9, false, nullptr},
        {8, false, 10, true, "TenFoes"},
        {9, false, 99, false, nullptr},
        {10, false, 300, true, "ThreeHundredFoes"},
        {12, false, 0, true, "KindWords"},
        {14, false, 0, true, "ShowTime"},
    };
    Achievements::CreateAchvManager();
    for (const auto& each : cases) {
        SCOPED_TRACE(each.eID);
        // The options are rebuilt for each row, otherwise IgnoreLocks from one row would open the
        // locks for the rows after it.
        GameOptions::Release();
        GameOptions::Create();
        if (each.bIgnoreLocks) GameOptions::SetTrue("IgnoreLocks");
        // Written for every row, so a count never carries over. Identifier 12 is asked with 0
        // kills straight after a row with 300.
        SaveGameHelper::WriteStatistic(gamer, "EnemyGrubsKilled", each.uKills);
        EXPECT_EQ(Achievements::CheckAchievement(gamer, each.eID), each.bPass);
        if (each.pszName) {
            EXPECT_TRUE(SaveGameHelper::IsAchievementUnlocked(gamer, each.pszName));
        }
    }
    // The eight passing rows must appear once each and in table order, which also shows that the
    // failing rows queued nothing.
    EXPECT_EQ(Awards(), (std::vector<std::string>{"FirstSortie", "AllOpsCleared", "CrewFounder", "FullyKitted",
                                                  "TenFoes", "ThreeHundredFoes", "KindWords", "ShowTime"}));
}

// The first pass is saved and counted; a later one only asks the platform again and sends the
// event again.
TEST_F(AchievementsTest, TheFirstPassIsSavedAndCountedOnce)
{
    Achievements::CreateAchvManager();
    EXPECT_FALSE(SaveGameHelper::IsAchievementUnlocked(gamer, "KindWords"));
    EXPECT_TRUE(Achievements::CheckAchievement(gamer, 12));
    EXPECT_TRUE(SaveGameHelper::IsAchievementUnlocked(gamer, "KindWords"));
    // The whole log is compared, so the metric must come before the event and nothing else may be
    // logged. 129 is 0x81, the code the fixture's gamer is made with.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"metric 129 KindWords Achievements 1 0",
                                                   "event Achievement KindWords 1 1"}));
    // Looks at the stored tree itself, so the saved path and the word "Unlocked" are fixed here
    // and not just the helper's answer.
    const QelPtr<QelScript::Datum> pMain = SaveGame::CloneMainData(gamer);
    EXPECT_STREQ(pMain->FindPath("Achievements.KindWords")->GetValue().CStr(), "Unlocked");

    EXPECT_TRUE(Achievements::CheckAchievement(gamer, 12));
    EXPECT_EQ(Metrics(), 1u) << "counted once";
    EXPECT_EQ(CallLog().back(), "event Achievement KindWords 1 1") << "every pass";
    // The queue still lists the name once after the second pass.
    EXPECT_EQ(Awards(), (std::vector<std::string>{"KindWords"}));
    EXPECT_FALSE(Achievements::CheckAchievement(QelPlatform::Gamer(), 12)) << "no gamer";
}

// Disabled achievements and the script tools pass nothing and leave no trace.
TEST_F(AchievementsTest, DisabledOrToolRunsPassNothing)
{
    for (const char* pszOption : {"AchvsEnabled", "AutoExec", "ScriptEditor"}) {
        SCOPED_TRACE(pszOption);
        GameOptions::Release();
        GameOptions::Create();
        if (std::string(pszOption) == "AchvsEnabled")
            GameOptions::SetInt(pszOption, 0);
        else
            GameOptions::SetTrue(pszOption);
        // Open locks and 1000 kills would satisfy the criterion and kill rules, so a refusal in
        // this loop can come only from the option under test.
        GameOptions::SetTrue("IgnoreLocks");
        // A new manager is made after the options are set and released at the end of the pass, so
        // no option is tested on a manager made under another one.
        Achievements::CreateAchvManager();
        SaveGameHelper::WriteStatistic(gamer, "EnemyGrubsKilled", 1000);
        for (AchvID eID = 0; eID < Achievements::kAchvCount; ++eID) EXPECT_FALSE(Achievements::CheckAchievement(gamer, eID));
        Achievements::ReleaseAchvManager();
    }
    EXPECT_TRUE(Awards().empty());
    EXPECT_TRUE(CallLog().empty()) << "no metric and no event";
    EXPECT_FALSE(SaveGameHelper::IsAchievementUnlocked(gamer, "ShowTime"));
}

// The steps build on each other: no manager, then one manager with bad identifiers, then a null
// replacement, then a second creation. The capture records the failed checks so that the test can
// go on past them.
TEST_F(AchievementsTest, MisuseIsReportedAndPassesNothing)
{
    QelAssertCapture capture;
    EXPECT_FALSE(Achievements::CheckAchievement(gamer, 12));
    EXPECT_TRUE(capture.Saw("g_pAchvManager && \"Cannot check achievement with null manager\""));
    Achievements::CreateAchvManager();
    // 15 is the first identifier past the end, as 14 still passes below, and 0xFFFFFFFF is the
    // largest value the check can be given.
    EXPECT_FALSE(Achievements::CheckAchievement(gamer, 15));
    EXPECT_FALSE(Achievements::CheckAchievement(gamer, 0xFFFFFFFF));
    EXPECT_TRUE(capture.Saw("eID < kAchvCount && \"AchvID out of range\""));
    Achievements::SetAchvManager(nullptr);
    EXPECT_TRUE(capture.Saw("pAchvMan"));
    // The report shows that a manager was still in place, so the null passed above did not remove
    // the first one.
    Achievements::CreateAchvManager();
    EXPECT_TRUE(capture.Saw("!g_pAchvManager"));
    EXPECT_TRUE(Achievements::CheckAchievement(gamer, 14)) << "the second manager took over";
}

}  // namespace
