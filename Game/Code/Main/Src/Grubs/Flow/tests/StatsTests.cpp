// The statistics of the turn, the round and the match, their script hooks, the wind and the
// turn counters.

#include "FlowTestSupport.h"

#include "Grubs/Flow/BaseMatchStats.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/StatsMan.h"

#include "QelScript/QelScript.h"
#include "QelScript/Stack.h"

namespace FlowTest {
namespace {

using QelScript::Value;

// The fixture opens and locks two rounds, so the round with index 1, whose wind and time of day
// are set beforehand, is the current one that the statistics read. Tests create the statistics
// objects themselves, and the script hooks find the living instance without being handed it, so a
// hook fails once its object has been released. Call runs a hook on a real script stack, with the
// arguments first and the result slots behind them. Script failures and assertions are collected
// apart, and reading either list empties it, so each check sees just what has happened since the
// one before.
class StatsTest : public FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        BuildConsistentSpec(2, 3, 2);
        MatchSpec::SetWindPower(1, 3);
        MatchSpec::SetWindDirection(1, 2);
        MatchSpec::SetTimeOfDay(1, 0.75f);
        MatchSpec::SetWindEnabled(1, true);
        for (int r = 0; r < 2; ++r) {
            MatchSpec::OpenRound();
            MatchSpec::LockRound();
        }
        QelScript::ClearFailures();
    }

    // Calls a thunk with the arguments given and as many result slots; answers its result and
    // leaves the frame's slots in `slots`.
    HRESULT Call(QelScript::NativeThunk pfnThunk, std::initializer_list<Value> arguments, uint32_t nResults = 1)
    {
        stack = std::make_unique<QelScript::Stack>();
        for (const Value& value : arguments) stack->Push(value);
        // Empty slots for the hook to write its results into. They follow the arguments, so the
        // result is in slot 0 for a hook without arguments and in slot 1 after one argument.
        for (uint32_t i = 0; i < nResults; ++i) stack->Push(Value());
        stack->BeginCall(static_cast<uint32_t>(arguments.size()) + nResults);
        const HRESULT hr = pfnThunk(*stack);
        stack->EndCall();
        return hr;
    }
    // The reference lasts until the next Call, which replaces the whole stack.
    const Value& Slot(uint32_t uIndex) const { return stack->GetSlots()[uIndex]; }

    static std::vector<std::string> ScriptFailures()
    {
        std::vector<std::string> texts;
        for (uint32_t i = 0; i < QelScript::GetFailureCount(); ++i) texts.push_back(QelScript::GetFailure(i).CStr());
        QelScript::ClearFailures();
        return texts;
    }

    std::unique_ptr<QelScript::Stack> stack;
};

TEST_F(StatsTest, FreshStatisticsHoldTheirStartingValuesAndTheRoundsWind)
{
    QelPtr<BaseTurnStats> turn = new BaseTurnStats();
    QelPtr<BaseRoundStats> round = new BaseRoundStats();
    QelPtr<BaseMatchStats> match = new BaseMatchStats();
    EXPECT_EQ(turn->GetTurnTime(), -1);
    EXPECT_EQ(turn->GetTurnStory(), -1);
    EXPECT_EQ(turn->GetRetreatTime(), 5.0f);
    EXPECT_EQ(turn->GetClockRunning(), 1u);
    EXPECT_EQ(round->GetRoundTimeLeft(), 300000u);
    EXPECT_EQ(round->GetWinningAlliance(), -1);
    EXPECT_EQ(round->GetForcedWinner(), -1);
    // The largest unsigned value stands for a team that has not been eliminated.
    EXPECT_EQ(round->GetEliminationTurn(3), ~0u);
    EXPECT_EQ(round->GetWindPower(), 3u);
    EXPECT_EQ(round->GetWindDirection(), 2u);
    EXPECT_EQ(round->GetTimeOfDay(), 0.75f);
    EXPECT_EQ(match->GetWinnerTeam(), -1);

    EXPECT_EQ(round->LogicalUpdate(0), 33u);
    EXPECT_EQ(match->LogicalUpdate(0), 33u);
    EXPECT_EQ(round->GetElapsedRoundTime(), 33u);
    EXPECT_EQ(match->GetElapsedMatchTime(), 33u);
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(StatsTest, TheHooksWriteWholeSecondsAndCountsAndRefuseATeamBeyondTheTeams)
{
    QelPtr<BaseTurnStats> turn = new BaseTurnStats();
    QelPtr<BaseRoundStats> round = new BaseRoundStats();
    // The turn clock shows the whole seconds left plus one: 29500 gives 29 + 1 = 30, and a full
    // 1000 gives 2, so this is not plain rounding up. -1 divides to 0 and shows 1.
    const struct
    {
        int32_t ms;
        int32_t seconds;
    } turnTimes[] = {{29500, 30}, {0, 1}, {-1, 1}, {1000, 2}};
    for (const auto& t : turnTimes) {
        turn->SetTurnTime(t.ms);
        EXPECT_EQ(Call(&BaseTurnStats::ScriptGetTurnTimeHookThunk, {}), S_OK);
        EXPECT_EQ(Slot(0).AsSint(), t.seconds) << t.ms;
    }
    round->SetRoundTimeLeft(299999);
    EXPECT_EQ(Call(&BaseRoundStats::ScriptGetRoundTimeHookThunk, {}), S_OK);
    // The round clock simply cuts off the fraction: 299999 / 1000 is 299, with no second added.
    EXPECT_EQ(Slot(0).AsUint(), 299u);

    round->AddTeamTurn(1);
    round->AddTeamTurn(1);
    EXPECT_EQ(Call(&BaseRoundStats::ScriptGetTeamTurnHookThunk, {Value::FromUint(1)}), S_OK);
    EXPECT_EQ(Slot(1).AsUint(), 2u);
    EXPECT_TRUE(ScriptFailures().empty());
    // The specification has two teams, so 2 is the first index out of range.
    EXPECT_EQ(Call(&BaseRoundStats::ScriptGetTeamTurnHookThunk, {Value::FromUint(2)}), E_FAIL);
    EXPECT_EQ(ScriptFailures(), std::vector<std::string>{"BaseRoundStats::GetNumTeamTurnsPlayed : *** FAILURE ***\n\t...invalid team index\n"});

    turn->SetCurrentUnit(2);
    turn->SetCurrentTeam(1);
    EXPECT_EQ(Call(&BaseTurnStats::ScriptGetCurrentGrubHookThunk, {}), S_OK);
    EXPECT_EQ(Slot(0).AsUint(), 2u);
    EXPECT_EQ(Call(&BaseTurnStats::ScriptGetCurrentTeamHookThunk, {}), S_OK);
    EXPECT_EQ(Slot(0).AsUint(), 1u);

    // The forced end of the turn leaves an Abort alone.
    QelPtr<BaseTurnEnder> ender = new BaseTurnEnder();
    EXPECT_EQ(Call(&BaseTurnStats::ScriptForceEndTurnHookThunk, {}, 0), S_OK);
    EXPECT_EQ(ender->GetSignal(), kSignal_Done);
    ender->Signal(kSignal_Abort);
    Call(&BaseTurnStats::ScriptForceEndTurnHookThunk, {}, 0);
    EXPECT_EQ(ender->GetSignal(), kSignal_Abort);
    EXPECT_EQ(Call(&BaseTurnStats::ScriptEnableDelayedEndOfTurnHookThunk, {}, 0), S_OK);
    EXPECT_EQ(turn->GetDelayedEndOfTurn(), 1u);

    // The hooks reach the statistics through the living instance, so letting go of both objects
    // makes the calls below fail with a message instead of a value.
    turn = nullptr;
    round = nullptr;
    EXPECT_EQ(Call(&BaseTurnStats::ScriptGetTurnTimeHookThunk, {}), E_FAIL);
    EXPECT_EQ(Call(&BaseRoundStats::ScriptGetGameTurnHookThunk, {}), E_FAIL);
    EXPECT_EQ(ScriptFailures(),
              (std::vector<std::string>{"ScriptGetTurnTimeHookThunk : *** FAILURE ***\n...there is no BaseTurnStats instance\n",
                                        "ScriptGetGameTurnHookThunk : *** FAILURE ***\n...there is no BaseRoundStats instance\n"}));
}

TEST_F(StatsTest, TheWindTakesItsSignAndStrengthFromTheLogicalGeneratorInThatOrder)
{
    QelPtr<BaseTurnStats> turn = new BaseTurnStats();
    // The first argument counts quarter steps and the second picks the sign, 1 for plus and 2 for
    // minus: 2 * 0.25 with a minus is -0.5. Zero for both leaves the choice to the generator.
    turn->ChooseWind(2, 2);
    EXPECT_EQ(turn->GetWind(), -0.5f);
    turn->ChooseWind(4, 1);
    EXPECT_EQ(turn->GetWind(), 1.0f);

    for (int i = 0; i < 8; ++i) {
        // A copy of the generator foretells the draws without using them up, so ChooseWind still
        // meets the same numbers.
        RandomGenerator generator = tasks->GetLogicalRandomState();
        // The sign takes the first number and the strength the second. Swapping these two
        // statements would pair each number with the wrong use and break the comparison.
        const float fSign = TaskManager::ToUnitFloat(generator.Next()) > 0.5f ? 1.0f : -1.0f;
        const uint32_t uSteps = TaskManager::ScaleBelow(TaskManager::ToUnitFloat(generator.Next()), 5);
        turn->ChooseWind(0, 0);
        EXPECT_EQ(turn->GetWind(), fSign * 0.25f * static_cast<float>(uSteps));
    }
    EXPECT_TRUE(TakeConditions().empty());

    // Taken before both calls below, so the comparison at the end shows that neither the invalid
    // arguments nor the disabled wind used up a number. A stray draw would shift every later
    // result of the logical generator.
    const RandomGenerator before = tasks->GetLogicalRandomState();
    turn->ChooseWind(7, 3);
    EXPECT_EQ(turn->GetWind(), 0.0f) << "no sign";
    EXPECT_EQ(TakeConditions(), (std::vector<std::string>{"false", "false"}));

    MatchSpec::SetWindEnabled(1, false);
    turn->ChooseWind(0, 0);
    EXPECT_EQ(turn->GetWind(), 0.0f);
    RandomGenerator after = tasks->GetLogicalRandomState();
    RandomGenerator expected = before;
    EXPECT_EQ(after.Next(), expected.Next()) << "no draws without wind";
}

TEST_F(StatsTest, RoundTablesKeepFastestTimesEliminationsAndCredits)
{
    QelPtr<BaseRoundStats> round = new BaseRoundStats();
    // With no time entered there is no fastest team: the answer is -1, and asking raises a report.
    EXPECT_EQ(round->GetFastestTeam(), -1);
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"IsFastestTimeValid()"});
    round->SetFastestTime(3, 20.0f);
    round->SetFastestTime(1, 20.0f);
    round->SetFastestTime(2, 25.0f);
    EXPECT_EQ(round->GetFastestTeam(), 1) << "a tie goes to the lower team";
    round->SetFastestTime(3, 19.5f);
    EXPECT_EQ(round->GetFastestTeam(), 3);
    round->SetFastestTime(3, 30.0f);
    EXPECT_EQ(TakeConditions(),
              std::vector<std::string>{"!IsFastestTimeValid(uTeamIndex) || (fFastestTime <= GetFastestTime(uTeamIndex))"});
    EXPECT_EQ(round->GetFastestTime(3), 30.0f) << "stored all the same";

    round->SetGameTurns(4);
    round->SetTeamHealth(0, 0);
    round->SetGameTurns(6);
    // The team comes back to health and drops out again on turn 6, which must not replace the turn
    // 4 recorded first.
    round->SetTeamHealth(0, 50);
    round->SetTeamHealth(0, 0);
    EXPECT_EQ(round->GetEliminationTurn(0), 4u) << "recorded once";
    EXPECT_EQ(round->GetEliminationTurn(1), ~0u);

    const uint64_t kCodes[] = {0x100000001ull, 0x200000002ull, 0x300000003ull, 0x400000004ull, 0x500000005ull};
    for (const uint64_t uCode : kCodes) round->AddCredits(uCode, 10);
    // A known gamer adds to the slot already held, 10 + 5 = 15. The fifth gamer found the four
    // slots taken, so those credits are dropped.
    round->AddCredits(kCodes[1], 5);
    EXPECT_EQ(round->GetCredits(kCodes[1]), 15u);
    EXPECT_EQ(round->GetCredits(kCodes[4]), 0u) << "four slots";
    EXPECT_EQ(round->GetCreditGamer(3), kCodes[3]);

    // Unit indices stay within their team's 16 entries.
    round->SetGrubValue(1, 16, 7);
    EXPECT_EQ(round->GetGrubValue(2, 0), 0);
    EXPECT_EQ(TakeConditions(), (std::vector<std::string>{"(0 <= nIndex) && (nIndex < size)"}));
}

TEST_F(StatsTest, TheTurnRecordIsAddedIntoTheRecordOfTheCreatureThatPlayed)
{
    QelPtr<BaseTurnStats> turn = new BaseTurnStats();
    QelPtr<StatsMan> stats = new StatsMan();
    stats->AddToTurn(GrubStatRecord::kShots, 2);
    stats->AddToTurn(GrubStatRecord::kTimeUsed, 9);
    stats->SetTurnActivity();
    turn->SetCurrentGrub(5);
    stats->MergeTurnIntoGrub();
    // Merging adds and leaves the turn record as it is, so a second merge counts the same turn
    // again: 2 + 2 = 4 shots and 9 + 9 = 18 of time. AddTimeUsed below adds the turn's 9 once
    // more, which makes 27.
    stats->MergeTurnIntoGrub();
    EXPECT_EQ(stats->GetGrubRecord(5).m_Counters[GrubStatRecord::kShots], 4u);
    stats->AddTimeUsed(5);
    EXPECT_EQ(stats->GetGrubRecord(5).m_Counters[GrubStatRecord::kTimeUsed], 27u);

    // 16 is one past the last creature. The setter reports it, while the two calls after it ignore
    // the index without a report.
    turn->SetCurrentGrub(16);
    stats->MergeTurnIntoGrub();
    stats->AddTimeUsed(16);
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"uGrubIndex < kMaxGrubsPerRound"}) << "only the setter's report";

    // ResetTurn clears the turn's record and its activity mark, while the records of the creatures
    // are emptied by Start.
    stats->ResetTurn();
    EXPECT_FALSE(stats->HasTurnActivity());
    EXPECT_EQ(stats->GetTurnRecord().m_Counters[GrubStatRecord::kShots], 0u);
    stats->Start();
    EXPECT_EQ(stats->GetGrubRecord(5).m_Counters[GrubStatRecord::kShots], 0u);
}

}  // namespace
}  // namespace FlowTest
