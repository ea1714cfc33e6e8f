/*
 * Drives the match specification through its states, from Dead over match, rounds and final back
 * to Dead, and checks the state, the round index and the reports after the steps. State and index
 * live in globals, so each call starts from what the one before left, and several tests write them
 * directly to reach a case. A transition from a wrong state is expected to report the failed
 * condition and still do its work. TakeReports() returns the collected reports and empties them,
 * so each check sees only what came after the last one.
 */
#include "Grubs/tests/MatchSpecTestSupport.h"

namespace {

using namespace GrubsTest;

using MatchSpecStates = MatchSpecTest;

TEST_F(MatchSpecStates, AFreshProgramHasNoMatch)
{
    EXPECT_EQ(g_State, static_cast<uint32_t>(kState_Dead));
    EXPECT_EQ(static_cast<uint32_t>(kState_Dead), 1u);
    EXPECT_FALSE(MatchSpec::IsLive());
    // The untouched index is 0, not -1; "before the first round" exists only once a match has
    // begun.
    EXPECT_EQ(MatchSpec::GetCurrentRoundIndex(), 0);
    EXPECT_EQ(MatchSpec::GetHeaderWord(), 0u);
    EXPECT_EQ(MatchSpec::GetNumTeams(), 0u);
    EXPECT_EQ(MatchSpec::GetNumAlliances(), 0u);
    EXPECT_EQ(MatchSpec::GetNumRounds(), 0u);
    EXPECT_EQ(MatchSpec::GetNumStringList(), 0u);
    EXPECT_EQ(g_Ms.m_Match.ByteList.GetCount(), 0u);
    EXPECT_EQ(MatchSpec::GetNumMinePositions(), 0u);
    EXPECT_EQ(MatchSpec::GetNumPlacedTeams(), 0u);
}

TEST_F(MatchSpecStates, OpeningAMatchStartsBeforeTheFirstRoundWithElevenListBytes)
{
    // A leftover count of 3 shows that OpenMatch() sets the list to 11 entries whatever it held
    // before.
    g_Ms.m_Match.ByteList.SetCount(3);
    MatchSpec::Begin();
    EXPECT_EQ(g_State, static_cast<uint32_t>(kState_Init));
    EXPECT_TRUE(MatchSpec::IsLive());
    MatchSpec::OpenMatch();
    EXPECT_EQ(g_State, static_cast<uint32_t>(kState_Match_Open));
    EXPECT_EQ(MatchSpec::GetCurrentRoundIndex(), -1);
    EXPECT_EQ(g_Ms.m_Match.ByteList.GetCount(), 11u);
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(MatchSpecStates, RoundsOpenInOrderAndAStepBackOpensTheSameRoundAgain)
{
    MatchSpec::Begin();
    MatchSpec::OpenMatch();
    MatchSpec::LockMatch();
    std::vector<int32_t> opened;
    // OpenRound() raises the index before the round is used, so starting at -1 the three passes
    // give 0, 1 and 2.
    for (int i = 0; i < 3; ++i) {
        MatchSpec::OpenRound();
        EXPECT_EQ(g_State, static_cast<uint32_t>(kState_Round_Open));
        opened.push_back(MatchSpec::GetCurrentRoundIndex());
        MatchSpec::LockRound();
    }
    EXPECT_EQ(opened, (std::vector<int32_t>{0, 1, 2}));

    // Stepping back takes the index from 2 to 1 and keeps the state at Round_Lock, from which
    // OpenRound() is allowed and returns to 2.
    MatchSpec::StepBackRound();
    EXPECT_EQ(g_State, static_cast<uint32_t>(kState_Round_Lock));
    MatchSpec::OpenRound();
    EXPECT_EQ(MatchSpec::GetCurrentRoundIndex(), 2);

    // No round count stops OpenRound: the accessors report the index when it is read.
    EXPECT_EQ(MatchSpec::GetNumRounds(), 0u);
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(MatchSpecStates, TheWholePathThroughSyncAndFinalStatesReportsNothing)
{
    // The order of the rows matters: each transition is legal only from the state that the row
    // above it leaves. This path takes the optional sync states, which other tests skip.
    const std::vector<std::pair<void (*)(), eMatchSpecState>> path = {
        {MatchSpec::Begin, kState_Init},           {MatchSpec::OpenMatch, kState_Match_Open},
        {MatchSpec::SyncMatch, kState_Match_Sync}, {MatchSpec::LockMatch, kState_Match_Lock},
        {MatchSpec::OpenRound, kState_Round_Open}, {MatchSpec::SyncRound, kState_Round_Sync},
        {MatchSpec::LockRound, kState_Round_Lock}, {MatchSpec::OpenFinal, kState_Final_Open},
        {MatchSpec::SyncFinal, kState_Final_Sync}, {MatchSpec::End, kState_Dead},
    };
    for (const auto& [transition, state] : path) {
        transition();
        EXPECT_EQ(g_State, static_cast<uint32_t>(state));
    }
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(MatchSpecStates, ATransitionFromTheWrongStateReportsAndMovesAllTheSame)
{
    struct Case
    {
        void (*transition)();
        // The text of the asserted expression as it is reported. It is compared literally, so
        // rewording a condition in a transition means changing it here too.
        const char* condition;
        eMatchSpecState target;
    } cases[] = {
        {MatchSpec::Begin, "g_State == kState_Dead", kState_Init},
        {MatchSpec::OpenMatch, "g_State == kState_Init", kState_Match_Open},
        {MatchSpec::SyncMatch, "g_State == kState_Match_Open", kState_Match_Sync},
        {MatchSpec::LockMatch, "(g_State == kState_Match_Open) || (g_State == kState_Match_Sync)", kState_Match_Lock},
        {MatchSpec::OpenRound, "(g_State == kState_Match_Lock) || (g_State == kState_Round_Lock)", kState_Round_Open},
        {MatchSpec::SyncRound, "g_State == kState_Round_Open", kState_Round_Sync},
        {MatchSpec::LockRound, "(g_State == kState_Round_Open) || (g_State == kState_Round_Sync)", kState_Round_Lock},
        {MatchSpec::OpenFinal, "g_State == kState_Round_Lock", kState_Final_Open},
        {MatchSpec::SyncFinal, "g_State == kState_Final_Open", kState_Final_Sync},
        {MatchSpec::End, "(g_State == kState_Final_Open) || (g_State == kState_Final_Sync)", kState_Dead},
    };
    for (const Case& c : cases) {
        // No transition may leave Dead but Begin, which may leave nothing else.
        g_State = c.transition == MatchSpec::Begin ? kState_Round_Open : kState_Dead;
        c.transition();
        EXPECT_EQ(g_State, static_cast<uint32_t>(c.target)) << c.condition;
        // Exactly one report is allowed for each case, and taking it empties the list for the next
        // case.
        EXPECT_EQ(TakeReports(), (std::vector<Report>{{c.condition, "MatchSpec"}}));
    }

    // A stored state outside the list is reported by the next transition.
    g_State = 10;
    // 10 is neither of the two states LockMatch() accepts, so it reports once and still ends in
    // Match_Lock.
    MatchSpec::LockMatch();
    EXPECT_EQ(g_State, static_cast<uint32_t>(kState_Match_Lock));
    EXPECT_EQ(TakeReports().size(), 1u);

    // Side effects happen with the report too.
    g_State = kState_Round_Lock;
    // Begin() is the only wrong step here. It sets Init and the index -1 regardless, which makes
    // the following OpenMatch() legal, hence one report for both calls.
    MatchSpec::Begin();
    EXPECT_EQ(MatchSpec::GetCurrentRoundIndex(), -1);
    MatchSpec::OpenMatch();
    EXPECT_EQ(g_Ms.m_Match.ByteList.GetCount(), 11u);
    EXPECT_EQ(TakeReports().size(), 1u);
}

TEST_F(MatchSpecStates, KillAndRestartLeaveAnyStateWithoutAReport)
{
    // The loop walks the states by number, so a state added outside the range from Init to
    // Final_Sync would not be covered.
    for (uint32_t state = kState_Init; state <= kState_Final_Sync; ++state) {
        g_State = state;
        MatchSpec::Kill();
        EXPECT_EQ(g_State, static_cast<uint32_t>(kState_Dead));
        EXPECT_FALSE(MatchSpec::IsLive());

        // Kill() has just left Dead, so the state is set again for the restart. Round 5 makes the
        // reset to -1 visible, and the next OpenRound() must then give 0.
        g_State = state;
        g_Ms.CurrentRound = 5;
        MatchSpec::RestartRounds();
        EXPECT_EQ(g_State, static_cast<uint32_t>(kState_Match_Lock));
        EXPECT_EQ(MatchSpec::GetCurrentRoundIndex(), -1);
        MatchSpec::OpenRound();
        EXPECT_EQ(MatchSpec::GetCurrentRoundIndex(), 0);
    }
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(MatchSpecStates, RoundIndicesWrapAtTheEndsOfTheirRange)
{
    // A stored index from outside may sit anywhere; moving it never overflows.
    g_State = kState_Round_Lock;
    // INT32_MAX + 1 must become INT32_MIN and stepping back must undo it. Plain signed arithmetic
    // would be undefined behaviour here, so the move has to wrap explicitly.
    g_Ms.CurrentRound = INT32_MAX;
    MatchSpec::OpenRound();
    EXPECT_EQ(MatchSpec::GetCurrentRoundIndex(), INT32_MIN);
    MatchSpec::StepBackRound();
    EXPECT_EQ(MatchSpec::GetCurrentRoundIndex(), INT32_MAX);
}

TEST_F(MatchSpecStates, TheHeaderWordIsKeptAsSet)
{
    // The top bit is set, so a conversion that lost it or cut the word would show.
    MatchSpec::SetHeaderWord(0xDEADBEEF);
    EXPECT_EQ(MatchSpec::GetHeaderWord(), 0xDEADBEEFu);
}

}  // namespace
