// The match flow's cost within the 33 ms logical step, without physics bodies: a round of two
// teams of four (statistics, team logic, enders, tally manager, knock-out helper, round settings)
// with the turn machine in the turn proper, and over whole turn cycles (a one-second turn, no
// grace period), each timed per logical step.

#include "Grubs/Flow/BaseMatchStats.h"
#include "Grubs/Flow/BaseRoundEnder.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/KnockOutHelper.h"
#include "Grubs/Flow/StatsMan.h"
#include "Grubs/Flow/TallyMan.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Flow/TurnLogic.h"
#include "Grubs/Flow/UISettings.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Match/MatchSpec.h"

#include "QelScript/Datum.h"
#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"
#include "app/TaskManager.h"

#include <benchmark/benchmark.h>

namespace {

void BuildRound(uint8_t uTurnTime)
{
    MatchSpec::Kill();
    MatchSpec::Begin();
    MatchSpec::OpenMatch();
    MatchSpec::SetNumTeams(2);
    MatchSpec::SetNumAlliances(2);
    for (uint32_t t = 0; t < 2; ++t) {
        MatchSpec::SetNumGrubs(t, 4);
        MatchSpec::SetNumAllianceTeams(t, 1);
        MatchSpec::SetAllianceTeam(t, 0, t);
    }
    MatchSpec::SetNumRounds(1);
    MatchSpec::SetTurnTime(0, uTurnTime);
    MatchSpec::SetRoundTime(0, 60);
    for (uint32_t t = 0; t < 2; ++t) {
        MatchSpec::SetNumRoundTeamGrubs(0, t, 4);
        for (uint32_t u = 0; u < 4; ++u) MatchSpec::SetGrubFlag1(0, t, u, true);
    }
    MatchSpec::LockMatch();
    MatchSpec::OpenRound();
    MatchSpec::LockRound();
}

struct TurnFlowWorld
{
    explicit TurnFlowWorld(uint8_t uTurnTime)
    {
        QelSetAssertSink([](const QelAssertReport&) {});
        QelScript::Datum::AddPoolRef();
        Qelmo::Get()->RegisterClass(&BaseTurnStats::c_class);
        BuildRound(uTurnTime);
        // The turn ender aborts a turn played outside a match.
        if (GameState* pState = GameState::Get()) pState->Set(GameState::kGameState_InMatch);
        tasks = new TaskManager();
        tasks->SetUpdateType(kUpdateTypeLogical);
        tasks->SeedLogicalRandom(7);
        taskMan = new TaskMan();
        QelPtr<TaskObject> pRoot = new TaskObject();
        taskMan->SetRoot(pRoot);
        teams = new TeamLogic();
        teams->Start();
        turnEnder = new BaseTurnEnder();
        TaskObject* const objects[] = {new BaseMatchStats(), new BaseRoundStats(), new StatsMan(),
                                       teams,                new TallyMan(),       new UISettings(),
                                       new KnockOutHelper(), new BaseRoundEnder(), turnEnder};
        for (TaskObject* pObject : objects) taskMan->AddChild(pRoot, pObject);
        logic = new TurnLogic();
        logic->Start();
        taskMan->AddChild(pRoot, logic);
        logic->Prepare(turnEnder);
        for (uint32_t i = 0; i < 4; ++i) taskMan->LogicalUpdate(0);
        logic->Play();
        for (uint32_t i = 0; i < 40 && logic->GetMainState() != TurnLogic::kMainState_Turn; ++i) taskMan->LogicalUpdate(0);
    }
    ~TurnFlowWorld()
    {
        logic = nullptr;
        turnEnder = nullptr;
        teams = nullptr;
        taskMan->ClearRoot();
        Qelmo::Get()->UnregisterClass(&BaseTurnStats::c_class);
        QelScript::Datum::ReleasePoolRef();
    }

    QelPtr<TaskManager> tasks;
    QelPtr<TaskMan> taskMan;
    QelPtr<TeamLogic> teams;
    QelPtr<BaseTurnEnder> turnEnder;
    QelPtr<TurnLogic> logic;
};

// The turn proper: a 99-second turn whose clock never runs out while timed.
void BM_TurnFlowInTurn(benchmark::State& state)
{
    TurnFlowWorld world(99);
    for (auto _ : state) {
        BaseTurnStats::GetInstance()->SetTurnTime(90000);
        world.taskMan->LogicalUpdate(0);
    }
    state.counters["state"] = static_cast<double>(world.logic->GetMainState());
}
BENCHMARK(BM_TurnFlowInTurn);

// Turn after turn: each step is one logical pass, whatever the machine does in it.
void BM_TurnFlowTurnCycles(benchmark::State& state)
{
    TurnFlowWorld world(1);
    const uint32_t uFirst = BaseTurnStats::GetInstance()->GetTurnNumber();
    for (auto _ : state) world.taskMan->LogicalUpdate(0);
    state.counters["turns"] = static_cast<double>(BaseTurnStats::GetInstance()->GetTurnNumber() - uFirst);
}
BENCHMARK(BM_TurnFlowTurnCycles);

}  // namespace
