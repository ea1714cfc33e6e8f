// The shot search, the heaviest work of a computer turn, on the shot search's world: 1920 pixels
// of the creature benchmarks' hills (256 high), eight creatures (team 0 the computer's, its
// shooter at x 240 and the others from 40 to 160; team 1 from 440 to 680) and two barrels among
// the enemies.
//
// AIShot_Candidate: one candidate of the bazooka, the grenade or the cluster bomb at the nearest
// enemy (200 away), from StartSimulation to ConsiderShot inside one think step's bracket (us per candidate,
// and the physics steps it flew).
// AIShot_Turn: the whole search of one turn as the turn processor runs it (one unit of think work
// an update): the movement graph's search, the targets, every candidate the test counts allow for
// the bazooka and the grenade, and the choice. It reports the updates it spans, their game time
// beside the think budget (the turn's 60 s less the "TimeOut" of "Normal"), the heaviest update's
// us and the total us.
// AIThink_Turn: one whole computer turn, from StartTurn to the press of Fire, as the turn logic
// runs it: each update steps the world (the physics and the creatures, the computer's taking its
// device's walk and jump) and then runs the processor's acting commands and its unit of think
// work, so the searches, the walk to the chosen place, the equipment's selection, the facing and
// the aim all count. It reports the updates to the press, their game time beside the think
// budget, the heaviest update's us and the total us.

#include "Grubs/AI/benchmarks/AIShotWorld.h"

#include "Grubs/AI/AICommands.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/QelAssert.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

void IgnoreShotBenchReport(const QelAssertReport&) {}

struct ShotBench
{
    ShotBench()
    {
        const float afX[] = {240.0f, 40.0f, 100.0f, 160.0f, 440.0f, 520.0f, 600.0f, 680.0f};
        for (uint32_t n = 0; n < 8; ++n) shots.Stand(n, afX[n]);
        for (const float x : {460.0f, 560.0f}) shots.payloads->DropRandom({x, 100.0f});
        shots.world.teams->SetAmmo(0, kEquip_ClusterBomb, 255);
        shots.world.teams->SetDelay(0, kEquip_ClusterBomb, 0);
        shots.world.physics->Update();
        shots.Shots().FindTargets(shots.GrubAt(0));
    }
    ~ShotBench() { QelSetAssertSink(m_previousSink); }

    // The input system and the user manager's channels, whose actions the computer's device holds,
    // for the shot search's world's lifetime.
    struct InputScope
    {
        InputScope()
        {
            InputSystem::Initialise();
            UserMan::Initialise();
        }
        ~InputScope()
        {
            UserMan::Shutdown();
            InputSystem::Shutdown();
        }
    };

    QelAssertSink m_previousSink = QelSetAssertSink(&IgnoreShotBenchReport);
    InputScope input;
    AIShotBench::AIShotWorld shots{4, 1920};
};

void AIShot_Candidate(benchmark::State& state)
{
    const uint32_t uEquip = static_cast<uint32_t>(state.range(0));
    ShotBench bench;
    AIShotBench::AIShotWorld& shots = bench.shots;
    uint64_t uSteps = 0;
    int64_t nCandidates = 0;
    for (auto _ : state) {
        shots.Shots().ResetShotTables();
        // The first of a few aims that carries it there.
        bool bAimed = false;
        for (const float fAim : {60.0f, 45.0f, 30.0f, 75.0f})
            if (!bAimed) bAimed = shots.AimAt(uEquip, 4, fAim);
        if (!bAimed) {
            state.SkipWithError("no aim carries the candidate to its target");
            break;
        }
        shots.FlyCandidate();
        uSteps += shots.Shots().GetSimData().m_uSimTime / AIShotMan::kSimStep;
        ++nCandidates;
    }
    state.SetLabel(EquipTable::GetName(static_cast<int32_t>(uEquip)));
    if (nCandidates > 0) state.counters["steps/candidate"] = static_cast<double>(uSteps) / static_cast<double>(nCandidates);
    state.counters["score"] = shots.Shots().GetCurrentShot().fTotalScore;
}
BENCHMARK(AIShot_Candidate)->Arg(kEquip_Bazooka)->Arg(kEquip_Grenade)->Arg(kEquip_ClusterBomb)->Unit(benchmark::kMicrosecond);

void AIShot_Turn(benchmark::State& state)
{
    ShotBench bench;
    AIShotBench::AIShotWorld& shots = bench.shots;
    AIProcessor& processor = shots.Processor();
    constexpr uint32_t kMaxUpdates = 20000;
    uint32_t uUpdates = 0;
    double fHeaviest = 0.0;
    uint32_t uGoodShots = 0;
    for (auto _ : state) {
        processor.StartTurn();
        processor.SetInTurn(true);
        processor.GetStack().Clear();
        processor.GetStack().Push(kAICommand_Think_FindBestShot);
        shots.world.turn->SetTurnTime(60000);
        uUpdates = 0;
        uint32_t uClock = 0;
        while (!processor.GetStack().IsEmpty() && uUpdates < kMaxUpdates) {
            const auto start = std::chrono::steady_clock::now();
            shots.ai->LogicalUpdate(uClock);
            const double fMicroseconds = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            fHeaviest = std::max(fHeaviest, fMicroseconds);
            uClock += AIShotMan::kSimStep;
            shots.world.turn->SetTurnTime(60000 - static_cast<int32_t>(uClock));
            ++uUpdates;
        }
        uGoodShots = shots.Shots().GetNumGoodShots();
        processor.GetStack().Clear();
    }
    state.counters["updates"] = uUpdates;
    state.counters["game_s"] = uUpdates * AIShotMan::kSimStep / 1000.0;
    state.counters["budget_s"] = 60.0 - shots.Shots().GetTimeOut();
    state.counters["heaviest_us"] = fHeaviest;
    state.counters["good_shots"] = uGoodShots;
}
BENCHMARK(AIShot_Turn)->Unit(benchmark::kMillisecond)->Iterations(3);

// The benchmark world has no way from a user's controls to a creature: the computer's creature
// takes the device's walk and jump as the movement graph's tests hand them to it.
void TakeControls(AIShotBench::AIShotWorld& shots, bool& bJumpHeld)
{
    Grub& grub = *shots.world.grubs->GetCurrentGrub();
    const AIGrubMan& device = shots.Processor().GetGrubMan();
    grub.SetWalkInput(device.GetActionValue(kAIAction_WalkLeftRight));
    const bool bJump = device.GetActionValue(kAIAction_Jump) > 0.0f;
    if (bJump && !bJumpHeld && grub.IsInState(kGrubState_Stable)) {
        constexpr int32_t kJumpForward = 4;
        grub.ChangeState(kGrubState_Jumping);
        grub.SetSubState(kJumpForward);
    }
    bJumpHeld = bJump;
}

void AIThink_Turn(benchmark::State& state)
{
    ShotBench bench;
    AIShotBench::AIShotWorld& shots = bench.shots;
    AIProcessor& processor = shots.Processor();
    // The creatures stand still but for the computer's: the world's walkers stop.
    for (uint32_t n = 0; n < shots.world.grubs->GetNumGrubs(); ++n) shots.GrubAt(n).HandleInput(15, 0, 0.0f);
    constexpr uint32_t kMaxUpdates = 20000;
    uint32_t uUpdates = 0;
    double fHeaviest = 0.0;
    double fTotal = 0.0;
    bool bFired = false;
    bool bJumpHeld = false;
    uint32_t uClock = 0;
    for (auto _ : state) {
        processor.GetStack().Clear();
        processor.StartTurn();
        processor.SetInTurn(true);
        shots.world.turn->SetTurnTime(60000);
        uUpdates = 0;
        fTotal = 0.0;
        bFired = false;
        const uint32_t uStart = uClock;
        while (!bFired && !processor.GetStack().IsEmpty() && uUpdates < kMaxUpdates) {
            uClock += AIShotMan::kSimStep;
            const auto start = std::chrono::steady_clock::now();
            shots.world.taskMan->SetTime(uClock);
            TakeControls(shots, bJumpHeld);
            shots.world.physics->Update();
            shots.world.grubs->Update(uClock);
            processor.RealtimeUpdate();
            shots.ai->LogicalUpdate(uClock);
            const double fMicroseconds = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            fHeaviest = std::max(fHeaviest, fMicroseconds);
            fTotal += fMicroseconds;
            shots.world.turn->SetTurnTime(60000 - static_cast<int32_t>(uClock - uStart));
            bFired = processor.GetGrubMan().GetActionValue(kAIAction_Fire) > 0.0f;
            ++uUpdates;
        }
        processor.AbortTurn();
    }
    if (!bFired) state.SkipWithError("the turn ended without a press of Fire");
    state.counters["updates"] = uUpdates;
    state.counters["game_s"] = uUpdates * AIShotMan::kSimStep / 1000.0;
    state.counters["budget_s"] = 60.0 - shots.Shots().GetTimeOut();
    state.counters["heaviest_us"] = fHeaviest;
    state.counters["total_us"] = fTotal;
}
BENCHMARK(AIThink_Turn)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
