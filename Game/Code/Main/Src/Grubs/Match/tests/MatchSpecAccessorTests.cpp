/*
 * Checks the MatchSpec accessors on the live specification g_Ms: counts are held to the capacity,
 * bad indices are reported yet never leave the storage, and some range checks only report. A test
 * sets counts first, since an element is properly reachable only below its array's count, then
 * calls accessors and compares both the values and the reports. TakeReports hands over the reports
 * so far and starts afresh, so the order of calls and checks matters. Some tests write to g_Ms
 * directly to reach states that the setters do not produce.
 */
#include "Grubs/tests/MatchSpecTestSupport.h"

#include "Grubs/Match/EquipTable.h"
#include "Grubs/tests/GuiTextTestSupport.h"

#include <limits>

namespace {

using namespace GrubsTest;

using MatchSpecAccessors = MatchSpecTest;

// The reports are compared by condition text and channel, so rewording a checked condition in
// MatchSpec or MatchSpecTypes breaks these tests.
const Report c_CountReport{"Count <= size", "MatchSpecTypes"};
const Report c_IndexReport{"Index < m_Count", "MatchSpecTypes"};
const Report c_TooManyGrubsReport{"NumGrubs <= g_Ms.m_Match.Teams[TeamIndex].Grubs.GetCount()", "MatchSpec"};

// Turns the text into a std::string so that comparisons go by content and a failure prints it.
std::string Text(const XString& text)
{
    return text.CStr();
}

// ---- Counted arrays -------------------------------------------------------------------------

TEST_F(MatchSpecAccessors, CountsBeyondTheCapacityAreReportedAndKeepTheCapacity)
{
    // There is room for four teams. A count of 5 is not refused but cut down to 4.
    MatchSpec::SetNumTeams(5);
    EXPECT_EQ(TakeReports(), std::vector<Report>{c_CountReport});
    EXPECT_EQ(MatchSpec::GetNumTeams(), 4u);

    MatchSpec::SetNumPhysicsObjects(15);
    EXPECT_TRUE(TakeReports().empty());
    MatchSpec::SetNumMinePositions(7);
    EXPECT_EQ(TakeReports(), std::vector<Report>{c_CountReport});
    EXPECT_EQ(MatchSpec::GetNumMinePositions(), 6u);

    // One count serves the positions, facings and alliances of the sentry guns. Each of the three
    // arrays holds at most 3 and checks for itself, hence three reports for one call.
    MatchSpec::SetNumSentryGuns(4);
    EXPECT_EQ(TakeReports(), (std::vector<Report>{c_CountReport, c_CountReport, c_CountReport}));
    EXPECT_EQ(MatchSpec::GetNumSentryGuns(), 3u);
}

TEST_F(MatchSpecAccessors, IndicesAtOrBeyondTheCountAreReportedAndNeverLeaveTheStorage)
{
    MatchSpec::SetNumTeams(2);
    MatchSpec::SetName(1, "Blue");
    EXPECT_TRUE(TakeReports().empty());

    // Below the capacity the stored element is still reached.
    MatchSpec::SetName(2, "Hidden");
    // Index 2 is past the count of 2 but inside the four slots: the write and the read each report
    // once and both reach the element.
    EXPECT_EQ(Text(MatchSpec::GetName(2)), "Hidden");
    EXPECT_EQ(TakeReports(), (std::vector<Report>{c_IndexReport, c_IndexReport}));

    // Beyond it a read answers zero values and a write goes nowhere.
    MatchSpec::SetName(7, "Nowhere");
    MatchSpec::SetGrubPosition(0, 9, 99, {1.0f, 2.0f});
    MatchSpec::SetPhysicsObjectRotation(40, 3.0f);
    MatchSpec::SetRoundBytes(17, {1, 2, 3, 4});
    // The write to index 7 must not show up here: a read beyond the storage answers an empty
    // value, not what was last written out of range.
    EXPECT_TRUE(MatchSpec::GetName(7).IsEmpty());
    EXPECT_EQ(MatchSpec::GetColourIndex(0xFFFFFFFF), 0u);
    EXPECT_EQ(MatchSpec::GetPhysicsObjectRotation(40), 0.0f);
    EXPECT_EQ(MatchSpec::GetRoundBytes(17), (MatchSpecTypes::RoundBytes4{}));
    EXPECT_EQ(MatchSpec::GetTurnLogicClass(17).Data1, 0u);
    // The answer is a reference, so even for round 50 it has to refer to an object that exists and
    // holds zeros.
    const XVector2f& position = MatchSpec::GetGrubPosition(50, 0, 0);
    EXPECT_EQ(position.x, 0.0f);
    EXPECT_EQ(position.y, 0.0f);
    // The calls above pass through several nested arrays, so only the presence of reports is
    // checked and not their number.
    EXPECT_FALSE(TakeReports().empty());
}

TEST_F(MatchSpecAccessors, ACountThatFallsAndRisesAgainGivesBackTheOldElements)
{
    // Lowering a count hides elements without clearing them. Code that raises a count again has to
    // expect old values and set what it needs.
    MatchSpec::SetNumTeams(3);
    MatchSpec::SetFortGID(2, "Castle");
    MatchSpec::SetNumMinePositions(4);
    MatchSpec::SetMinePosition(3, {5.0f, 6.0f});
    g_Ms.m_Match.StringList.SetCount(2);  // only the binary reader raises it
    MatchSpec::SetStringListEntry(1, "intro.lua");

    MatchSpec::SetNumTeams(1);
    MatchSpec::SetNumMinePositions(0);
    // Clearing the list only sets its count to 0; the text at index 1 is still there once the
    // count is back at 2.
    MatchSpec::ClearStringList();
    EXPECT_EQ(MatchSpec::GetNumStringList(), 0u);

    MatchSpec::SetNumTeams(3);
    MatchSpec::SetNumMinePositions(4);
    g_Ms.m_Match.StringList.SetCount(2);
    EXPECT_EQ(Text(MatchSpec::GetFortGID(2)), "Castle");
    EXPECT_EQ(MatchSpec::GetMinePosition(3).y, 6.0f);
    EXPECT_EQ(Text(MatchSpec::GetStringListEntry(1)), "intro.lua");
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(MatchSpecAccessors, TheCurrentRoundAnswersItsStoredRoundWhileOneIsThere)
{
    MatchSpec::SetNumTeams(1);
    MatchSpec::SetNumRounds(3);
    MatchSpec::SetTurnTime(2, 45);
    MatchSpec::SetRoundText3(2, "Cutscene2");
    // Round 2 keeps its turn time and text although the count now ends before it.
    MatchSpec::SetNumRounds(1);

    g_Ms.CurrentRound = 0;
    EXPECT_EQ(MatchSpec::GetCurrentRoundTurnTime(), 0);
    EXPECT_TRUE(TakeReports().empty());

    // Beyond the count but inside the storage: reported, and the stored round answers.
    g_Ms.CurrentRound = 2;
    EXPECT_EQ(MatchSpec::GetCurrentRoundTurnTime(), 45);
    EXPECT_EQ(Text(MatchSpec::GetCurrentRoundRoundText3()), "Cutscene2");
    EXPECT_EQ(TakeReports(), (std::vector<Report>{c_IndexReport, c_IndexReport}));

    // Before the first round or beyond the storage: zero values.
    for (int32_t nRound : {-1, 17, std::numeric_limits<int32_t>::min()}) {
        g_Ms.CurrentRound = nRound;
        EXPECT_EQ(MatchSpec::GetCurrentRoundTurnTime(), 0);
        EXPECT_TRUE(MatchSpec::GetCurrentRoundRoundText3().IsEmpty());
        EXPECT_EQ(MatchSpec::GetCurrentRoundRetreatTime(3), 0);
        EXPECT_EQ(MatchSpec::GetNumTeamGrubs(0), 0u);
        EXPECT_FALSE(TakeReports().empty());
    }
}

// ---- Rounds and equipment -------------------------------------------------------------------

TEST_F(MatchSpecAccessors, PreparingRoundsNamesEveryEntryAfterTheTableAndKeepsEverythingElse)
{
    MatchSpec::SetNumTeams(2);
    MatchSpec::SetNumRounds(1);
    // After the round, team and kind come ammo, delay, flag A and flag B: here ammo 9, delay 2,
    // flags 1 and 0.
    MatchSpec::SetEquipment(0, 1, kEquip_Bazooka, 9, 2, 1, 0);
    MatchSpec::SetRetreatTime(0, kEquip_Bazooka, 3);
    MatchSpec::SetWindPower(0, 77);
    // Renames an entry of round 0 behind the accessors' back, so the check below shows that
    // preparing restores names in rounds that already existed.
    g_Ms.m_Match.Rounds.GetWritable(0)->Teams.GetWritable(1)->Equipment.GetWritable(5)->Name = "Renamed";

    // Raising the count prepares every round below it, round 0 included: each gets as many round
    // teams as the match has teams, and 71 named entries per team. Ammo, delays, retreat times and
    // wind that were set before stay.
    MatchSpec::SetNumRounds(3);
    EXPECT_EQ(MatchSpec::GetNumRounds(), 3u);
    for (uint32_t r = 0; r < 3; ++r) {
        ASSERT_EQ(MatchSpec::GetNumRoundTeams(r), 2u);
        EXPECT_EQ(g_Ms.m_Match.Rounds.Get(r).RetreatTimes.GetCount(), 71u);
        for (uint32_t t = 0; t < 2; ++t) {
            const auto& equipment = g_Ms.m_Match.Rounds.Get(r).Teams.Get(t).Equipment;
            ASSERT_EQ(equipment.GetCount(), 71u);
            for (uint32_t k = 0; k < 71; ++k)
                EXPECT_EQ(Text(equipment.Get(k).Name), EquipTable::GetName(static_cast<int32_t>(k)));
        }
    }
    EXPECT_EQ(MatchSpec::GetEquipAmmo(0, 1, kEquip_Bazooka), 9);
    EXPECT_EQ(MatchSpec::GetEquipDelay(0, 1, kEquip_Bazooka), 2);
    EXPECT_EQ(MatchSpec::GetRetreatTime(0, kEquip_Bazooka), 3);
    EXPECT_EQ(MatchSpec::GetWindPower(0), 77u);
    EXPECT_TRUE(TakeReports().empty());

    // Cut down to 17, and the last round, index 16, is prepared like the others.
    MatchSpec::SetNumRounds(18);
    EXPECT_EQ(TakeReports(), std::vector<Report>{c_CountReport});
    EXPECT_EQ(MatchSpec::GetNumRounds(), 17u);
    EXPECT_EQ(MatchSpec::GetNumRoundTeams(16), 2u);

    // The team count alone does not reach the rounds; SetNumRounds carries it over. With 0 rounds
    // there is nothing to prepare, so round 0 still has its two round teams.
    MatchSpec::SetNumTeams(1);
    MatchSpec::SetNumRounds(0);
    EXPECT_EQ(MatchSpec::GetNumRounds(), 0u);
    EXPECT_EQ(g_Ms.m_Match.Rounds.Get(0).Teams.GetCount(), 2u) << "nothing prepared";
    // Looking at round 0 with a count of 0 is itself reported; those reports are taken and
    // dropped.
    TakeReports();
}

TEST_F(MatchSpecAccessors, EquipmentIsFoundByNameIgnoringCase)
{
    MatchSpec::SetNumTeams(2);
    MatchSpec::SetNumRounds(1);
    MatchSpec::SetEquipment(0, 0, kEquip_GrappleRope, 4, 1, 7, 8);
    MatchSpec::SetEquipment(0, 1, kEquip_GrappleRope, 5, 0, 0, 0);
    EXPECT_EQ(MatchSpec::GetEquipAmmo(0, 1, kEquip_GrappleRope), 5);
    // The flag getters take no team and read team 0 of the round, hence 7 and not the 0 given to
    // team 1.
    EXPECT_EQ(MatchSpec::GetEquipFlagA(0, kEquip_GrappleRope), 7) << "the round's first team";
    EXPECT_EQ(MatchSpec::GetEquipFlagB(0, kEquip_GrappleRope), 8);

    auto& entries = g_Ms.m_Match.Rounds.GetWritable(0)->Teams.GetWritable(0)->Equipment;
    // The kind's value works as an index here because preparing names the entries in table order.
    // The accessors themselves go by the name.
    entries.GetWritable(kEquip_GrappleRope)->Name = "GRAPPLEROPE";
    EXPECT_EQ(MatchSpec::GetEquipAmmo(0, 0, kEquip_GrappleRope), 4);

    // A kind beyond the table looks for "[unknown equip]"; a missing entry answers 0 and takes nothing.
    EXPECT_EQ(MatchSpec::GetEquipAmmo(0, 0, kEquip_Max), 0);
    // Once an entry bears the name used for unknown kinds, every kind beyond the table finds it:
    // what is stored under 200 is read back under kEquip_Max.
    entries.GetWritable(kEquip_Teleport)->Name = "[Unknown Equip]";
    MatchSpec::SetEquipment(0, 0, 200, 6, 6, 6, 6);
    EXPECT_EQ(MatchSpec::GetEquipAmmo(0, 0, kEquip_Max), 6);
    // No entry is called after the teleport any more. The next write is dropped without a report
    // and the read answers 0, although the entry itself still holds the 6 stored above.
    entries.GetWritable(kEquip_Teleport)->Name = "Gone";
    MatchSpec::SetEquipment(0, 0, kEquip_Teleport, 3, 3, 3, 3);
    EXPECT_EQ(MatchSpec::GetEquipDelay(0, 0, kEquip_Teleport), 0);
    EXPECT_TRUE(TakeReports().empty());

    // Flags of a round without teams: reported, 0.
    MatchSpec::SetNumTeams(0);
    // Needed again so that round 0 takes over the team count of 0.
    MatchSpec::SetNumRounds(1);
    EXPECT_EQ(MatchSpec::GetEquipFlagA(0, kEquip_Bazooka), 0);
    EXPECT_EQ(TakeReports(), std::vector<Report>{c_IndexReport});
}

TEST_F(MatchSpecAccessors, RoundTeamsFieldNoMoreCreaturesThanTheirMatchTeam)
{
    MatchSpec::SetNumTeams(1);
    MatchSpec::SetNumGrubs(0, 2);
    MatchSpec::SetNumRounds(1);
    MatchSpec::SetNumRoundTeamGrubs(0, 0, 2);
    EXPECT_EQ(MatchSpec::GetTotalGrubHealth(0, 0), 0u);
    MatchSpec::SetHealth(0, 0, 0, 100);
    // 100 is 0x64, and 0x64 + 0xFFFFFFF0 is 0x100000054. The low 32 bits leave 0x54, that is 84.
    MatchSpec::SetHealth(0, 0, 1, 0xFFFFFFF0u);
    EXPECT_EQ(MatchSpec::GetTotalGrubHealth(0, 0), 0x54u) << "an unsigned 32-bit sum";
    EXPECT_TRUE(TakeReports().empty());

    MatchSpec::SetNumRoundTeamGrubs(0, 0, 3);
    EXPECT_EQ(TakeReports(), std::vector<Report>{c_TooManyGrubsReport});
    EXPECT_EQ(MatchSpec::GetNumRoundTeamGrubs(0, 0), 3u) << "stored all the same";

    // The match team first, then the count, then round and team, then the capacity.
    MatchSpec::SetNumRoundTeamGrubs(0, 1, 17);
    // Team 1 is past the match's one team (index), 17 is more than that team's creatures (too
    // many), team 1 is past the round's one team (index), and 17 is over the capacity of 16
    // (count).
    const std::vector<Report> expected = {c_IndexReport, c_TooManyGrubsReport, c_IndexReport, c_CountReport};
    EXPECT_EQ(TakeReports(), expected);
    EXPECT_EQ(MatchSpec::GetNumRoundTeamGrubs(0, 1), 16u);
    // The read above goes to round team 1, past the count of 1, and is reported too.
    TakeReports();

    g_Ms.CurrentRound = 0;
    // Answers from the current round, so it gives the 3 stored there and not the match team's 2.
    EXPECT_EQ(MatchSpec::GetNumTeamGrubs(0), 3u);
}

TEST_F(MatchSpecAccessors, StartPositionsAreReportedWhenMissingAndClearedByPlacementModes)
{
    MatchSpec::SetNumTeams(1);
    MatchSpec::SetNumGrubs(0, 1);
    MatchSpec::SetNumRounds(1);
    MatchSpec::SetNumRoundTeamGrubs(0, 0, 1);
    MatchSpec::SetGrubPosition(0, 0, 0, {10.0f, 20.0f});
    EXPECT_TRUE(MatchSpec::GetHasPosition(0, 0, 0));
    EXPECT_EQ(MatchSpec::GetGrubPosition(0, 0, 0).y, 20.0f);
    // Clearing takes the position away without a report. Only the read that follows reports the
    // missing position, and it answers zeros.
    MatchSpec::ClearGrubPosition(0, 0, 0);
    EXPECT_TRUE(TakeReports().empty());
    EXPECT_EQ(MatchSpec::GetGrubPosition(0, 0, 0).x, 0.0f);
    const Report roundPositionReport{
        "g_Ms.m_Match.Rounds[RoundIndex].Teams[TeamIndex].Grubs[UnitIndex].HasPosition.Get()", "MatchSpec"};
    EXPECT_EQ(TakeReports(), std::vector<Report>{roundPositionReport});

    // Placed teams are a separate set with counts of their own, held in m_Round and not in the
    // match's rounds.
    MatchSpec::SetNumPlacedTeams(1);
    MatchSpec::SetNumPlacedGrubs(0, 2);
    // The position is set anew in each pass, before the mode. Mode 0 keeps it, while mode 3 drops
    // it, so only the second pass reads a missing position and reports. Setting the mode after the
    // position is what makes the difference.
    for (uint32_t nMode : {0u, 3u}) {
        MatchSpec::SetPlacedGrubPosition(0, 1, {1.5f, 2.5f});
        MatchSpec::SetGrubPlacementMode(0, 1, nMode);
        EXPECT_EQ(MatchSpec::GetGrubPlacementMode(0, 1), nMode);
        EXPECT_EQ(MatchSpec::GetPlacedGrubHasPosition(0, 1), nMode == 0);
        EXPECT_EQ(MatchSpec::GetPlacedGrubPosition(0, 1).x, nMode == 0 ? 1.5f : 0.0f);
    }
    const Report placedPositionReport{"g_Ms.m_Round.Teams[TeamIndex].Grubs[UnitIndex].HasPosition.Get()", "MatchSpec"};
    EXPECT_EQ(TakeReports(), std::vector<Report>{placedPositionReport});
}

TEST_F(MatchSpecAccessors, RangeSettersReportAndStoreAllTheSame)
{
    MatchSpec::SetNumRounds(1);
    // Each setter call is a lambda without captures, which is what lets it be stored as a plain
    // function pointer. The cases run in order on round 0, so the checks after the loop see the
    // last value given to each setter.
    struct Case
    {
        void (*set)();
        std::vector<Report> reports;
    } cases[] = {
        {[] { MatchSpec::SetTimeOfDay(0, 0.0f); }, {}},
        {[] { MatchSpec::SetTimeOfDay(0, 1.0f); }, {}},
        {[] { MatchSpec::SetTimeOfDay(0, 1.0001f); }, {{"fTime>=0.0f && fTime<=1.0f", "MatchSpec"}}},
        {[] { MatchSpec::SetTimeOfDay(0, -0.5f); }, {{"fTime>=0.0f && fTime<=1.0f", "MatchSpec"}}},
        {[] { MatchSpec::SetDayNightDuration(0, 0.0f); }, {}},
        {[] { MatchSpec::SetDayNightDuration(0, std::numeric_limits<float>::quiet_NaN()); },
         {{"fDuration>=0.0f", "MatchSpec"}}},
        {[] { MatchSpec::SetNumRopeSwings(0, 0); },
         {{"(NumRopeSwings > 0) && "
           "\"Number of rope swings is decremented each usage so must be greater then 0 to start\"",
           "MatchSpec"}}},
        {[] { MatchSpec::SetNumTeleSwings(0, 0); },
         {{"(NumSwings > 0) && "
           "\"Number of tele swings is decremented each usage so must be greater then 0 to start\"",
           "MatchSpec"}}},
        {[] { MatchSpec::SetNumRopeSwings(0, 1); }, {}},
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_EQ(TakeReports(), c.reports);
    }
    // The time -0.5 was reported and is stored nevertheless. So are the NaN, which fails the check
    // because no comparison with NaN holds, and the 0 tele swings. Callers cannot rely on these
    // setters to keep a value in range.
    EXPECT_EQ(MatchSpec::GetTimeOfDay(0), -0.5f);
    EXPECT_TRUE(std::isnan(MatchSpec::GetDayNightDuration(0)));
    EXPECT_EQ(MatchSpec::GetNumTeleSwings(0), 0);
    EXPECT_EQ(MatchSpec::GetNumRopeSwings(0), 1);
}

TEST_F(MatchSpecAccessors, MagnetsShareOneCountAndEachArrayChecksItsOwn)
{
    // Sets the count of the positions and of the polarities together.
    MatchSpec::SetNumMagnets(2);
    EXPECT_EQ(MatchSpec::GetNumMagnets(), 2u);
    EXPECT_EQ(g_Ms.m_Round.MagnetPolarities.GetCount(), 2u);
    MatchSpec::SetMagnetPolarity(1, 1);
    EXPECT_EQ(MatchSpec::GetMagnetPolarity(1), 1);
    EXPECT_TRUE(TakeReports().empty());
    // Index 2 is past the count of 2. Only the polarity array is read, so there is one report.
    MatchSpec::GetMagnetPolarity(2);
    EXPECT_EQ(TakeReports(), std::vector<Report>{c_IndexReport});

    MatchSpec::SetNumSentryGuns(1);
    MatchSpec::SetSentryGunAlliance(0, 255);
    MatchSpec::SetSentryGunFacing(0, 1);
    EXPECT_EQ(MatchSpec::GetSentryGunAlliance(0), 255);
    EXPECT_EQ(MatchSpec::GetSentryGunFacing(0), 1u);
    EXPECT_TRUE(TakeReports().empty());
}

// ---- Teams, creatures and alliances ---------------------------------------------------------

TEST_F(MatchSpecAccessors, NamesThatAreTextKeysAreLookedUpForDisplay)
{
    ParseMainTable(WriteTextTable({{"Gui.Alliance1", "Red"}, {"Gui.Grub.Sarge", "Sarge the Brave"}}));
    MatchSpec::SetNumTeams(1);
    MatchSpec::SetNumGrubs(0, 1);
    EXPECT_FALSE(MatchSpec::GetHasName(0));
    // Written directly, the name shows without the HasName flag having been set; SetName below
    // sets the flag along with the name.
    g_Ms.m_Match.Teams.GetWritable(0)->Name = "Plain";
    EXPECT_EQ(Text(MatchSpec::GetTeamDisplayName(0)), "Plain");
    MatchSpec::SetName(0, "Gui.Alliance1");
    EXPECT_TRUE(MatchSpec::GetHasName(0));
    EXPECT_EQ(Text(MatchSpec::GetTeamDisplayName(0)), "Red");

    g_Ms.m_Match.Teams.GetWritable(0)->Grubs.GetWritable(0)->NameFlag = true;  // as stored in a level
    g_Ms.m_Match.Teams.GetWritable(0)->Grubs.GetWritable(0)->Name = "Gui.Grub.Sarge";
    EXPECT_EQ(Text(MatchSpec::GetGrubDisplayName(0, 0)), "Sarge the Brave");
    // Giving a creature a name through the setter also clears the flag a level had stored with the
    // old one.
    MatchSpec::SetGrubName(0, 0, "Sarge");
    EXPECT_FALSE(MatchSpec::GetNameFlag(0, 0));
    EXPECT_EQ(Text(MatchSpec::GetGrubDisplayName(0, 0)), "Sarge");

    // Without a string table the key is its own text.
    Gui::TextLibImpl::Done();
    EXPECT_EQ(Text(MatchSpec::GetTeamDisplayName(0)), "Gui.Alliance1");
}

TEST_F(MatchSpecAccessors, CreatureTextsAndClassesOfATeam)
{
    MatchSpec::SetNumTeams(1);
    MatchSpec::SetNumGrubs(0, 2);
    MatchSpec::SetGrubClass(0, 0, "Heavy");
    MatchSpec::SetGrubClass(0, 1, "Scout");
    MatchSpec::SetNumGrubExtraStrings(0, 1, 2);
    MatchSpec::SetGrubExtraString(0, 1, 1, "Hat");
    EXPECT_EQ(MatchSpec::GetNumGrubExtraStrings(0, 1), 2u);
    EXPECT_EQ(Text(MatchSpec::GetGrubExtraString(0, 1, 1)), "Hat");

    TeamGrubClasses classes;
    // Copies the class of each creature into the caller's struct together with how many there are.
    MatchSpec::GetTeamGrubClasses(classes);
    EXPECT_EQ(classes.NumGrubs, 2u);
    EXPECT_EQ(Text(classes.Classes[0]), "Heavy");
    EXPECT_EQ(Text(classes.Classes[1]), "Scout");
    EXPECT_TRUE(TakeReports().empty());

    MatchSpec::SetNumGrubExtraStrings(0, 1, 5);
    EXPECT_EQ(TakeReports(), std::vector<Report>{c_CountReport});
}

TEST_F(MatchSpecAccessors, AlliancesAnswerWhoPlaysThemAndWhichTeamsTheyHold)
{
    // Teams 0 and 2 are people, 1 and 3 the computer.
    MatchSpec::SetNumTeams(4);
    // Giving a team an AI name is what makes it a computer team; teams 0 and 2 are left without
    // one.
    MatchSpec::SetAIName(1, "Hard");
    MatchSpec::SetAIName(3, "Easy");
    EXPECT_TRUE(MatchSpec::GetIsAI(1));
    EXPECT_FALSE(MatchSpec::GetIsAI(2));

    // Alliances 1 and 2 share team 1, and alliances 0 and 2 share team 2. The lookups further down
    // depend on this overlap.
    const std::vector<std::vector<uint32_t>> alliances = {{0, 2}, {3, 1}, {1, 2}, {}};
    MatchSpec::SetNumAlliances(4);
    for (uint32_t a = 0; a < alliances.size(); ++a) {
        MatchSpec::SetNumAllianceTeams(a, static_cast<uint32_t>(alliances[a].size()));
        for (uint32_t s = 0; s < alliances[a].size(); ++s) MatchSpec::SetAllianceTeam(a, s, alliances[a][s]);
    }

    // For an alliance without teams both "all" questions answer true and both "has" questions
    // false, so "all human" does not imply that there is a human.
    struct Case
    {
        uint32_t alliance;
        bool hasHuman, allHuman, hasAI, allAI;
    } cases[] = {
        {0, true, true, false, false},
        {1, false, false, true, true},
        {2, true, false, true, false},
        {3, false, true, false, true},  // no teams
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchSpec::AllianceHasHuman(c.alliance), c.hasHuman) << c.alliance;
        EXPECT_EQ(MatchSpec::IsAllianceAllHuman(c.alliance), c.allHuman) << c.alliance;
        EXPECT_EQ(MatchSpec::AllianceHasAI(c.alliance), c.hasAI) << c.alliance;
        EXPECT_EQ(MatchSpec::IsAllianceAllAI(c.alliance), c.allAI) << c.alliance;
    }

    // Team 1 is listed by alliances 1 and 2: the lower one is its alliance.
    EXPECT_EQ(MatchSpec::GetAllianceOfTeam(1), 1u);
    EXPECT_EQ(MatchSpec::GetAllianceOfTeam(2), 0u);
    EXPECT_TRUE(MatchSpec::AreTeamsAllied(0, 2));
    // Team 0 belongs to alliance 0 and team 3 to alliance 1.
    EXPECT_FALSE(MatchSpec::AreTeamsAllied(0, 3));
    EXPECT_TRUE(TakeReports().empty());

    // Left with alliances {0} and {3}, no alliance lists team 2.
    MatchSpec::SetNumAllianceTeams(0, 1);
    MatchSpec::SetNumAllianceTeams(1, 1);
    MatchSpec::SetNumAlliances(2);
    // No alliance is found, so the answer has all bits set and the failed lookup is reported.
    // Callers must test for that value before using it as an index.
    EXPECT_EQ(MatchSpec::GetAllianceOfTeam(2), 0xFFFFFFFFu);
    EXPECT_EQ(TakeReports(), (std::vector<Report>{{"false", "MatchSpec"}}));
    EXPECT_FALSE(MatchSpec::AreTeamsAllied(4, 0));
    EXPECT_TRUE(TakeReports().empty()) << "no lookup for a team index of 4";

    MatchSpec::SetAllianceName(1, "Gui.Alliance2");
    EXPECT_EQ(Text(MatchSpec::GetAllianceName(1)), "Gui.Alliance2");
}

TEST_F(MatchSpecAccessors, TeamColoursComeFromTheColourIndex)
{
    MatchSpec::SetNumTeams(3);
    MatchSpec::SetColourIndex(0, 2);
    MatchSpec::SetColourIndex(1, 0);
    // Outside the colour table on purpose; storing it is not reported, only looking it up is.
    MatchSpec::SetColourIndex(2, 7);
    EXPECT_EQ(MatchSpec::GetTeamColour(0), 0xFF00E1FFu);
    EXPECT_EQ(MatchSpec::GetTeamColourDark(0), 0xFF0077FFu);
    EXPECT_EQ(MatchSpec::GetTeamColourLight(0), 0xFF2FEBFFu);
    // The team number is the colour index plus one, 2 + 1, and has nothing to do with the team's
    // place in the list.
    EXPECT_EQ(MatchSpec::GetTeamNumber(0), 3u);
    EXPECT_EQ(MatchSpec::FindTeamByColour(0), 1u);
    // No team has colour 3, which is an ordinary answer here and draws no report.
    EXPECT_EQ(MatchSpec::FindTeamByColour(3), 0xFFFFFFFFu);
    EXPECT_TRUE(MatchSpec::IsColourInUse(2));
    EXPECT_FALSE(MatchSpec::IsColourInUse(1));
    EXPECT_TRUE(TakeReports().empty());

    const Report colourReport{"uTeamColourIndex < kTeamColourCount", "TeamColours"};
    // Index 7 is past the table: the colour comes back with all bits set and the number as 1, the
    // same number that colour 0 gives. Each lookup reports once.
    EXPECT_EQ(MatchSpec::GetTeamColour(2), 0xFFFFFFFFu);
    EXPECT_EQ(MatchSpec::GetTeamNumber(2), 1u);
    EXPECT_EQ(TakeReports(), (std::vector<Report>{colourReport, colourReport}));
}

TEST_F(MatchSpecAccessors, MatchLevelFieldsAndTheByteList)
{
    const GUID logic = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
    MatchSpec::SetFlowLogicClass(logic);
    EXPECT_EQ(MatchSpec::GetFlowLogicClass().Data3, 0x7788);
    EXPECT_EQ(MatchSpec::GetFlowLogicClass().Data4[7], 8);
    MatchSpec::SetStoryGrammar("common:/StoryGrammar.lef");
    EXPECT_EQ(Text(MatchSpec::GetStoryGrammar()), "common:/StoryGrammar.lef");

    // Reads entry 2 of the byte list. Opening a match is what gives the list its entries, so Begin
    // and OpenMatch have to come before the write below.
    MatchSpec::GetByteListEntry2();
    EXPECT_EQ(TakeReports(), std::vector<Report>{c_IndexReport}) << "the list is empty until a match opens";
    MatchSpec::Begin();
    MatchSpec::OpenMatch();
    MatchSpec::SetByteListEntry(2, 1);
    EXPECT_EQ(MatchSpec::GetByteListEntry2(), 1);
    EXPECT_TRUE(TakeReports().empty());
}

}  // namespace
