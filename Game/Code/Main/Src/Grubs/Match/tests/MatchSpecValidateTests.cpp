/*
 * Checks that Validate() accepts specifications built consistently and refuses each single broken
 * rule with E_FAIL and one report naming it. The specification is global, so tests that need
 * several of them swap in a new image before each build. The refusal test then proves the built
 * specification valid, breaks one thing and compares the reported condition text. Breaking often
 * goes through g_Ms directly, because that changes one list without the others that belong to it.
 */
#include "Grubs/tests/MatchSpecTestSupport.h"

#include <tuple>

namespace {

using namespace GrubsTest;

using MatchSpecValidate = MatchSpecTest;

TEST_F(MatchSpecValidate, ASpecificationAsTheBuilderMakesItPasses)
{
    // Teams, grubs for each team, and rounds. The shapes {4, 4, 17} and {1, 16, 1} both come to 16
    // grubs, the most a round may hold; the refusal test shows that 17 fails.
    const std::tuple<uint32_t, uint32_t, uint32_t> shapes[] = {{2, 3, 3}, {4, 4, 17}, {1, 16, 1}};
    for (const auto& [nTeams, nGrubs, nRounds] : shapes) {
        auto pFresh = std::make_unique<MatchSpecImage>();
        // Swap exchanges the global specification with the new image, so nothing from the previous
        // shape remains. The old contents go away with pFresh at the end of the pass.
        MatchSpec::Swap(*pFresh);
        BuildConsistentSpec(nTeams, nGrubs, nRounds);
        MatchSpec::SetNumMagnets(2);
        MatchSpec::SetNumSentryGuns(3);
        MatchSpec::SetNumPhysicsObjects(3);
        MatchSpec::SetNumPhysicsLinks(1);
        MatchSpec::SetPhysicsLinkObject1(0, 0);
        // Object 2 is the last valid index of 3, so the link touches the upper bound without
        // crossing it.
        MatchSpec::SetPhysicsLinkObject2(0, 2);
        EXPECT_EQ(MatchSpec::Validate(), S_OK);
        // Before this call the index is -1, afterwards 0; both lie in the range the round rule
        // allows.
        MatchSpec::OpenRound();
        EXPECT_EQ(MatchSpec::Validate(), S_OK) << "at round 0";
    }
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(MatchSpecValidate, EveryRoleTakesEachOfItsClasses)
{
    BuildConsistentSpec(2, 2, 1);
    const GUID enders[] = {CLSID_BaseRoundEnder, CLSID_RoundEnderFastest, CLSID_RoundEnderCrates};
    const GUID screens[] = {CLSID_BaseBriefLogic, CLSID_RoundEndScreen, CLSID_RoundEndScreenWithTally,
                            CLSID_PuzzleRoundEndScreen, CLSID_CampaignRoundEndScreen};
    // 3 enders with 5 screens make 15 pairs. Each must pass, so neither role's check may depend on
    // the class chosen for the other.
    for (const GUID& ender : enders) {
        for (const GUID& screen : screens) {
            MatchSpec::SetRoundEnderClass(0, ender);
            MatchSpec::SetRoundEndScreenClass(0, screen);
            EXPECT_EQ(MatchSpec::Validate(), S_OK);
        }
    }
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(MatchSpecValidate, EachBrokenRuleIsRefusedWithOneReportNamingIt)
{
    struct Case
    {
        const char* what;
        // A lambda without captures, so it converts to a plain function pointer and works on the
        // global specification alone.
        void (*breakIt)();
        // The condition text exactly as Validate() reports it; a renamed variable in that
        // condition breaks the comparison.
        const char* rule;
    } cases[] = {
        {"an alliance naming team 3 of 2", [] { g_Ms.m_Match.Alliances.GetWritable(1)->Teams.Set(0, 3); },
         "g_Ms.m_Match.Alliances[AllianceIndex].Teams[Slot] < g_Ms.m_Match.Teams.GetCount()"},
        {"a team in two alliances",
         [] {
             // Alliance 1 grows to two slots and its second one names team 0. A lookup by team can
             // return only one alliance, so the alliance that is not returned fails the rule.
             MatchSpec::SetNumAllianceTeams(1, 2);
             MatchSpec::SetAllianceTeam(1, 1, 0);
         },
         "MatchSpec::GetAllianceOfTeam(TeamIndex) == AllianceIndex"},
        {"colour 200", [] { MatchSpec::SetColourIndex(1, 200); },
         "g_Ms.m_Match.Teams[TeamIndex].ColourIndex < kTeamColourCount"},
        {"round 16 of 1", [] { g_Ms.CurrentRound = 16; },
         "(-1 <= g_Ms.CurrentRound) && (g_Ms.CurrentRound < g_Ms.m_Match.Rounds.GetCount())"},
        {"round -2", [] { g_Ms.CurrentRound = -2; },
         "(-1 <= g_Ms.CurrentRound) && (g_Ms.CurrentRound < g_Ms.m_Match.Rounds.GetCount())"},
        {"state 10", [] { g_State = 10; }, "g_State <= kState_Final_Sync"},
        {"a round with fewer round teams", [] { g_Ms.m_Match.Rounds.GetWritable(0)->Teams.SetCount(1); },
         "g_Ms.m_Match.Rounds[RoundIndex].Teams.GetCount() == g_Ms.m_Match.Teams.GetCount()"},
        {"70 equipment entries",
         [] { g_Ms.m_Match.Rounds.GetWritable(0)->Teams.GetWritable(1)->Equipment.SetCount(70); },
         "g_Ms.m_Match.Rounds[RoundIndex].Teams[TeamIndex].Equipment.GetCount() == kEquip_Max"},
        {"70 retreat times", [] { g_Ms.m_Match.Rounds.GetWritable(0)->RetreatTimes.SetCount(70); },
         "g_Ms.m_Match.Rounds[RoundIndex].RetreatTimes.GetCount() == kEquip_Max"},
        {"more creatures than the match team",
         [] { g_Ms.m_Match.Rounds.GetWritable(0)->Teams.GetWritable(0)->Grubs.SetCount(9); },
         "NumGrubs <= g_Ms.m_Match.Teams[TeamIndex].Grubs.GetCount()"},
        {"17 creatures in one round",
         [] {
             for (uint32_t t = 0; t < 2; ++t) {
                 // Gives 9 and 8 grubs, 17 together. The match team is raised along with the round
                 // team; otherwise the rule against exceeding the match team would be broken as
                 // well.
                 MatchSpec::SetNumGrubs(t, 9 - t);
                 MatchSpec::SetNumRoundTeamGrubs(0, t, 9 - t);
             }
         },
         "NumRoundGrubs <= kMaxGrubsPerRound"},
        {"a physics link naming object 5 of 3", [] { MatchSpec::SetPhysicsLinkObject2(0, 5); },
         "(Link.Object1 < g_Ms.m_Round.PhysicsObjects.GetCount()) && "
         "(Link.Object2 < g_Ms.m_Round.PhysicsObjects.GetCount())"},
        {"three magnets, two polarities", [] { g_Ms.m_Round.MagnetPositions.SetCount(3); },
         "g_Ms.m_Round.MagnetPolarities.GetCount() == g_Ms.m_Round.MagnetPositions.GetCount()"},
        {"two sentry guns, one alliance", [] { g_Ms.m_Round.SentryGunAlliances.SetCount(1); },
         "(g_Ms.m_Round.SentryGunFacings.GetCount() == NumSentryGuns) && "
         "(g_Ms.m_Round.SentryGunAlliances.GetCount() == NumSentryGuns)"},
        {"no match logic", [] { MatchSpec::SetFlowLogicClass(GUID{}); }, "IsMatchLogicClass(g_Ms.m_Match.FlowLogicClass)"},
        {"a round logic as the match ender", [] { MatchSpec::SetFlowEnderClass(CLSID_BaseRoundEnder); },
         "IsMatchEnderClass(g_Ms.m_Match.FlowEnderClass)"},
        {"the team logic as a turn ender", [] { MatchSpec::SetTurnEnderClass(0, CLSID_TeamLogic); },
         "IsTurnEnderClass(g_Ms.m_Match.Rounds[RoundIndex].TurnEnderClass)"},
        {"the turn logic's base as the turn logic", [] { MatchSpec::SetTurnLogicClass(0, CLSID_BaseTurnLogic); },
         "IsTurnLogicClass(g_Ms.m_Match.Rounds[RoundIndex].TurnLogicClass)"},
        {"the replay manager as the round-end screen", [] { MatchSpec::SetRoundEndScreenClass(0, CLSID_ReplayMan); },
         "IsRoundEndScreenClass(g_Ms.m_Match.Rounds[RoundIndex].RoundEndScreenClass)"},
        {"a round-end screen as the briefing", [] { MatchSpec::SetBriefLogicClass(0, CLSID_RoundEndScreen); },
         "IsBriefLogicClass(g_Ms.m_Match.Rounds[RoundIndex].BriefLogicClass)"},
        {"no placer", [] { MatchSpec::SetPlacerLogicClass(0, GUID{}); },
         "IsPlacerLogicClass(g_Ms.m_Match.Rounds[RoundIndex].PlacerLogicClass)"},
        {"a match ender as the round ender", [] { MatchSpec::SetRoundEnderClass(0, CLSID_BaseMatchEnder); },
         "IsRoundEnderClass(g_Ms.m_Match.Rounds[RoundIndex].RoundEnderClass)"},
        {"a match logic as the round logic", [] { MatchSpec::SetRoundLogicClass(0, CLSID_BaseMatchLogic); },
         "IsRoundLogicClass(g_Ms.m_Match.Rounds[RoundIndex].RoundLogicClass)"},
    };
    for (const Case& c : cases) {
        auto pFresh = std::make_unique<MatchSpecImage>();
        MatchSpec::Swap(*pFresh);
        // 2 teams with 8 grubs each reach the limit of 16, so the case with 17 is just one too
        // many.
        BuildConsistentSpec(2, 8, 1);
        // These setters keep the lists that belong together at equal length. The magnet and sentry
        // gun cases later resize just one of them.
        MatchSpec::SetNumMagnets(2);
        MatchSpec::SetNumSentryGuns(2);
        MatchSpec::SetNumPhysicsObjects(3);
        MatchSpec::SetNumPhysicsLinks(1);
        // Without this check a specification that was already invalid would make every case seem
        // to pass.
        ASSERT_EQ(MatchSpec::Validate(), S_OK) << c.what;
        c.breakIt();
        // Drops whatever the breaking setters reported themselves, so that the list below holds
        // only what Validate() adds.
        TakeReports();
        EXPECT_EQ(MatchSpec::Validate(), E_FAIL) << c.what;
        // One report, not several: even where a change might upset more than one rule, only the
        // named one may appear.
        EXPECT_EQ(TakeReports(), (std::vector<Report>{{c.rule, "MatchSpec"}})) << c.what;
    }
}

}  // namespace
