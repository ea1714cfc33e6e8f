// What the tallies report: the mode and match type texts, the scheme, a round's metrics for the
// owner of the save data, the match's result with its streaks, the rounds that report nothing,
// the in-game menu's reports and the mission medals.

#include "FlowTestSupport.h"
#include "TallyTestAnalytics.h"
#include "Grubs/tests/SaveTestSupport.h"

#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Users/ProgressTracking.h"

#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TallyMan.h"
#include "Grubs/Flow/TallyReports.h"
#include "Grubs/Users/Achievements.h"
#include "QelPlatform/Impl/AchievementQueue.h"
#include "QelPlatform/Impl/GamerImpl.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Match/FeOnlineCache.h"
#include "Grubs/Match/SchemeValueMapping.h"
#include "Grubs/Match/UserMatchParameters.h"

#include "app/IXOnlineManagers.h"
#include "app/QelTaskAppBase.h"

#include <algorithm>

namespace FlowTest {

// The class ID ties the logging class to the analytics manager the game asks for, so a metric sent
// by the reports ends up as a line in CallLog().
QEL_IMPLEMENT_CLASS(TallyTestAnalytics, TallyTestAnalytics, &CLSID_XAnalyticsManager);

namespace {

using Log = std::vector<std::string>;

// Milliseconds, moved by hand in the tests. It stands at namespace scope so that the clock lambda
// can read it without a capture.
uint32_t g_uReportNow = 0;

// Two teams of two Soldiers, each in its own alliance; the round opened, creature 0's turn. Local
// user slot 0 (gamer 10) owns this machine's save data, slot 1 (gamer 11) plays beside it.
class TallyReportsTest : public FlowTest
{
protected:
    // Builds the world from the bottom up: the match spec is filled, opened and locked before the
    // team logic starts, and the tallies come last, once users, saves and clock are in place.
    // Creatures 0 and 1 belong to team 0, 2 and 3 to team 1.
    void SetUp() override
    {
        FlowTest::SetUp();
        ProvideClass(&TallyTestAnalytics::c_class);
        SchemeValueMapping::Initialise();
        BuildConsistentSpec(2, 2, 1);
        MatchSpec::OpenRound();
        MatchSpec::LockRound();
        teams = new TeamLogic();
        teams->Start();
        turn = new BaseTurnStats();
        round = new BaseRoundStats();

        // Slot 1 plays a profile other than its gamer's default: the save is not its own.
        for (uint32_t s = 0; s < 2; ++s) {
            // The gamer codes become 10 and 11, the numbers that the expected log lines carry
            // after their kind.
            gamers[s] = QelPlatform::MakeTestGamer(10 + s);
            saves.AddGamer(gamers[s], {"First", "Second"}, static_cast<int32_t>(s));
            GrubsTest::LocalUsers::MakePeep(s, gamers[s], 0, static_cast<int32_t>(s));
        }
        // SetClock hands back the clock it replaces. It is kept so that TearDown can restore it
        // and no later test reads the hand-set time.
        m_pfnClock = TallyMan::SetClock([] { return g_uReportNow; });
        // A start other than 0 keeps a duration apart from a plain clock reading: an end at 62999
        // gives 61 whole seconds, not 62.
        g_uReportNow = 1000;
        tallies = new TallyMan();
        tallies->BeginMatch();
        tallies->ResetRoundTallies();
        tallies->BeginTurn();
        // Whatever the set-up itself logged is dropped, so a test sees just the lines its own
        // calls cause.
        CallLog().clear();
    }

    void TearDown() override
    {
        tallies = nullptr;
        round = nullptr;
        turn = nullptr;
        teams = nullptr;
        TallyMan::SetClock(m_pfnClock);
        SchemeValueMapping::Shutdown();
        GameOptions::Release();
        FeOnlineCache::Reset();
        FlowTest::TearDown();
    }

    // Keeps the logged order, which several tests compare. The part may match anywhere in a line,
    // so a short one such as "Games" also catches GamesPlayed, GamesWon and GamesLost.
    static Log Lines(const char* pszPart)
    {
        Log lines;
        for (const std::string& line : CallLog())
            if (line.find(pszPart) != std::string::npos) lines.push_back(line);
        return lines;
    }

    // Declared before the other members, so it is built first and destroyed last. The analytics
    // manager is reachable while any of them is alive.
    QelHelp::QelTaskAppBase app;
    QelPtr<TeamLogic> teams;
    QelPtr<BaseTurnStats> turn;
    QelPtr<BaseRoundStats> round;
    QelPtr<TallyMan> tallies;
    GrubsTest::LocalUsers users;
    GrubsTest::TestSaves saves;
    QelPlatform::Gamer gamers[2];

private:
    TallyMan::Clock m_pfnClock = nullptr;
};

TEST_F(TallyReportsTest, TheModeAndMatchTypeTextsNameTheKindOfMatch)
{
    // Online the second word follows the online kind: 0 Quick, 1 Ranked, 4 Unranked. An unlisted
    // kind such as 9 leaves it empty, hence the blank at the end of "Racing ". Offline it follows
    // the play mode, with "unknown" for values without a name, and a mission gives "Campaign"
    // alone whatever the game type.
    const struct
    {
        bool online;
        uint32_t kind;
        uint32_t gameType;
        uint32_t playMode;
        bool mission;
        const char* mode;
        const char* matchType;
    } cases[] = {
        {true, 0, 0, 0, false, "Online", "DeathMatch Quick"},
        {true, 1, 3, 0, false, "Online", "Classic Ranked"},
        {true, 4, 1, 0, false, "CrewMatch", "Vuzoz Unranked"},
        {true, 9, 2, 0, false, "Online", "Racing "},
        {false, 0, 2, 3, false, "Offline", "Racing TimeAttack"},
        {false, 0, 7, 9, false, "Offline", "unknown unknown"},
        {false, 0, 0, 2, true, "Offline", "Campaign"},
    };
    for (const auto& c : cases) {
        // The spec and the online cache keep their values from one case to the next, so each case
        // writes every input, the two names included.
        MatchSpec::SetIsNetworkGame(c.online);
        FeOnlineCache::SetGameType(c.kind);
        MatchSpec::SetGameType(0, c.gameType);
        MatchSpec::SetPlayMode(0, c.playMode);
        MatchSpec::SetCampaignName(c.mission ? "Island" : "");
        MatchSpec::SetMissionName(c.mission ? "Mission1" : "");
        EXPECT_STREQ(TallyReports::ModeText().CStr(), c.mode) << c.matchType;
        EXPECT_STREQ(TallyReports::MatchTypeText().CStr(), c.matchType);
    }
}

TEST_F(TallyReportsTest, TheSchemeGoesOutOnceAMatchWithTheRowsThatAreNotPadding)
{
    MatchSpec::SetJetPackInfiniteFuel(0, true);
    MatchSpec::SetWindEnabled(0, false);
    // Multipliers go out as whole percentages: 1.5 is expected below as FallDamageMultiplier_150.
    MatchSpec::SetFallDamageMultiplier(0, 1.5f);
    // Ammo of 255 stands for an unlimited supply and is reported as the word Infinite instead of a
    // number.
    MatchSpec::SetEquipment(0, 0, kEquip_Bazooka, 255, 0, 0, 0);
    TallyReports::ReportScheme(*tallies);
    const Log texts = Lines("text ");
    // An assertion, not an expectation: the iterator range and the fixed indices below would run
    // past the end of a short list.
    ASSERT_GT(texts.size(), 30u);
    EXPECT_EQ(Log(texts.begin(), texts.begin() + 5),
              (Log{"text RoundTime_0 Scheme", "text RoundTimerVisible_0 Scheme", "text HotSeatTime_0 Scheme",
                   "text TurnTime_0 Scheme", "text JetPackInfiniteFuel_1 Scheme"}));
    EXPECT_EQ(texts[5], "text InfiniteRopeSwings_0 Scheme") << "no fuel for infinite fuel";
    EXPECT_EQ(texts[6], "text NumRopeSwings_5 Scheme");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "text FallDamageMultiplier_150 Scheme"), texts.end());
    // With the wind switched off its power has no meaning, so that row is missing altogether
    // instead of going out as 0.
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "text WindPower_0 Scheme"), texts.end());
    // The last rows are checked by their distance from this one. Offsets 1 to 5 are the five
    // landscape rows; from 6 on each piece of equipment has two, ammo and then delay. Bazooka is
    // equipment 1, so its pair sits at 6 + 2 = 8 and 9, and HomingMissile's delay at 11.
    const auto land = std::find(texts.begin(), texts.end(), "text CrateUtilityChance_0 Scheme");
    ASSERT_NE(land, texts.end());
    EXPECT_EQ(*(land + 1), "text LandMines_0 Scheme");
    EXPECT_EQ(*(land + 5), "text LandDynamicWater_0 Scheme");
    EXPECT_EQ(*(land + 6), "text Nothing_Ammo_0 Scheme");
    EXPECT_EQ(*(land + 8), "text Bazooka_Ammo_Infinite Scheme");
    EXPECT_EQ(*(land + 9), "text Bazooka_Delay_0 Scheme");
    EXPECT_EQ(*(land + 11), "text HomingMissile_Delay_1 Scheme");
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.find("PADDING") != std::string::npos; }), 0);
    // Six rows from the utility crate chance to the dynamic water, then two for each equipment row
    // but the four paddings. The sum also shows that nothing follows the equipment.
    EXPECT_EQ(texts.end() - land, 6 + 2 * (kEquip_Max - 4));

    CallLog().clear();
    TallyReports::ReportScheme(*tallies);
    EXPECT_TRUE(Lines("text ").empty());
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(TallyReportsTest, ARoundReportsTheOwnersCreaturesAndAnUndecidedMatchOnlyWhatWasPlayed)
{
    tallies->OnGadgetUsed(0, kEquip_Bazooka);
    tallies->OnDamageDealtByEquip(0, 2, 25, kEquip_Bazooka);
    // The source has to be set before the death below, which looks up the victim's last attacker
    // to credit the kill.
    tallies->SetDamageSourceByEquip(0, 2, kEquip_Bazooka);
    // Both creatures of team 1 are marked dead before the death is tallied. With one alliance left
    // standing the bazooka kill becomes the deciding one, which the RoundWinner line depends on.
    teams->SetGrubAlive(1, 0, false);
    teams->SetGrubAlive(1, 1, false);
    tallies->OnGrubDied(2, 2);
    // Only the round gets a winner. No match winner is set, so the result, the games won and the
    // games lost must stay out of the log.
    tallies->SetRoundWinner(0);
    // 62999 - 1000 = 61999 milliseconds of play, cut down to 61 seconds and not rounded up to 62.
    g_uReportNow = 62999;
    tallies->EndRound();

    // Slot 1's gamer does not own the save data: only slot 0 reports.
    for (const char* pszKind : {"count 11", "value 11", "weapon 11"}) EXPECT_TRUE(Lines(pszKind).empty()) << pszKind;
    const Log weapons = Lines("weapon 10 ");
    EXPECT_EQ(weapons, (Log{"weapon 10 Bazooka ShotsFired Soldier/Offline 1 0",
                            "weapon 10 Bazooka DamageDealtToEnemies Soldier/Offline 25 0",
                            "weapon 10 Bazooka EnemiesKilled Soldier/Offline 1 0",
                            "weapon 10 Bazooka RoundWinner /Offline 1 0"}))
        << "no metric of 0; the deciding kill names the round's winner";
    // Two creatures of team 0 with 15 lines each make 30. Creatures of team 1 add none, as slot 1
    // does not report.
    EXPECT_EQ(Lines("Class").size(), 2u * 15u) << "fourteen class values and a count for each creature, 0 or not";
    EXPECT_EQ(Lines("value 10 Soldier ClassDeath/Offline").size(), 2u);
    EXPECT_TRUE(Lines("MatchResults").empty());
    EXPECT_TRUE(Lines("GamesWon").empty());
    EXPECT_TRUE(Lines("GamesLost").empty());
    EXPECT_EQ(Lines("GamesPlayed"), Log{"count 10 DeathMatch Normal GamesPlayed/Offline"});
    EXPECT_EQ(Lines("TotalPlayTime"), Log{"value 10 DeathMatch Normal TotalPlayTime/Offline 61 0"}) << "whole seconds";
    EXPECT_EQ(GrubsTest::TestSaves::Statistic(gamers[1], "EnemyGrubsKilled"), 0);
    EXPECT_EQ(GrubsTest::TestSaves::Statistic(gamers[0], "EnemyGrubsKilled"), 1);
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(TallyReportsTest, ADecidedMatchReportsItsResultAndMovesTheStreaks)
{
    // A losing streak already under way, so that the win has something to end: it must fall from 4
    // to 0 while the winning streak starts at 1.
    SaveGameHelper::WriteStatistic(gamers[0], "CurrentLosingStreak", 4);
    // The second creature stays a Soldier. The composition text takes three letters of each class,
    // which gives Hea_Sol.
    MatchSpec::SetGrubClass(0, 0, "Heavy");
    // Just two of the attachments are set. The eyes attachment is the one reported as HatUsed, and
    // an item left unset has an empty name, seen as two blanks in a row in the expected lines.
    MatchSpec::SetTrinketAttachmentGID(0, "Bell");
    MatchSpec::SetEyesAttachmentGID(0, "Monocle");
    UserMatchParameters::SetOnlineSlotCount(2);
    tallies->SetMatchWinner(0);
    tallies->EndRound();
    // The complete list is compared, so the order of the result lines is fixed here too.
    EXPECT_EQ(Lines("MatchResults"),
              (Log{"count 10 2_SlotsFilled MatchResults_NumPlayers/Offline",
                   "count 10 2_GrubsPerTeam MatchResults_TeamSizeUsed/Offline",
                   "count 10 Hea_Sol MatchResults_ClassesUsed/Offline", "count 10 Hea_Sol MatchResults_ClassesWon/Offline",
                   "value 10 HighestWinningStreak MatchResults/Offline 1 1",
                   "value 10 HighestLosingStreak MatchResults/Offline 0 1",
                   "count 10  MatchResults_SpeechbankUsed/Offline", "count 10  MatchResults_GravestoneUsed/Offline",
                   "count 10 Bell MatchResults_TrinketUsed/Offline", "count 10  MatchResults_VictoryDanceUsed/Offline",
                   "count 10 Monocle MatchResults_HatUsed/Offline"}));
    // The filter would also catch a GamesLost line, so this shows both what is counted for the
    // winner and that no loss is.
    EXPECT_EQ(Lines("Games"), (Log{"count 10 DeathMatch Normal GamesPlayed/Offline",
                                   "count 10 DeathMatch Normal GamesWon/Offline"}));
    EXPECT_EQ(GrubsTest::TestSaves::Statistic(gamers[0], "CurrentWinningStreak"), 1);
    EXPECT_EQ(GrubsTest::TestSaves::Statistic(gamers[0], "CurrentLosingStreak"), 0);
    // The slot count is set through a static call and TearDown of this fixture does not touch it,
    // so the test puts it back itself.
    UserMatchParameters::SetOnlineSlotCount(0);
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(TallyReportsTest, RoundsOfTheScriptToolsAndTheFiringRangeReportAndSaveNothing)
{
    const struct
    {
        const char* option;
        // The script tools are recognised by their option, with play mode 0. The firing range has
        // no option and is recognised by play mode 5 alone.
        uint32_t playMode;
    } cases[] = {{"AutoExec", 0}, {"ScriptEditor", 0}, {nullptr, 5}};
    uint32_t nRounds = 0;
    for (const auto& c : cases) {
        GameOptions::Create();
        if (c.option) GameOptions::SetTrue(c.option);
        MatchSpec::SetPlayMode(0, c.playMode);
        // Resets the round but not the match, so one coin crate a round adds up in the match tally
        // to 1, 2 and 3 over the cases.
        tallies->ResetRoundTallies();
        tallies->BeginTurn();
        tallies->OnCoinCrateCollected(0);
        // Cleared after the crate is tallied, so anything found below was logged by EndRound()
        // itself.
        CallLog().clear();
        tallies->EndRound();
        EXPECT_TRUE(CallLog().empty()) << (c.option ? c.option : "firing range");
        EXPECT_EQ(tallies->GetMatchTally(0).m_Words[GrubTally::kCoinCrates], ++nRounds) << "folded all the same";
    }
}

// The kill achievements add the round's kills to those the save holds: the tenth earns the first,
// and a round of the uncounted kind earns nothing while it runs.
TEST_F(TallyReportsTest, TheTenthEnemyKillEarnsItsAchievement)
{
    Achievements::CreateAchvManager();
    UserMan::SetTeam(0, 0);  // the gamer of slot 0 plays team 0
    SaveGameHelper::WriteStatistic(gamers[0], "EnemyGrubsKilled", 9);
    EXPECT_FALSE(Achievements::CheckAchievement(gamers[0], 8));
    MatchSpec::SetPlayMode(0, Achievements::kUncountedRoundKind);
    // A kill tallied in the uncounted kind of round: 9 saved and this one would make ten, yet
    // nothing may unlock.
    tallies->SetDamageSourceByEquip(0, 2, kEquip_Bazooka);
    tallies->OnGrubDied(2, 2);
    EXPECT_FALSE(SaveGameHelper::IsAchievementUnlocked(gamers[0], "TenFoes"));
    MatchSpec::SetPlayMode(0, 0);

    // Back in a counted round, a single kill is enough, as 9 + 1 reaches the ten but stays far
    // below the hundred.
    tallies->SetDamageSourceByEquip(0, 3, kEquip_Bazooka);
    tallies->OnGrubDied(3, 2);
    EXPECT_TRUE(SaveGameHelper::IsAchievementUnlocked(gamers[0], "TenFoes")) << "9 saved and this round's";
    EXPECT_FALSE(SaveGameHelper::IsAchievementUnlocked(gamers[0], "HundredFoes"));
    EXPECT_FALSE(SaveGameHelper::IsAchievementUnlocked(gamers[1], "TenFoes"));
    const auto& entries = QelPlatform::AchievementQueue::Get().GetEntries();
    // The unlock is also queued for the platform, one entry for the gamer with one item in it.
    // Both assertions guard the element access after them.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].GamerCode, gamers[0].GetGamerCode());
    ASSERT_EQ(entries[0].Items.size(), 1u);
    EXPECT_STREQ(entries[0].Items[0].Name.CStr(), "TenFoes");
    // The queue is a shared instance, so the entry must not be left behind for the next test.
    QelPlatform::AchievementQueue::Get().Clear();
    Achievements::ReleaseAchvManager();
}

// The versus set-up may seat the player who set the match up in any user slot: the kills are
// those of the team a slot plays, in the save and in the live sum, never of the team of its number.
TEST_F(TallyReportsTest, KillsGoToTheGamerWhoseSlotPlaysTheKillersTeam)
{
    // The seats are crossed: slot 0 plays team 1 and slot 1 team 0. Creature 0 is in team 0, so
    // its kill belongs to gamer 11 in slot 1.
    UserMan::SetTeam(0, 1);
    UserMan::SetTeam(1, 0);
    tallies->SetDamageSourceByEquip(0, 2, kEquip_Bazooka);
    tallies->OnGrubDied(2, 2);
    // Asked while the round still runs, so the answer comes from the live tallies and not from the
    // save.
    EXPECT_EQ(tallies->GetGamerKillTally(gamers[1]), 1u);
    EXPECT_EQ(tallies->GetGamerKillTally(gamers[0]), 0u);
    // A slot that plays no team counts nothing.
    UserMan::SetTeam(1, -1);
    EXPECT_EQ(tallies->GetGamerKillTally(gamers[1]), 0u);
    // Slot 1 gets its team back before the round ends, since EndRound() uses the slot's team to
    // pick the save the kill goes to.
    UserMan::SetTeam(1, 0);

    tallies->EndRound();
    EXPECT_EQ(GrubsTest::TestSaves::Statistic(gamers[1], "EnemyGrubsKilled"), 1);
    EXPECT_EQ(GrubsTest::TestSaves::Statistic(gamers[0], "EnemyGrubsKilled"), 0);
}

TEST_F(TallyReportsTest, TheMenuReportsLeaveOutTeamsWithoutHealthAndCountMissionRetries)
{
    // Team 0 started with 200 and has 50; team 1 started with nothing: no share to report.
    round->SetTeamHealth(0, 50);
    // Team 1 starts with 0 health, which leaves no total to divide by. Team 0 gives 50 / 200 =
    // 25%, and that is the sole health line expected.
    for (uint32_t u = 0; u < 2; ++u) MatchSpec::SetHealth(0, 1, u, 0);
    GrubsTest::LocalUsers::MakePeep(3, QelPlatform::MakeTestGamer(13));  // a slot beyond the match's teams
    g_uReportNow = 4000;
    TallyReports::ReportRageQuit(*tallies);
    EXPECT_EQ(Lines("TeamHealthOnQuit"), Log{"count 10 25%_TeamHealthOnQuit Offline"});
    EXPECT_EQ(Lines("TotalPlayTime").size(), 2u);
    EXPECT_TRUE(Lines(" 13 ").empty());

    // A mission: retries counted in the save data, reported one behind; a restart's time.
    MatchSpec::SetCampaignName("Island");
    MatchSpec::SetMissionName("Cove");
    // The save holds 2 before the call. The retry is reported with that old value and then saved
    // as 3. The last number of the expected line is the storage argument, not the new count.
    SaveGameHelper::WriteStatistic(gamers[0], "Retries_Island_Cove", 2);
    CallLog().clear();
    TallyReports::ReportRetry(*tallies);
    EXPECT_EQ(Lines("mission 10"), Log{"mission 10 Cove Retries Island/SinglePlayer 2 3"});
    EXPECT_EQ(GrubsTest::TestSaves::Statistic(gamers[0], "Retries_Island_Cove"), 3);
    // Play starts again at 4000, so the restart at 9500 is 5500 milliseconds later and goes out as
    // 5 whole seconds. The restart then moves the start to 9500, so the next time is measured from
    // there.
    tallies->SetPlayStartTime();
    g_uReportNow = 9500;
    CallLog().clear();
    TallyReports::ReportRestart(*tallies);
    EXPECT_EQ(Lines("mission 11"), Log{"mission 11 Cove RestartTime Island/SinglePlayer 5 3"});
    EXPECT_EQ(tallies->GetPlayStartTime(), 9500u);
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(TallyReportsTest, ARageQuitIsCountedOnlyForGamersWhoHaveNotCompletedTheMission)
{
    // The smallest lock script that makes Cove an objective. It is loaded before
    // GetCriteriaIndex() looks the name up, and the parse length leaves out the terminating zero.
    const char kLocks[] = "Locks { Missions { Type = ProgressLocks; Objective { Name = Cove; } } }";
    const QelPtr<ResourceGroupMan> groups = new ResourceGroupMan();
    groups->AddGroups(QelScript::Datum::Parse(kLocks, sizeof kLocks - 1, "locks"));
    MatchSpec::SetCampaignName("Island");
    MatchSpec::SetMissionName("Cove");
    // Gamer 10 has finished the mission and gamer 11 has not, so one quit from the menu must be
    // counted for the second of them alone.
    ProgressTracking::CompleteObjective(gamers[0], ProgressTracking::GetCriteriaIndex("Cove"));
    TallyReports::ReportRageQuit(*tallies);
    EXPECT_EQ(GrubsTest::TestSaves::Statistic(gamers[0], "RageQuits_Island_Cove"), -1) << "its save holds the mission";
    EXPECT_EQ(GrubsTest::TestSaves::Statistic(gamers[1], "RageQuits_Island_Cove"), 1);
    EXPECT_TRUE(TakeConditions().empty());
}

TEST(TallyMedals, TheFastestLimitGivesTheFirstMedalAndATimeOf0None)
{
    // The limits are passed slowest first, 90, 60 and 30, and each is inclusive: 30 still earns
    // medal 1 while 31 drops to 2, and 91 is past the last limit and earns 0. A time of 0 is below
    // every limit but means no medal.
    const struct
    {
        uint32_t time;
        uint32_t medal;
    } cases[] = {{0, 0}, {30, 1}, {31, 2}, {60, 2}, {90, 3}, {91, 0}};
    for (const auto& c : cases) EXPECT_EQ(TallyReports::MedalOfTime(c.time, 90, 60, 30), c.medal) << c.time;
}

}  // namespace
}  // namespace FlowTest
